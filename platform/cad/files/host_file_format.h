#pragma once
// The host's drawing files: readDwgFile and saveAs of AcDbDatabase go through here unless a
// test installs another format. Reading tries, in turn, a drawing this host wrote (checked
// by its mark and CRC), DXF text, and a drawing of another program through the helper
// process; a file none of them reads is refused with eBadDwgHeader ("Corrupted file").
// Writing makes an R14 drawing (with preview, header data and summary record) or one
// stamped R12; a path ending in ".dxf" gets the DXF text alone.
//
// Host main thread only (it builds the preview with the view painter).

#include <string>
#include <string_view>

#include "cad/db/database.h"
#include "cad/files/dwg_helper.h"

namespace cadhost {

// Preview bitmaps of saved drawings, in pixels.
inline constexpr int kPreviewWidth = 180;
inline constexpr int kPreviewHeight = 120;
// The largest drawing file read.
inline constexpr std::size_t kMaxDrawingFileBytes = 512u * 1024 * 1024;

// How a file was read, for messages and tests.
enum class DrawingSource { None, Own, Dxf, Helper };

class HostFileFormat : public DrawingFileFormat {
 public:
  Acad::ErrorStatus read(const std::string& path, AcDbDatabase& db) override;
  Acad::ErrorStatus write(AcDbDatabase& db, const std::string& path, AcDb::AcDbDwgVersion version) override;

  // Reads drawing bytes (for tests and fuzzing: no helper is started for them).
  Acad::ErrorStatus readBytes(std::string_view bytes, AcDbDatabase& db, bool allowHelper = false,
                              const std::string& path = {});
  void setHelper(DwgHelperCommand helper) { helper_ = std::move(helper); helperSet_ = true; }

  DrawingSource lastSource() const { return lastSource_; }
  // Why the last read failed ("" after a success).
  const std::string& lastError() const { return lastError_; }

 private:
  Acad::ErrorStatus fromDxf(std::string_view text, AcDbDatabase& db);

  DwgHelperCommand helper_;
  bool helperSet_ = false;
  DrawingSource lastSource_ = DrawingSource::None;
  std::string lastError_;
};

// The format the host installs at start (process-wide, as the host is).
HostFileFormat& hostFileFormat();

// The bytes of a drawing file for `db`, as saveAs writes them; without `preview` an R14
// drawing carries only its header data (as with the host's RASTERPREVIEW off).
std::string drawingFileBytes(AcDbDatabase& db, AcDb::AcDbDwgVersion version = AcDb::kDHL_CURRENT,
                             bool preview = true);

}  // namespace cadhost
