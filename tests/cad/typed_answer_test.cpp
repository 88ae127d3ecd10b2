// How typed text answers prompts: where the answers of a typed line end, and what one answer
// gives a prompt of each kind, or with which message it is refused.

#include "cad/host/typed_answer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cad/adscodes.h"

namespace {

using cadhost::InputRequest;
using cadhost::TypedAnswer;

// The one-word aliases let each case table name a prompt kind briefly; Blanks is the text prompt
// whose answer may itself contain blanks.
constexpr auto Command = InputRequest::Command;
constexpr auto Point = InputRequest::Point;
constexpr auto Real = InputRequest::Real;
constexpr auto Integer = InputRequest::Integer;
constexpr auto Text = InputRequest::Text;
constexpr auto Blanks = InputRequest::TextWithBlanks;
constexpr auto Keyword = InputRequest::Keyword;
constexpr auto Drag = InputRequest::Drag;
constexpr auto Dialog = InputRequest::Dialog;

// One split expectation: the first answer cut from the typed line for a prompt of this kind, the
// text left for the prompts that follow, and whether more remains; more can be true with an empty
// rest when a trailing blank stands for one more Enter.
struct SplitCase {
  InputRequest::Kind kind;
  const char* line;
  const char* answer;
  const char* rest;
  bool more;
};

// SCOPED_TRACE adds the typed line to every failure, so the failing table row can be found among
// the cases the loops run.
void expectSplits(const SplitCase& c) {
  SCOPED_TRACE(std::string("line \"") + c.line + "\"");
  auto s = cadhost::splitTypedAnswer(c.line, c.kind);
  EXPECT_EQ(s.answer, c.answer);
  EXPECT_EQ(s.rest, c.rest);
  EXPECT_EQ(s.more, c.more);
}

// One blank ends an answer and is consumed, so in "a  b" the second blank stays at the front of
// rest, where it ends an empty answer; TextWithBlanks and Dialog prompts take the whole line,
// blanks included, and a Keyword prompt splits "(a b)" at its blank.
TEST(TypedLine, ABlankEndsAnAnswerExceptWhereThePromptTakesBlanks) {
  const SplitCase cases[] = {
      {Command, "LINE 0,0 1,1", "LINE", "0,0 1,1", true},
      {Point, "0,0", "0,0", "", false},
      {Point, "0,0 ", "0,0", "", true},  // a blank at the end is one more Enter
      {Text, "a  b", "a", " b", true},   // two blanks: an Enter between the answers
      {Text, " x", "", "x", true},       // a leading blank is an Enter
      {Keyword, "(a b)", "(a", "b)", true},
      {Blanks, "door 2 ", "door 2 ", "", false},
      {Dialog, "my file.dwg", "my file.dwg", "", false},
  };
  for (const auto& c : cases) expectSplits(c);
}

// Only at the Command prompt does a leading "(" make the answer run to its matching ")", counting
// nested pairs and ignoring parentheses inside a quoted string, where a backslash escapes the next
// character: in (f "a\") b") X the escaped quote keeps the string open, so ")" after it does not
// count and the answer ends after b".
TEST(TypedLine, ALispExpressionAtTheCommandPromptRunsToItsClosingParenthesis) {
  const SplitCase cases[] = {
      {Command, "(f \"a b\" 1) LINE", "(f \"a b\" 1)", "LINE", true},
      {Command, "(f (g 1))   LINE 2", "(f (g 1))", "LINE 2", true},
      {Command, "(f 1) ", "(f 1)", "", false},  // blanks after it are no Enter
      {Command, R"((f "a\") b") X)", R"((f "a\") b"))", "X", true},
      {Command, "(f \"a b", "(f \"a b", "", false},  // unclosed: the whole line
      {Command, "(f \"\\", "(f \"\\", "", false},
  };
  for (const auto& c : cases) expectSplits(c);
}

// An answer as one line of text: "point 1,2,0", "real 2.5", "integer 7", "text abc",
// "keyword Yes" or the message of a refusal.
std::string describe(const TypedAnswer& a, InputRequest::Kind kind) {
  std::ostringstream out;
  // Rejected and Keyword outcomes are returned at once; only a Value goes on, and which field is
  // printed then depends on the prompt kind, not on the answer.
  switch (a.outcome) {
    case TypedAnswer::Rejected: return a.message;
    case TypedAnswer::Keyword: return "keyword " + a.text;
    case TypedAnswer::Value: break;
  }
  // All three coordinates are printed, so a typed "1,2" shows as "point 1,2,0".
  if (kind == Point || kind == Drag) out << "point " << a.point.x << "," << a.point.y << "," << a.point.z;
  else if (kind == Real) out << "real " << a.real;
  else if (kind == Integer) out << "integer " << a.integer << (a.real == a.integer ? "" : " (real differs)");
  else out << "text " << a.text;
  return out.str();
}

// flags holds initget bits such as RSG_NONZERO and keywords a blank-separated list for
// KeywordList; by default there are no flags and no keywords.
struct AnswerCase {
  InputRequest::Kind kind;
  const char* typed;
  const char* expected;  // as describe() puts it
  int flags = 0;
  const char* keywords = "";
};

void expectAnswers(const AnswerCase& c) {
  // The rules are built as a program's initget and prompt would set them; the failure message
  // repeats every input of the case.
  cadhost::PromptRules rules{c.kind, c.flags, cadhost::KeywordList(c.keywords)};
  EXPECT_EQ(describe(cadhost::answerTyped(c.typed, rules), c.kind), c.expected)
      << "kind " << c.kind << ", typed \"" << c.typed << "\", flags " << c.flags << ", keywords \"" << c.keywords
      << "\"";
}

// A text prompt returns what was typed even when it abbreviates an offered keyword ("y" for Yes)
// or looks like a point, and RSG_NONZERO changes nothing there.
TEST(TypedAnswer, TextPromptsTakeTheTextAsTyped) {
  const AnswerCase cases[] = {
      {Text, "y", "text y", 0, "Yes No"},
      {Text, "1,2", "text 1,2"},
      {Blanks, "door 2", "text door 2", RSG_NONZERO},
  };
  for (const auto& c : cases) expectAnswers(c);
}

// Per these cases a keyword is matched without regard to case by its capital letters ("h" gives
// miniHeight, "lt" gives LType), input fitting two keywords ("Ap") is refused, an unknown word
// passes only with RSG_OTHER, RSG_NONULL does not stop a keyword, and at an Integer prompt "10"
// matches keyword 10 while "15" stays a number.
TEST(TypedAnswer, KeywordsAnswerEveryOtherPromptBeforeAValue) {
  const AnswerCase cases[] = {
      {Point, "h", "keyword miniHeight", 0, "Basepoint miniHeight Scale"},
      {Drag, "S", "keyword Scale", 0, "Basepoint miniHeight Scale"},
      {Keyword, "YES", "keyword Yes", 0, "Yes No"},
      {Keyword, "lt", "keyword LType", 0, "LType LWeight Layer"},
      {Integer, "10", "keyword 10", 0, "10 20 Auto"},
      {Integer, "15", "integer 15", 0, "10 20 Auto"},
      {Keyword, "Ap", "\nInvalid option keyword.", 0, "Apple Apricot"},
      {Keyword, "maybe", "\nInvalid option keyword.", 0, "Yes No"},
      {Keyword, "maybe", "keyword maybe", RSG_OTHER, "Yes No"},
      {Real, "Fit", "keyword Fit", RSG_NONULL, "Auto Fit"},
  };
  for (const auto& c : cases) expectAnswers(c);
}

// Points need two or three comma-separated numbers with no blanks and nothing empty between
// commas; z is 0 when left out, a coordinate that overflows to infinity is refused, RSG_NONZERO
// and RSG_NONEG do not apply, and text that is no point is refused with the keyword message or,
// with RSG_OTHER, returned as a keyword.
TEST(TypedAnswer, PointsAreTwoOrThreeCoordinatesSeparatedByCommas) {
  const AnswerCase cases[] = {
      {Point, "1,2", "point 1,2,0"},
      {Point, "1,2,3", "point 1,2,3"},
      {Drag, "-1.5,+2,1e2", "point -1.5,2,100"},
      {Point, "0,0", "point 0,0,0", RSG_NONZERO | RSG_NONEG},
      {Point, "1", "\nInvalid point."},
      {Point, "1,2,3,4", "\nInvalid point."},
      {Point, "1,,2", "\nInvalid point."},
      {Point, " 1,2", "\nInvalid point."},
      {Drag, "1e999,0", "\nInvalid point."},
      {Point, "abc", "\nPoint or option keyword required.", 0, "Basepoint Scale"},
      {Point, "abc", "keyword abc", RSG_OTHER},
  };
  for (const auto& c : cases) expectAnswers(c);
}

// The whole text must be one finite number: trailing letters, an overflow such as 1e999, nan, inf
// and commas are all refused, while a sign or exponent is allowed.
TEST(TypedAnswer, RealsAreFiniteNumbersWrittenInFull) {
  const AnswerCase cases[] = {
      {Real, "2.5", "real 2.5"},
      {Real, "-0.5", "real -0.5"},
      {Real, "+4", "real 4"},
      {Real, "1e3", "real 1000"},
      {Real, "12abc", "\nRequires numeric value."},
      {Real, "1e999", "\nRequires numeric value."},
      {Real, "nan", "\nRequires numeric value."},
      {Real, "inf", "\nRequires numeric value."},
      {Real, "1,2", "\nRequires numeric value."},
      {Real, "abc", "keyword abc", RSG_OTHER},
  };
  for (const auto& c : cases) expectAnswers(c);
}

// The 16-bit range is checked before RSG_OTHER, so "70000" is refused even with it, while "1.5"
// with RSG_OTHER becomes a keyword; unlike a real, a leading "+" is refused.
TEST(TypedAnswer, IntegersAreWholeAndFitSixteenBits) {
  const AnswerCase cases[] = {
      {Integer, "42", "integer 42"},
      {Integer, "-32768", "integer -32768"},
      {Integer, "32767", "integer 32767"},
      {Integer, "32768", "\nRequires an integer between -32768 and 32767."},
      {Integer, "-32769", "\nRequires an integer between -32768 and 32767."},
      {Integer, "99999999999999999999", "\nRequires an integer between -32768 and 32767."},
      {Integer, "70000", "\nRequires an integer between -32768 and 32767.", RSG_OTHER},
      {Integer, "1.5", "\nRequires an integer value."},
      {Integer, "12abc", "\nRequires an integer value."},
      {Integer, "+5", "\nRequires an integer value."},
      {Integer, "1.5", "keyword 1.5", RSG_OTHER},
  };
  for (const auto& c : cases) expectAnswers(c);
}

// RSG_NONZERO refuses 0 and -0 but lets negatives through, RSG_NONEG refuses negatives but lets 0
// through, and with both set zero gets the nonzero message.
TEST(TypedAnswer, InitgetFlagsRefuseZeroOrNegativeNumbers) {
  const AnswerCase cases[] = {
      {Real, "0", "\nValue must be nonzero.", RSG_NONZERO},
      {Real, "-0", "\nValue must be nonzero.", RSG_NONZERO},
      {Integer, "0", "\nValue must be nonzero.", RSG_NONZERO},
      {Integer, "-3", "integer -3", RSG_NONZERO},
      {Real, "-1", "\nValue must be positive.", RSG_NONEG},
      {Integer, "-1", "\nValue must be positive.", RSG_NONEG},
      {Real, "0", "real 0", RSG_NONEG},
      {Real, "0", "\nValue must be nonzero.", RSG_NONZERO | RSG_NONEG},
  };
  for (const auto& c : cases) expectAnswers(c);
}

}  // namespace
