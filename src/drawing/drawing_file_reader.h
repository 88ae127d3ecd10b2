#pragma once
// DrawingFileReader: reads the fixed places of one drawing without the host: its version
// stamp, release name, preview directory, preview bitmap or metafile, and the header-data
// entry that holds the system's block record.
//
// The reader reads a file it opens, or a caller's memory buffer (a drawing extracted from a
// package) that it does not own: the buffer must stay alive and unchanged until detach(),
// close() or the next open. Every offset and size read from the drawing is checked against
// its length. One reader serves one thread; readers of different drawings are independent.
// Messages (61218, file errors) go through the DrawingMessages given at construction.

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/byte_source.h"
#include "drawing/drawing_messages.h"
#include "drawing/preview_directory.h"

namespace dwg {

// What a drawing offers for a preview, without telling the user anything.
enum class PreviewStatus {
  Present,   // a bitmap or metafile entry (version 1014 to 1018)
  Absent,    // no entry, or a release before 1014
  Unknown,   // not a drawing, or newer than 1018
  Error,     // the file could not be read
};

enum class HeaderWriteStatus {
  Written,        // the entry was overwritten in place
  NoEntry,        // the drawing has no header-data entry; nothing written
  NotSupported,   // not a drawing of version 1013 to 1018, or the reader is on memory
  Failed,         // the entry lies outside the file, or the write failed
};

class DrawingFileReader {
 public:
  explicit DrawingFileReader(DrawingMessages messages = {});
  DrawingFileReader(const DrawingFileReader&) = delete;
  DrawingFileReader& operator=(const DrawingFileReader&) = delete;
  ~DrawingFileReader();

  // Opens a file and answers its version number; when that is 0 (not a drawing, or a failed
  // open) the file is closed again.
  std::int16_t open(const std::filesystem::path& path, OpenMode mode = OpenMode::ReadShared);
  // The same for `name` in the open folder `dirFd` (folder scans).
  std::int16_t openAt(int dirFd, const char* name, OpenMode mode = OpenMode::ReadShared);
  // Closes any open file and reads `bytes` (not owned) from now on; answers the version.
  std::int16_t openMemory(std::string_view bytes);
  // Forgets the memory buffer without touching it.
  void detach();
  // Closes the file or forgets the buffer; empties the path.
  void close();
  bool isOpen() const { return source_ != nullptr; }
  const std::string& path() const { return path_; }
  // The errno value of the last failed open, 0 otherwise.
  int openError() const { return openError_; }
  // Size and modification time of the open file (0 on memory).
  std::uint64_t size() const;
  std::int64_t modifiedTime() const;

  // 0 when nothing is open or the data is not a drawing.
  std::int16_t versionNumber() const { return version_; }
  std::string_view releaseName() const;
  // True for a DXF file; its version comes from its header's $ACADVER (0 when it names none,
  // which also makes it no drawing). A DXF has no preview directory, picture or block record.
  bool isDxf() const { return dxf_; }

  // Has preview, silently.
  PreviewStatus previewStatus();
  // True when a bitmap or metafile entry exists in a drawing of version 1014 to 1018. For an
  // unknown or too new drawing shows 61218 with "R2004"; a read error shows the file-error
  // message; both answer false. Releases before 1014 answer false without a message.
  bool hasPreview();
  // The preview entries in file order (versions 1013 to 1018 and the later releases that keep
  // the directory; empty otherwise).
  std::vector<PreviewEntry> previewDirectory();

  // The drawing's own picture decoded into an image (null when there is none or it cannot be
  // decoded): the bitmap entry, or the PNG entry of R2013 and later, walking the directory in
  // order: a metafile entry met before the bitmap entry
  // hands its bits (the entry less its 22-byte placeable header) to `metafileBits` when
  // given; the walk stops at the bitmap entry.
  QImage previewBitmap(std::string* metafileBits = nullptr);
  // The raw bitmap entry (header, colour table, rows), empty when none; bounded by the file.
  std::string previewBitmapBytes();

  // The bytes of the first header-data entry, zero bytes kept; empty when none or the
  // version is outside 1013 to 1018. At most kMaxHeaderDataBytes, and never past the end.
  static constexpr std::size_t kMaxHeaderDataBytes = 64 * 1024;
  std::string readHeaderData();
  // Overwrites the first header-data entry in place with `bytes`, cut or padded with zero
  // bytes to the entry's size. Needs a file opened for writing. With keepFileTimes the file
  // keeps its access and modification times.
  HeaderWriteStatus writeHeaderData(std::string_view bytes, bool keepFileTimes = false);

  // The slide file paired with a drawing: "x.dwg" (any case) gives "x.sld", else empty.
  static std::string slideName(std::string_view drawingPath);

 private:
  std::int16_t readVersion();
  bool inPreviewRange() const;
  const std::vector<PreviewEntry>& directory();
  void forget();

  DrawingMessages messages_;
  std::unique_ptr<FileSource> file_;
  std::unique_ptr<MemorySource> memory_;
  ByteSource* source_ = nullptr;
  std::string path_;
  std::int16_t version_ = 0;
  bool dxf_ = false;
  int openError_ = 0;
  // Read with the stamp, so a folder scan reads the head of each file once.
  std::optional<std::uint32_t> imageAddress_;
  std::optional<std::vector<PreviewEntry>> directory_;
};

}  // namespace dwg
