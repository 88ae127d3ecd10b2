// libFuzzer target for the host's own drawing files: the input is a drawing's bytes, read
// as the host reads a file (container, summary record, content), without the helper
// process. Whatever the bytes, reading ends with a status; a file it accepts saves again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cad/acdb.h"
#include "cad/files/drawing_container.h"
#include "cad/files/dxf_writer.h"
#include "cad/files/host_file_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  cadhost::DrawingFileImage image;
  if (cadhost::parseDrawingFile(bytes, image) == cadhost::DrawingFileStatus::Ok && image.content.size() > size) abort();
  AcDbDatabase db(false);
  if (cadhost::hostFileFormat().readBytes(bytes, db) == Acad::eOk) cadhost::writeDxf(db);
  return 0;
}
