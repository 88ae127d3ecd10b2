#pragma once
// The drawing files this host writes. At the places other programs read they are drawing
// files of the host's release: the stamp ("AC1014", or "AC1009" for a drawing saved as R12),
// at offset 13 the address of the preview directory (header data of 80 bytes and an 8-bit
// bitmap), and at most one summary record; after them comes the host's own content: a mark,
// its length and CRC-32, and the drawing as DXF text. The DXF text never holds the summary
// record's cookie, so a scanner finds exactly one record.
//
// Plain functions over bytes; any thread. Every offset and length read is checked.

#include <cstdint>
#include <string>
#include <string_view>

#include "cad/db/summary_info.h"

namespace cadhost {

struct DrawingFileImage {
  int version = 1014;           // 1014 or 1009
  std::string headerData;       // the header-data entry, cut or padded to 80 bytes (R14)
  std::string bitmap;           // the bitmap entry (R14); none when empty
  bool hasSummary = false;      // R14 only
  AcDbDatabaseSummaryInfo summary;
  std::string content;          // DXF text
};

inline constexpr std::size_t kHeaderDataSize = 80;
inline constexpr std::uint32_t kPreviewDirectoryAddress = 0x80;
// The summary record starts here or later: readers of R14 files scan from this offset.
inline constexpr std::size_t kSummaryScanStart = 2048;

std::string buildDrawingFile(const DrawingFileImage& image);

enum class DrawingFileStatus {
  Ok,
  NotOwn,   // not a file of this host (a real drawing, or something else)
  Corrupt,  // this host's mark, but damaged (truncated, CRC mismatch, bad addresses)
};
DrawingFileStatus parseDrawingFile(std::string_view bytes, DrawingFileImage& image);

// The DXF text with every occurrence of the summary cookie escaped ("\U+0020" for its blank),
// which DXF readers turn back into the text.
std::string escapeCookie(std::string dxf);

}  // namespace cadhost
