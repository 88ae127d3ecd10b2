#pragma once
// The 256 colours of the colour index (ACI) as this host shows them. Plain data; any thread.

#include <cstdint>

namespace cadhost {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// Index 0 and 256 (by block, by layer) and anything out of range give white, as colour 7.
Rgb aciColor(int index);

}  // namespace cadhost
