#include "drawing/aci_palette.h"

#include <array>

namespace dwg {

namespace {

// The 24 hues of entries 10 to 249, as quarters of full red, green and blue.
constexpr int kHueQuarters[24][3] = {
    {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
    {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4},
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
};
// Each hue comes at these levels of its full value, first full and then half-saturated.
constexpr int kLevels[5] = {255, 204, 153, 127, 76};
constexpr int kGreys[6] = {51, 91, 132, 173, 214, 255};

std::array<QRgb, 256> buildPalette() {
  std::array<QRgb, 256> p{};
  const int fixed[10][3] = {{0, 0, 0},       {255, 0, 0},     {255, 255, 0}, {0, 255, 0},
                            {0, 255, 255},   {0, 0, 255},     {255, 0, 255}, {255, 255, 255},
                            {128, 128, 128}, {192, 192, 192}};
  for (int i = 0; i < 10; ++i) p[i] = qRgb(fixed[i][0], fixed[i][1], fixed[i][2]);
  for (int hue = 0; hue < 24; ++hue) {
    for (int level = 0; level < 5; ++level) {
      const int l = kLevels[level];
      int full[3], tint[3];
      for (int c = 0; c < 3; ++c) {
        const int q = kHueQuarters[hue][c];
        full[c] = l * q / 4;
        // Half way from the full colour to the level's white.
        tint[c] = l * (4 + q) / 8;
      }
      const int index = 10 + hue * 10 + level * 2;
      p[index] = qRgb(full[0], full[1], full[2]);
      p[index + 1] = qRgb(tint[0], tint[1], tint[2]);
    }
  }
  for (int i = 0; i < 6; ++i) p[250 + i] = qRgb(kGreys[i], kGreys[i], kGreys[i]);
  return p;
}

}  // namespace

QRgb aciColor(std::uint8_t index) {
  static const std::array<QRgb, 256> palette = buildPalette();
  return palette[index];
}

}  // namespace dwg
