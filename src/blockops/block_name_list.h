#pragma once
// The names of the blocks a user may ask to redefine: every block definition of a drawing
// except model space and the paper spaces, anonymous blocks included, sorted ascending
// without regard to case.
//
// A plain value, taken once per command; it does not follow later changes of the drawing.
// Building it from a database needs the host's main thread; the rest is pure.

#include <string>
#include <string_view>
#include <vector>

class AcDbDatabase;

namespace blockops {

class BlockNameList {
 public:
  BlockNameList() = default;
  // Keeps the names that may be listed and sorts them.
  explicit BlockNameList(std::vector<std::string> names);
  // The block table of `db`; an empty list when it cannot be read.
  static BlockNameList fromDatabase(AcDbDatabase* db);

  const std::vector<std::string>& names() const { return names_; }
  // The listed name equal to `name` (exactly, else without regard to case), or nullptr.
  const std::string* find(std::string_view name) const;
  // The names a listing pattern selects, in list order. A pattern that starts with "\*"
  // selects among the anonymous blocks only ("*U12"), matching both without their first
  // character: "\*U*" lists the "*U" blocks.
  std::vector<std::string> matching(std::string_view pattern) const;

  // Model space and names that start with "*PAPER_SPACE" are never listed.
  static bool isListed(std::string_view name);

 private:
  std::vector<std::string> names_;
};

}  // namespace blockops
