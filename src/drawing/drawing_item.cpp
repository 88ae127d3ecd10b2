#include "drawing/drawing_item.h"

#include "os/codepage.h"

namespace dwg {

namespace {

bool isAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

void DrawingItem::setBlockName(std::string_view utf8) {
  // ASCII is its own code-page-936 form; folder scans name thousands of items this way.
  if (isAscii(utf8)) {
    blockName.assign(utf8.substr(0, kMaxBlockNameBytes));
    return;
  }
  blockName = os::cutToCp936Bytes(utf8, kMaxBlockNameBytes);
}

}  // namespace dwg
