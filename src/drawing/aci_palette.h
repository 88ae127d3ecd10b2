#pragma once
// The AutoCAD Color Index palette: 256 standard colours, shared by slides and the entity
// renderer. Pure; thread-safe.

#include <QRgb>
#include <cstdint>

namespace dwg {

// The colour of index `index` (0 black, 1 red, ... 250 to 255 greys), fully opaque.
QRgb aciColor(std::uint8_t index);

}  // namespace dwg
