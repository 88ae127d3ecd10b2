/*
 * Reads and writes the host's drawing files. readBytes tries three readers in turn: the host's own
 * container (parseDrawingFile), then DXF text recognised from the first 256 bytes, then an
 * external helper for bytes starting with "AC". Each successful path ends in fromDxf, which fills
 * the database. read wraps readBytes with a bounded file read. lastSource_ and lastError_ are
 * reset at the start of every readBytes, so they describe only the latest attempt. write sends DXF
 * text alone for a ".dxf" path and the container for any other path, then hands the bytes to
 * os::replaceFileContent.
 */
#include "cad/files/host_file_format.h"

#include <strings.h>

#include "cad/files/drawing_container.h"
#include "cad/files/dxf_reader.h"
#include "cad/files/dxf_writer.h"
#include "cad/view/drawing_strokes.h"
#include "cad/view/view_painter.h"
#include "os/atomic_file.h"
#include "os/file_read.h"

namespace cadhost {
namespace {

// Compares the last four characters without regard to case, so "plan.DXF" matches; a path shorter
// than four characters never matches.
bool endsWithDxf(const std::string& path) {
  return path.size() >= 4 && strcasecmp(path.c_str() + path.size() - 4, ".dxf") == 0;
}

}  // namespace

std::string drawingFileBytes(AcDbDatabase& db, AcDb::AcDbDwgVersion version, bool preview) {
  DrawingFileImage image;
  // Any version other than kDHL_1009 is stamped 1014. The 1009 image carries the DXF content
  // alone, with no header data, preview or summary.
  image.version = version == AcDb::kDHL_1009 ? 1009 : 1014;
  image.content = writeDxf(db);
  if (image.version == 1014) {
    image.headerData = db.previewHeaderData();
    if (preview) image.bitmap = previewDib(drawingStrokes(db), kPreviewWidth, kPreviewHeight);
    // The summary record is flagged only when the database's summary is not empty, although the
    // summary value is copied either way.
    image.hasSummary = !db.summaryInfo().isEmpty();
    image.summary = db.summaryInfo();
  }
  return buildDrawingFile(image);
}

// A failed DXF read becomes eBadDwgHeader, with the reader's message kept in lastError_. A success
// leaves lastError_ as it was.
Acad::ErrorStatus HostFileFormat::fromDxf(std::string_view text, AcDbDatabase& db) {
  DxfReadReport report = readDxf(text, db);
  if (!report.ok) {
    lastError_ = report.error;
    return Acad::eBadDwgHeader;
  }
  return Acad::eOk;
}

Acad::ErrorStatus HostFileFormat::readBytes(std::string_view bytes, AcDbDatabase& db, bool allowHelper,
                                            const std::string& path) {
  lastSource_ = DrawingSource::None;
  lastError_.clear();
  DrawingFileImage image;
  switch (parseDrawingFile(bytes, image)) {
    case DrawingFileStatus::Ok: {
      lastSource_ = DrawingSource::Own;
      // Summary and preview header data are applied only after the DXF content has been read into
      // the database.
      Acad::ErrorStatus es = fromDxf(image.content, db);
      if (es != Acad::eOk) return es;
      if (image.hasSummary) db.setSummaryInfo(image.summary);
      db.setPreviewHeaderData(image.headerData);
      return Acad::eOk;
    }
    // A Corrupt result ends the read here: DXF sniffing and the helper are not tried for these
    // bytes.
    case DrawingFileStatus::Corrupt:
      lastError_ = "damaged drawing content";
      return Acad::eBadDwgHeader;
    case DrawingFileStatus::NotOwn:
      break;
  }
  if (looksLikeDxf(bytes.substr(0, 256))) {
    lastSource_ = DrawingSource::Dxf;
    return fromDxf(bytes, db);
  }
  // The helper reads the file from `path`, not from `bytes`, so it needs a path and explicit
  // permission. readBytes defaults allowHelper to false; only read passes true.
  if (bytes.size() >= 6 && bytes.substr(0, 2) == "AC" && allowHelper && !path.empty()) {
    lastSource_ = DrawingSource::Helper;
    // A command installed with setHelper takes priority over the default helper.
    DwgHelperResult r = runDwgHelper(helperSet_ ? helper_ : defaultDwgHelper(), path);
    if (r.status != DwgHelperResult::Ok) {
      lastError_ = r.error;
      return Acad::eBadDwgHeader;
    }
    Acad::ErrorStatus es = fromDxf(r.output, db);
    // The reader's message is kept inside the wrapper text, so the user sees both causes.
    if (es != Acad::eOk) lastError_ = "the drawing helper answered with no drawing (" + lastError_ + ")";
    return es;
  }
  lastError_ = "not a drawing file";
  return Acad::eBadDwgHeader;
}

Acad::ErrorStatus HostFileFormat::read(const std::string& path, AcDbDatabase& db) {
  os::FileContent file = os::readFileBounded(path, kMaxDrawingFileBytes);
  // A missing file returns eFileNotFound before readBytes runs, so lastError_ is not set for it.
  if (file.status == os::FileReadStatus::Missing) return Acad::eFileNotFound;
  if (file.status != os::FileReadStatus::Ok) {
    lastError_ = "cannot read the file";
    return Acad::eBadDwgHeader;
  }
  return readBytes(file.bytes, db, true, path);
}

Acad::ErrorStatus HostFileFormat::write(AcDbDatabase& db, const std::string& path, AcDb::AcDbDwgVersion version) {
  std::string bytes = endsWithDxf(path) ? writeDxf(db) : drawingFileBytes(db, version);
  return os::replaceFileContent(path, bytes, std::nullopt) ? Acad::eOk : Acad::eFilerError;
}

HostFileFormat& hostFileFormat() {
  // A function-local static: a single instance, constructed on the first call.
  static HostFileFormat format;
  return format;
}

}  // namespace cadhost
