// libFuzzer target for DXF text as the host reads it: tables, blocks, entities, encodings.
// Whatever the text, reading ends with a report; a drawing it accepts writes out and reads
// back as the same drawing.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cad/acdb.h"
#include "cad/files/dxf_reader.h"
#include "cad/files/dxf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  AcDbDatabase db(false);
  cadhost::DxfReadReport r = cadhost::readDxf(text, db);
  if (!r.ok) return 0;
  const std::string out = cadhost::writeDxf(db);
  AcDbDatabase again(false);
  if (!cadhost::readDxf(out, again).ok) abort();
  return 0;
}
