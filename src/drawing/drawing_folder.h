#pragma once
// Turning a folder of drawings into DrawingItem records, and the record operations of the
// item list (refresh, reload details, clear the design summary, rename the block).
//
// Paths are UTF-8 file-system paths. A file that cannot be read or is not a drawing keeps
// its record with the name from its file name and version 0; a folder scan never stops on
// one bad file. Nothing here shows a message. Thread-safe for distinct lists.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/drawing_file_reader.h"
#include "drawing/drawing_item.h"

namespace dwg {

// The pattern of the drawings-only filter: drawings and DXF parts.
inline constexpr const char* kDrawingFilesPattern = "*.dwg;*.dxf";

struct ListOptions {
  // Matched without regard to case; ";" separates alternatives ("*.dwg;*.dxf").
  std::string pattern = "*.dwg";
  bool includeHidden = false;     // the option bit that lists hidden files (names with ".")
};

// Appends one record per matching regular file of `folder` (sorted by name, numbered after
// the records already in `items`), reads each drawing's block record and version, and
// answers the number of files found. An empty or unreadable folder adds nothing.
std::size_t listFolder(const std::filesystem::path& folder, std::vector<DrawingItem>& items,
                       const ListOptions& options = {});

// Takes header data, version and the block-name override from a reader positioned on a
// drawing (file or memory), as the listing does. The package listing uses this for
// entries extracted into memory.
void applyDrawingDetails(DrawingFileReader& reader, DrawingItem& item);

// Re-reads one record from its file: name from the last path component, size, time, then
// the drawing's details. False when the file cannot be opened.
bool refreshRecord(DrawingItem& item, const std::filesystem::path& path);

// Re-reads header data, version and name of an existing record. False when the file cannot
// be opened.
bool loadRecordDetails(const std::filesystem::path& path, DrawingItem& item);

// Keeps only the block name in the drawing's header data. With keepFileTimes the drawing
// keeps its access and modification times.
HeaderWriteStatus clearDesignSummary(const std::filesystem::path& path, bool keepFileTimes = false);

// A DXF part keeps no block record: its block name is its file name, so renaming its block
// renames the file. The file name a DXF file ("*.dxf", any case) takes for the block name
// `name`, its extension kept; empty for any other file.
std::string dxfFileNameFor(std::string_view fileName, std::string_view name);

// Writes `name` (UTF-8) as the block name of the drawing's record, every other field kept.
// NotSupported also when the record would exceed 80 bytes.
HeaderWriteStatus renameBlock(const std::filesystem::path& path, std::string_view name,
                              bool keepFileTimes = false);

}  // namespace dwg
