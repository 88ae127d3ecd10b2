/*
 * Parses one LISP call from command-line text into a name and a flat list of arguments, in a
 * single left-to-right pass over a shared index. Malformed input returns nullopt and, when an
 * error pointer is given, stores a short reason in it. For example, (foo "a" 12 1.5 nil) gives the
 * name foo and the arguments "a", 12, 1.5 and nil.
 */
#include "cad/host/lisp_reader.h"

#include <cctype>
#include <charconv>

namespace cadhost {
namespace {

// A double quote also ends a bare token, so 12"x" reads as two arguments: 12 and "x".
bool isDelimiter(char c) {
  return std::isspace(static_cast<unsigned char>(c)) || c == '(' || c == ')' || c == '"';
}

}  // namespace

std::optional<LispCall> readLispCall(std::string_view text, std::string* error) {
  auto fail = [&](const char* why) -> std::optional<LispCall> {
    if (error) *error = why;
    return std::nullopt;
  };
  size_t i = 0;
  auto skipBlanks = [&] {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  };
  skipBlanks();
  if (i >= text.size() || text[i] != '(') return fail("malformed list");
  ++i;
  skipBlanks();
  if (i >= text.size()) return fail("malformed list on input");
  LispCall call;
  size_t start = i;
  while (i < text.size() && !isDelimiter(text[i])) ++i;
  call.name = std::string(text.substr(start, i - start));
  // Text such as "()" or "( )" reaches this point with an empty name.
  if (call.name.empty()) return fail("bad function");
  for (;;) {
    skipBlanks();
    if (i >= text.size()) return fail("malformed list on input");
    char c = text[i];
    if (c == ')') {
      ++i;
      break;
    }
    if (c == '(') return fail("nested expressions are not supported here");
    if (c == '"') {
      ++i;
      std::string s;
      bool closed = false;
      while (i < text.size()) {
        char d = text[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\' && i < text.size()) {
          char e = text[i++];
          s += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'e' ? '\x1b' : e;
        } else {
          s += d;
        }
      }
      if (!closed) return fail("malformed string on input");
      call.args.emplace_back(std::move(s));
      continue;
    }
    start = i;
    while (i < text.size() && !isDelimiter(text[i])) ++i;
    std::string_view tok = text.substr(start, i - start);
    std::string low;
    for (char ch : tok) low += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (low == "nil") {
      call.args.emplace_back(LispNil{});
    } else if (low == "t") {
      call.args.emplace_back(LispT{});
    } else {
      // Integer parsing is tried first. A token it cannot consume whole, such as 1.5 or a number
      // too large for int, is then read as a double.
      int iv = 0;
      auto [p, ec] = std::from_chars(tok.data(), tok.data() + tok.size(), iv);
      if (ec == std::errc() && p == tok.data() + tok.size()) {
        call.args.emplace_back(iv);
      } else {
        double dv = 0;
        auto [q, ec2] = std::from_chars(tok.data(), tok.data() + tok.size(), dv);
        if (ec2 != std::errc() || q != tok.data() + tok.size()) return fail("bad argument type");
        call.args.emplace_back(dv);
      }
    }
  }
  skipBlanks();
  // Only blanks may follow the closing parenthesis; anything else makes the whole call fail.
  if (i != text.size()) return fail("extra text after the expression");
  return call;
}

}  // namespace cadhost
