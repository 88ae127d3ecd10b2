#pragma once
// DrawingItem: one drawing in a listed folder or package folder, as the item list, the
// thumbnails, search and reports use it.
//
// Texts are UTF-8 except the header data, which keeps the drawing's raw bytes (code page
// 936, zero bytes included). A plain value; the list that holds items owns them.

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace dwg {

struct DrawingItem {
  // The block name is at most this many code-page-936 bytes (plus a terminator on disk).
  static constexpr std::size_t kMaxBlockNameBytes = 20;

  // 1-based position in the order the listing produced the item; 0 for a new record.
  std::uint16_t sequence = 0;
  // The name shown in the lists: from the block record, else the file name without its
  // last extension; always cut to kMaxBlockNameBytes (use setBlockName).
  std::string blockName;
  // The name with its extension, without folder.
  std::string fileName;
  // The raw block record read from the drawing (normally 80 bytes), empty when none.
  std::string headerData;
  std::uint32_t fileSize = 0;
  // Seconds since 1970; a new record holds the time it was made.
  std::int64_t modifiedTime = static_cast<std::int64_t>(std::time(nullptr));
  // The drawing's version number, 0 when the file is not a drawing.
  std::int16_t version = 0;
  // The password the drawing was read out of a package with; empty for plain files.
  std::string packagePassword;

  // Stores `utf8` cut to kMaxBlockNameBytes code-page-936 bytes at a character boundary.
  void setBlockName(std::string_view utf8);
};

}  // namespace dwg
