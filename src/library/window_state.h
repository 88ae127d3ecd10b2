#pragma once
// The stored placement of the library frame: its restored rectangle ("FrameSize") and the
// share of its width that the tree pane takes ("Ratio"), and their reading rules.
//
// Pure functions; thread-safe.

#include <string>
#include <string_view>

namespace library::settings {

// A frame rectangle in screen pixels. All zero is the empty rectangle: the frame then keeps
// its default placement.
struct FrameRect {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;

  bool isEmpty() const { return left == 0 && right == 0 && top == 0 && bottom == 0; }
  friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

// "%ld,%ld,%ld,%ld" in the order left, right, top, bottom.
std::string formatFrameSize(const FrameRect& rect);

// The rectangle of a stored "FrameSize". Only text with exactly three commas, whose four
// fields are 32-bit decimal integers (blanks around them allowed), gives a rectangle; any
// other text gives the empty one.
FrameRect parseFrameSize(std::string_view text);

// The tree pane's share of the frame width as read: a value whose magnitude is below 0.001
// or that exceeds 0.9, both compared in single precision, becomes 0.4.
double validRatio(double stored);

}  // namespace library::settings
