// libFuzzer target for the summary scanner: the input is a drawing's bytes, scanned from
// memory. The first byte chooses the stamp, so both the locator start of "AC1015" and the
// fixed start are reached with small inputs.

#include <cstddef>
#include <cstdint>
#include <string>

#include "drawing/byte_source.h"
#include "drawing/drawing_summary.h"
#include "drawing/summary_scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  // Small inputs get a scan start inside them: after a plain stamp the scan begins at
  // 2048, so the input is moved there unless it already is an "AC1015" file.
  if (bytes.compare(0, 6, "AC1015") != 0) bytes = std::string("AC1014") + std::string(2042, '\0') + bytes;
  dwg::MemorySource source(bytes);
  dwg::SummaryScanner scanner;
  scanner.read(source);
  for (std::size_t i = 0; i < dwg::SummaryScanner::kSlots; ++i) {
    std::string kept;
    if (scanner.slot(i)) dwg::DrawingSummary::keepCustomEntry(*scanner.slot(i), kept);
  }
  // The record decoder on its own, as if a cookie started the input.
  scanner.decode(std::string(dwg::SummaryScanner::kCookie) + std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}
