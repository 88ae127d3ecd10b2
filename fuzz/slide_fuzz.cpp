// libFuzzer target for the slide reader: the input is a slide file's bytes (the signature
// is put in front when missing, so records are reached at once), drawn into a small image.

#include <cstddef>
#include <cstdint>
#include <string>

#include "drawing/slide_view.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.compare(0, dwg::SlideRecordReader::kSignature.size(), dwg::SlideRecordReader::kSignature) != 0)
    bytes = std::string(dwg::SlideRecordReader::kSignature) + std::string(14, '\0') + bytes;
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(0);
  dwg::drawSlideBytes(bytes, image);
  return 0;
}
