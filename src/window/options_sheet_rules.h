#pragma once
// The option sheet's rules, without widgets: the history size's range, option bits changed
// in one modification, the locked width-to-height ratio, and when the window must refresh.
//
// Plain values and functions; thread-safe.

#include <cstdint>

namespace options {

inline constexpr int kMinHistory = 1;
inline constexpr int kMaxHistory = 99;
bool historySizeAccepted(int size);

// `bits` with the bits of `mask` taken from `set`, the others kept.
constexpr std::uint32_t withBits(std::uint32_t bits, std::uint32_t mask, std::uint32_t set) {
  return (bits & ~mask) | (set & mask);
}

// Option bits of the preview page.
inline constexpr std::uint32_t kPreviewBits = 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x100;
// Option bits of the general page.
inline constexpr std::uint32_t kGeneralBits = 0x1000 | 0x2000;

// Keeps height ÷ width while one side is edited; results are whole pixels.
class RatioLock {
 public:
  // Takes the ratio of the current values (a zero width keeps the old ratio).
  void take(int width, int height);
  int heightFor(int width) const;
  int widthFor(int height) const;
  double ratio() const { return ratio_; }

 private:
  double ratio_ = 1.0;
};

// What the preview page edits, as remembered when it opened and as it closes.
struct PreviewValues {
  std::uint32_t optionBits = 0;
  std::uint32_t colour = 0;
  int width = 0, height = 0;
};
// The tree and the list are refreshed when the page's bits, the colour or the size changed.
bool refreshNeeded(const PreviewValues& before, const PreviewValues& after);
// The list's thumbnails are made again when the size, the colour or the slide bit changed.
bool thumbnailsChanged(const PreviewValues& before, const PreviewValues& after);

}  // namespace options
