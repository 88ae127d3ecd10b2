#include "cad/files/drawing_files.h"

#include "cad/files/drawing_container.h"
#include "cad/files/drawn_shapes.h"
#include "cad/files/dxf_reader.h"
#include "cad/files/host_file_format.h"
#include "os/file_read.h"

namespace cadhost {

Acad::ErrorStatus DrawingFiles::read(const std::string& path, AcDbDatabase& db) {
  lastError_.clear();
  byHelper_ = false;
  os::FileContent file = os::readFileBounded(path, kMaxDrawingFileBytes);
  DrawingFileImage image;
  const bool readable = file.status == os::FileReadStatus::Ok;
  const DrawingFileStatus own = readable ? parseDrawingFile(file.bytes, image) : DrawingFileStatus::NotOwn;
  const bool dxf = readable && looksLikeDxf(std::string_view(file.bytes).substr(0, 256));
  // A drawing file of another program: a release stamp, not the host's own file nor DXF.
  if (!readable || own != DrawingFileStatus::NotOwn || dxf || file.bytes.size() < 6 ||
      file.bytes.compare(0, 2, "AC") != 0) {
    Acad::ErrorStatus es = hostFileFormat().read(path, db);
    lastError_ = hostFileFormat().lastError();
    // Shapes of kinds the host has not, as a drawing of its own or DXF text keeps them.
    if (es == Acad::eOk && own == DrawingFileStatus::Ok) addDrawnShapes(image.content, db);
    else if (es == Acad::eOk && dxf) addDrawnShapes(file.bytes, db);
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
