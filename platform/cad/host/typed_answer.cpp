/*
 * Splits a typed line into successive answers and reads one answer against a prompt's rules.
 * splitTypedAnswer is called again on `rest` while `more` holds. answerTyped decides in a fixed
 * order: text prompts take the answer as it is, then a listed keyword, then the value the prompt
 * kind asks for, then RSG_OTHER's any-text fallback, and last the sign and zero checks on a
 * number.
 */
#include "cad/host/typed_answer.h"

#include <algorithm>
#include <charconv>

#include "cad/adscodes.h"

namespace cadhost {

TypedSplit splitTypedAnswer(std::string_view line, InputRequest::Kind kind) {
  TypedSplit out;
  if (kind == InputRequest::TextWithBlanks || kind == InputRequest::Dialog) {
    out.answer = line;
    return out;
  }
  // Parentheses inside a double-quoted string are not counted, and a backslash in a string skips
  // the next character; an unbalanced expression such as "(setq a" takes the whole line.
  if (kind == InputRequest::Command && !line.empty() && line[0] == '(') {
    int depth = 0;
    bool inString = false;
    size_t i = 0;
    for (; i < line.size(); ++i) {
      char c = line[i];
      if (inString) {
        if (c == '\\') ++i;
        else if (c == '"') inString = false;
      } else if (c == '"') {
        inString = true;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        ++i;
        break;
      }
    }
    // An escape as the last character steps past the end.
    i = std::min(i, line.size());
    out.answer = line.substr(0, i);
    std::string_view rest = line.substr(i);
    // Blanks after the expression are dropped, so "(foo)  BAR" leaves "BAR"; when nothing is left
    // there is no further answer.
    size_t b = rest.find_first_not_of(' ');
    out.rest = b == std::string_view::npos ? std::string() : std::string(rest.substr(b));
    out.more = !out.rest.empty();
    return out;
  }
  // Only the first blank ends the answer: "A  B" gives "A" with rest " B", whose next split is an
  // empty answer, one Enter.
  size_t sp = line.find(' ');
  if (sp == std::string_view::npos) {
    out.answer = line;
    return out;
  }
  out.answer = line.substr(0, sp);
  out.rest = line.substr(sp + 1);
  out.more = true;
  return out;
}

namespace {

TypedAnswer value() {
  TypedAnswer a;
  a.outcome = TypedAnswer::Value;
  return a;
}

TypedAnswer keyword(std::string text) {
  TypedAnswer a;
  a.outcome = TypedAnswer::Keyword;
  a.text = std::move(text);
  return a;
}

TypedAnswer rejected(const char* message) {
  TypedAnswer a;
  a.message = message;
  return a;
}

}  // namespace

TypedAnswer answerTyped(const std::string& typed, const PromptRules& rules) {
  const InputRequest::Kind kind = rules.kind;
  const bool anyText = rules.flags & RSG_OTHER;
  if (kind == InputRequest::Text || kind == InputRequest::TextWithBlanks) {
    TypedAnswer a = value();
    a.text = typed;
    return a;
  }
  // A keyword wins over a value it might also read as.
  if (auto kw = rules.keywords.match(typed)) return keyword(*kw);
  if (kind == InputRequest::Keyword) return anyText ? keyword(typed) : rejected("\nInvalid option keyword.");

  const bool pointLike = kind == InputRequest::Point || kind == InputRequest::Drag;
  TypedAnswer a = value();
  bool ok = false;
  if (pointLike) {
    // A point returns at once, so RSG_NONZERO and RSG_NONEG never apply to it.
    if (auto p = parsePoint(typed)) {
      a.point = *p;
      return a;
    }
  } else if (kind == InputRequest::Real) {
    if (auto v = parseReal(typed)) {
      a.real = *v;
      ok = true;
    }
  } else if (kind == InputRequest::Integer) {
    // Only a number that uses the whole text counts: "12x" parses 12 but is not whole, so it falls
    // to the any-text or refusal path below.
    long long v = 0;
    auto [p, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), v);
    const bool whole = ec == std::errc() && p == typed.data() + typed.size();
    // Out of range is refused as such even where any text would do.
    if (ec == std::errc::result_out_of_range || (whole && (v < -32768 || v > 32767)))
      return rejected("\nRequires an integer between -32768 and 32767.");
    if (whole) {
      a.integer = static_cast<int>(v);
      a.real = static_cast<double>(v);
      ok = true;
    }
  }
  if (!ok) {
    if (anyText) return keyword(typed);
    if (pointLike)
      return rejected(rules.keywords.empty() ? "\nInvalid point." : "\nPoint or option keyword required.");
    return rejected(kind == InputRequest::Integer ? "\nRequires an integer value." : "\nRequires numeric value.");
  }
  // Both checks read `real`, which the integer branch sets too, so they cover integers and reals
  // alike.
  if ((rules.flags & RSG_NONZERO) && a.real == 0) return rejected("\nValue must be nonzero.");
  if ((rules.flags & RSG_NONEG) && a.real < 0) return rejected("\nValue must be positive.");
  return a;
}

}  // namespace cadhost
