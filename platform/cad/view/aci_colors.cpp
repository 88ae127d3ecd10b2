/*
 * Builds the 256-entry colour table once, on first use, from fixed entries, a computed band of
 * hues and a row of greys.
 */
#include "cad/view/aci_colors.h"

#include <array>

namespace cadhost {
namespace {

// Red, green and blue of a hue (degrees, a multiple of 15) at full saturation and `level`,
// and with half saturation; fractions are cut, as the palette has them.
Rgb hue(int degrees, int level, bool tint) {
  const double v = level;
  const double lo = tint ? v / 2 : 0;
  const double sector = degrees / 60.0;
  // k is the 60-degree sector of the hue and f how far into it; one channel rises or falls between
  // lo and v. For example, hue(15, 255, false) gives sector 0.25, so r = 255, g = 63.75 cut to 63,
  // b = 0.
  const int k = static_cast<int>(sector);
  const double f = sector - k;
  const double rise = lo + (v - lo) * f, fall = v - (v - lo) * f;
  double r = 0, g = 0, b = 0;
  switch (k % 6) {
    case 0: r = v; g = rise; b = lo; break;
    case 1: r = fall; g = v; b = lo; break;
    case 2: r = lo; g = v; b = rise; break;
    case 3: r = lo; g = fall; b = v; break;
    case 4: r = rise; g = lo; b = v; break;
    default: r = v; g = lo; b = fall; break;
  }
  return {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
}

std::array<Rgb, 256> build() {
  std::array<Rgb, 256> t{};
  t[0] = {0, 0, 0};
  t[1] = {255, 0, 0};
  t[2] = {255, 255, 0};
  t[3] = {0, 255, 0};
  t[4] = {0, 255, 255};
  t[5] = {0, 0, 255};
  t[6] = {255, 0, 255};
  t[7] = {255, 255, 255};
  t[8] = {128, 128, 128};
  t[9] = {192, 192, 192};
  static constexpr int kLevels[] = {255, 204, 153, 127, 76};
  // Indices 10 to 249 come in tens per 15-degree hue, each pair sharing a level, the odd one
  // tinted: index 11 is hue 0 at 255 with lo 127.5, giving 255, 127, 127.
  for (int i = 10; i < 250; ++i) {
    const int step = (i - 10) / 10, within = (i - 10) % 10;
    t[i] = hue(step * 15, kLevels[within / 2], within % 2 == 1);
  }
  static constexpr std::uint8_t kGreys[] = {51, 91, 132, 173, 214, 255};
  for (int i = 0; i < 6; ++i) t[250 + i] = {kGreys[i], kGreys[i], kGreys[i]};
  return t;
}

}  // namespace

Rgb aciColor(int index) {
  static const std::array<Rgb, 256> table = build();
  // Index 0, negative indices and anything above 255 all take entry 7.
  if (index < 1 || index > 255) return table[7];
  return table[index];
}

}  // namespace cadhost
