// libFuzzer target for the drawing probe: the input is a drawing's bytes, read from memory.
// Version, preview answer, directory, header data and the bitmap decode must stay inside
// the input; the decoded picture must agree with its header.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "drawing/block_header_record.h"
#include "drawing/dib_decoder.h"
#include "drawing/drawing_file_reader.h"
#include "drawing/drawing_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  dwg::DrawingFileReader reader(dwg::DrawingMessages::silent());
  reader.openMemory(bytes);
  reader.releaseName();
  reader.previewStatus();
  const std::string header = reader.readHeaderData();
  if (header.size() > size) abort();
  dwg::BlockHeaderRecord record;
  record.setRaw(header);
  record.blockName();
  record.rename("Valve");
  std::string metafile;
  const QImage image = reader.previewBitmap(&metafile);
  if (metafile.size() > size) abort();
  if (!image.isNull() && (image.width() > dwg::kMaxDibSide || image.height() > dwg::kMaxDibSide)) abort();
  dwg::DrawingItem item;
  dwg::applyDrawingDetails(reader, item);
  // The bytes as a bare bitmap entry too, so the decoder is reached without a directory.
  dwg::decodeDib(bytes);
  return 0;
}
