#pragma once
// Keyword lists of ads_initget and the host's rule for what a user may type for a keyword:
// the whole keyword, its capital letters ("H" for "miniHeight", "LT" for "LType"), or any
// prefix that fits no other keyword. Case never matters.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/acge.h"

namespace cadhost {

class KeywordList {
 public:
  KeywordList() = default;
  explicit KeywordList(std::string_view blankSeparated);
  bool empty() const { return words_.empty(); }
  const std::vector<std::string>& words() const { return words_; }
  // The keyword `input` stands for, as written in the list; nullopt when none or ambiguous.
  std::optional<std::string> match(std::string_view input) const;

 private:
  std::vector<std::string> words_;
};

// Reads a real number written in full ("12", "-0.5", "1e3"); nullopt for anything else,
// including overflow, "inf" and "nan".
std::optional<double> parseReal(std::string_view text);
// Reads "x,y" or "x,y,z".
std::optional<AcGePoint3d> parsePoint(std::string_view text);

}  // namespace cadhost
