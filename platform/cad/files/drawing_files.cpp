#include "cad/files/drawing_files.h"

#include "cad/files/drawing_container.h"
#include "cad/files/drawn_shapes.h"
#include "cad/files/dxf_reader.h"
#include "cad/files/host_file_format.h"
#include "os/file_read.h"

namespace cadhost {
namespace {

// A drawing file of another program: a release stamp, not the host's own file nor DXF.
bool foreignDrawing(const std::string& path) {
  os::FileContent head = os::readFileBounded(path, kMaxDrawingFileBytes);
  if (head.status != os::FileReadStatus::Ok || head.bytes.size() < 6 || head.bytes.compare(0, 2, "AC") != 0)
    return false;
  DrawingFileImage image;
  return parseDrawingFile(head.bytes, image) == DrawingFileStatus::NotOwn && !looksLikeDxf(head.bytes.substr(0, 256));
}

}  // namespace

Acad::ErrorStatus DrawingFiles::read(const std::string& path, AcDbDatabase& db) {
  lastError_.clear();
  byHelper_ = false;
  if (!foreignDrawing(path)) {
    Acad::ErrorStatus es = hostFileFormat().read(path, db);
    lastError_ = hostFileFormat().lastError();
    return es;
  }
  byHelper_ = true;
  DwgHelperResult r = runDwgHelper(helperSet_ ? helper_ : defaultDwgHelper(), path);
  if (r.status != DwgHelperResult::Ok) {
    lastError_ = r.error;
    return Acad::eBadDwgHeader;
  }
  DxfReadReport report = readDxf(r.output, db);
  if (!report.ok) {
    lastError_ = "the drawing helper answered with no drawing (" + report.error + ")";
    return Acad::eBadDwgHeader;
  }
  addDrawnShapes(r.output, db);
  return Acad::eOk;
}

Acad::ErrorStatus DrawingFiles::write(AcDbDatabase& db, const std::string& path, AcDb::AcDbDwgVersion version) {
  return hostFileFormat().write(db, path, version);
}

DrawingFiles& drawingFiles() {
  static DrawingFiles files;
  return files;
}

}  // namespace cadhost
