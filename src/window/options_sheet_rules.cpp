/*
 * Implements the sheet's rules as plain functions over values, with no widgets involved.
 */
#include "window/options_sheet_rules.h"

#include <cmath>

namespace options {

// Both ends are inclusive: 1 and 99 pass, 0 and 100 fail.
bool historySizeAccepted(int size) { return size >= kMinHistory && size <= kMaxHistory; }

void RatioLock::take(int width, int height) {
  // Non-positive sides are ignored, so the ratio stays positive; 200 by 150 gives 0.75.
  if (width > 0 && height > 0) ratio_ = static_cast<double>(height) / width;
}

// Rounds to nearest: width 201 at 0.75 gives 150.75, so 151.
int RatioLock::heightFor(int width) const { return static_cast<int>(std::lround(width * ratio_)); }

int RatioLock::widthFor(int height) const {
  return ratio_ > 0 ? static_cast<int>(std::lround(height / ratio_)) : height;
}

bool refreshNeeded(const PreviewValues& before, const PreviewValues& after) {
  return ((before.optionBits ^ after.optionBits) & kPreviewBits) != 0 || before.colour != after.colour ||
         before.width != after.width || before.height != after.height;
}

bool thumbnailsChanged(const PreviewValues& before, const PreviewValues& after) {
  // Bit 0x100 is also in kPreviewBits, so whenever this returns true refreshNeeded does too.
  return ((before.optionBits ^ after.optionBits) & 0x100) != 0 || before.colour != after.colour ||
         before.width != after.width || before.height != after.height;
}

}  // namespace options
