#pragma once
// Reads the LISP calls the command line accepts: `(name arg ...)` whose arguments are
// strings ("..." with \" \\ \n escapes), integers, reals, nil and t.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace cadhost {

struct LispNil {};
struct LispT {};
using LispAtom = std::variant<LispNil, LispT, int, double, std::string>;

struct LispCall {
  std::string name;  // as typed
  std::vector<LispAtom> args;
};

// nullopt with `error` set when the text is not one well-formed call.
std::optional<LispCall> readLispCall(std::string_view text, std::string* error);

}  // namespace cadhost
