/*
 * Keeps the sorted list of block names a command may offer and answers lookups and pattern
 * listings over it. fromDatabase reads every record name of a block table. The constructor drops
 * the names isListed refuses and sorts the rest ignoring case, and find and matching then scan
 * that sorted list.
 */
#include "blockops/block_name_list.h"

#include <algorithm>
#include <cctype>

#include "blockops/name_pattern.h"
#include "cad/acdb.h"
#include "library/text_compare.h"

namespace blockops {
namespace {

// Block names compare like the host's symbol tables do: ASCII letters without case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

}  // namespace

bool BlockNameList::isListed(std::string_view name) {
  // The length check drops only "*MODEL_SPACE" itself, while every name beginning with
  // "*PAPER_SPACE", such as "*Paper_Space0", is dropped.
  if (name.size() == 12 && startsWithNoCase(name, "*MODEL_SPACE")) return false;
  return !startsWithNoCase(name, "*PAPER_SPACE");
}

BlockNameList::BlockNameList(std::vector<std::string> names) : names_(std::move(names)) {
  std::erase_if(names_, [](const std::string& n) { return !isListed(n); });
  std::sort(names_.begin(), names_.end(),
            [](const std::string& a, const std::string& b) { return library::compareIgnoreCase(a, b) < 0; });
}

BlockNameList BlockNameList::fromDatabase(AcDbDatabase* db) {
  std::vector<std::string> names;
  AcDbBlockTable* table = nullptr;
  if (!db || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return {};
  for (auto it = table->newIterator(); !it->done(); it->step()) {
    AcDbSymbolTableRecord* record = nullptr;
    // A record that cannot be opened is skipped and is simply missing from the list.
    if (it->getRecord(record, AcDb::kForRead) != Acad::eOk) continue;
    names.push_back(record->name());
    record->close();
  }
  table->close();
  return BlockNameList(std::move(names));
}

const std::string* BlockNameList::find(std::string_view name) const {
  // The exact pass runs first, so that of two names differing only in case, the one spelled as
  // asked is returned.
  for (const std::string& n : names_)
    if (n == name) return &n;
  for (const std::string& n : names_)
    if (library::equalsIgnoreCase(n, name)) return &n;
  return nullptr;
}

std::vector<std::string> BlockNameList::matching(std::string_view pattern) const {
  // With "\*U*", the name "*U12" is tested as "U12" against "*U*", and names without a leading '*'
  // are never tested.
  const bool anonymousOnly = pattern.size() >= 2 && pattern[0] == '\\' && pattern[1] == '*';
  std::vector<std::string> out;
  for (const std::string& n : names_) {
    if (anonymousOnly) {
      if (n.empty() || n[0] != '*') continue;
      if (matchesNamePattern(std::string_view(n).substr(1), pattern.substr(1))) out.push_back(n);
    } else if (matchesNamePattern(n, pattern)) {
      out.push_back(n);
    }
  }
  return out;
}

}  // namespace blockops
