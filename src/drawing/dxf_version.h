#pragma once
// The version of a DXF file: the "$ACADVER" variable of its HEADER section ("AC1015" gives
// 1015), in text DXF (group codes and values on alternating lines, "999" comments allowed)
// and in binary DXF (after the "AutoCAD Binary DXF" sentinel). Only the first
// kMaxDxfHeadBytes are looked at; the variable is near the top in every writer's files.
// Thread-safe.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dwg {

class ByteSource;

inline constexpr std::size_t kMaxDxfHeadBytes = 64 * 1024;

// True when the bytes start as a DXF file does: a binary sentinel, or a first group (after
// comments) of code 0 and value "SECTION".
bool looksLikeDxf(std::string_view head);

// The version named by $ACADVER, 0 when the bytes are no DXF or name none. A DXF without the
// variable (R11 and earlier wrote none) is still a DXF: see looksLikeDxf.
std::int16_t dxfVersion(std::string_view head);
std::int16_t dxfVersion(ByteSource& source);

}  // namespace dwg
