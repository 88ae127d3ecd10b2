#pragma once
// How typed text answers a prompt: where a typed line's answers end, and what one answer
// gives a prompt of a given kind (a point "X,Y[,Z]", a number, a keyword, text) or why it
// is refused, with the host's message.
//
// Pure functions of their arguments, callable from any thread.

#include <string>
#include <string_view>

#include "cad/acge.h"
#include "cad/host/input_source.h"
#include "cad/host/keywords.h"

namespace cadhost {

// The next answer typed on a line, and what is left of the line.
struct TypedSplit {
  std::string answer;  // empty: Enter, except where the prompt takes blanks
  std::string rest;
  bool more = false;  // `rest` is still to be read; a line ending in a blank leaves one Enter
};

// Splits the next answer off `line` for a prompt of `kind`: a blank ends it as the space bar
// would, except where the prompt takes blanks (TextWithBlanks, Dialog), which take the whole
// line. At the command prompt a LISP expression runs to its closing parenthesis, blanks and
// all.
TypedSplit splitTypedAnswer(std::string_view line, InputRequest::Kind kind);

// What a get function's prompt asks for.
struct PromptRules {
  InputRequest::Kind kind = InputRequest::Text;  // Point, Real, Integer, Text, TextWithBlanks, Keyword or Drag
  int flags = 0;                                 // ads_initget bits (RSG_NONZERO, RSG_NONEG, RSG_OTHER)
  KeywordList keywords;
};

struct TypedAnswer {
  enum Outcome {
    Value,     // what the prompt asks for: `point`, `real` (and `integer`), or `text`
    Keyword,   // `text` is a keyword as listed, or any text the prompt takes as one (RSG_OTHER)
    Rejected,  // `message` is printed and the prompt asked again
  };
  Outcome outcome = Rejected;
  AcGePoint3d point;  // in the current UCS, as typed
  double real = 0;    // also set for an integer
  int integer = 0;
  std::string text;
  std::string message;  // starts with a newline
};

// What one non-empty typed answer gives the prompt `rules` describes. Enter (an empty
// answer) is not typed text: the prompt itself decides about it.
TypedAnswer answerTyped(const std::string& typed, const PromptRules& rules);

}  // namespace cadhost
