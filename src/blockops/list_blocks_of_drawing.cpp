/*
 * Reads a drawing file into a database of its own and collects the block names the bar shows.
 * ListBlocksOfDrawing reads the file, listedBlockNames filters each block table record through
 * isBarListed and then sorts, while definedBlockNames applies a looser filter and keeps table
 * order.
 */
#include "blockops/list_blocks_of_drawing.h"

#include <algorithm>
#include <cctype>

#include "cad/acdb.h"
#include "library/text_compare.h"

namespace blockops {
namespace {

// Symbol table names compare as the host's tables do: ASCII letters without case.
bool sameNoCase(std::string_view a, std::string_view b) {
  // Different lengths can never match; std::equal then compares bytes through toupper, so only
  // ASCII letters fold and bytes of multibyte characters must be equal.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

bool isBarListed(std::string_view name, bool anonymous, bool showAnonymous) {
  // The comparison is exact, so a longer name that begins with "*PAPER_SPACE" is not excluded
  // here, unlike in definedBlockNames.
  if (sameNoCase(name, "*MODEL_SPACE") || sameNoCase(name, "*PAPER_SPACE")) return false;
  return !anonymous || showAnonymous;
}

void sortBlockNames(std::vector<std::string>& names) {
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return library::compareIgnoreCase(a, b) < 0; });
}

std::vector<std::string> listedBlockNames(AcDbDatabase& db, bool showAnonymous) {
  std::vector<std::string> names;
  AcDbBlockTable* table = nullptr;
  if (db.getBlockTable(table, AcDb::kForRead) != Acad::eOk) return names;
  for (auto it = table->newIterator(); !it->done(); it->step()) {
    AcDbSymbolTableRecord* record = nullptr;
    // A record that cannot be opened is skipped, and the listing goes on with the rest.
    if (it->getRecord(record, AcDb::kForRead) != Acad::eOk) continue;
    const auto* block = dynamic_cast<AcDbBlockTableRecord*>(record);
    if (block && isBarListed(block->name(), block->isAnonymous(), showAnonymous)) names.push_back(block->name());
    record->close();
  }
  table->close();
  sortBlockNames(names);
  return names;
}

std::vector<std::string> definedBlockNames(AcDbDatabase& db) {
  std::vector<std::string> names;
  AcDbBlockTable* table = nullptr;
  if (db.getBlockTable(table, AcDb::kForRead) != Acad::eOk) return names;
  for (auto it = table->newIterator(); !it->done(); it->step()) {
    AcDbSymbolTableRecord* record = nullptr;
    if (it->getRecord(record, AcDb::kForRead) != Acad::eOk) continue;
    const std::string& name = record->name();
    // This is a prefix test on the first 12 bytes, the length of "*PAPER_SPACE": "*Paper_Space3"
    // (13 bytes) is cut to "*Paper_Space" and dropped.
    const bool paperSpace = name.size() >= 12 && sameNoCase(std::string_view(name).substr(0, 12), "*PAPER_SPACE");
    if (!sameNoCase(name, "*MODEL_SPACE") && !paperSpace) names.push_back(name);
    record->close();
  }
  table->close();
  return names;
}

BlockListing ListBlocksOfDrawing(const std::string& path, bool showAnonymous) {
  BlockListing listing;
  listing.path = path;
  if (path.empty()) return listing;
  auto db = std::make_unique<AcDbDatabase>(false);
  // An unreadable file leaves names empty and database null, but path stays set.
  if (db->readDwgFile(path.c_str()) != Acad::eOk) return listing;
  listing.names = listedBlockNames(*db, showAnonymous);
  listing.database = std::move(db);
  return listing;
}

}  // namespace blockops
