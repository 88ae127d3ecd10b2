// acedReadDrawingAnyThread: the host's drawing reading without the process-wide file format
// objects (which keep their last error for the host's messages), so any thread may read.

#include "cad/aced.h"
#include "cad/db/database.h"
#include "cad/files/drawing_container.h"
#include "cad/files/drawn_shapes.h"
#include "cad/files/dwg_helper.h"
#include "cad/files/dxf_reader.h"
#include "cad/files/host_file_format.h"
#include "os/file_read.h"

// Tries the formats in turn: the host's own container, then text that looks like DXF in its first
// 256 bytes, then a file of at least 6 bytes starting with "AC", which goes to the external helper
// by path. Every route ends in the same DXF reader and shape pass; failures give false and, when
// asked, a reason.
bool acedReadDrawingAnyThread(const char* path, AcDbDatabase& db, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (path == nullptr) return fail("no path");
  os::FileContent file = os::readFileBounded(path, cadhost::kMaxDrawingFileBytes);
  if (file.status != os::FileReadStatus::Ok) return fail("cannot read the file");
  cadhost::DrawingFileImage image;
  const cadhost::DrawingFileStatus own = cadhost::parseDrawingFile(file.bytes, image);
  if (own == cadhost::DrawingFileStatus::Corrupt) return fail("damaged drawing content");
  std::string_view text;
  std::string helperText;
  if (own == cadhost::DrawingFileStatus::Ok) {
    text = image.content;
  } else if (cadhost::looksLikeDxf(std::string_view(file.bytes).substr(0, 256))) {
    text = file.bytes;
  } else if (file.bytes.size() >= 6 && file.bytes.compare(0, 2, "AC") == 0) {
    cadhost::DwgHelperResult r = cadhost::runDwgHelper(cadhost::defaultDwgHelper(), path);
    if (r.status != cadhost::DwgHelperResult::Ok) return fail(r.error);
    // The helper's output is kept in a local so the string_view still points to live text while
    // reading.
    helperText = std::move(r.output);
    text = helperText;
  } else {
    return fail("not a drawing file");
  }
  cadhost::DxfReadReport report = cadhost::readDxf(text, db);
  if (!report.ok) return fail(report.error);
  cadhost::addDrawnShapes(text, db);
  if (error) error->clear();
  return true;
}
