#pragma once
// How a block preview fits its drawing into the bitmap: the extents (X and Y) scaled into
// the bitmap shrunk by a 5-pixel margin on every side, at one scale for both directions,
// and centred in the direction that has room to spare.
//
// Plain value; any thread.

#include <QPoint>

#include "cad/acge.h"

namespace preview {

class PreviewFit {
 public:
  // Margin on every side of the inner rectangle, and the offset of the extents' corner.
  static constexpr int kMargin = 5;
  static constexpr int kOffset = 4;

  // Fits the box (minX, minY)-(maxX, maxY) into width × height pixels. A box of no size
  // (a point, or no entities) sits at the centre at one pixel per unit; a box that is not
  // finite fits nothing (valid() is false).
  static PreviewFit fit(double minX, double minY, double maxX, double maxY, int width, int height);

  bool valid() const { return valid_; }
  double scale() const { return scale_; }  // pixels per drawing unit
  int offsetX() const { return offsetX_; }
  int offsetY() const { return offsetY_; }
  int innerWidth() const { return innerWidth_; }
  int innerHeight() const { return innerHeight_; }

  // The pixel of a drawing point (X to the right, Y upwards in the drawing, downwards on
  // the bitmap), truncated; far-away points are clamped to a range QPainter handles.
  QPoint map(const AcGePoint3d& p) const;
  QPoint map(double x, double y) const;
  // The same without truncation, for sizes.
  QPointF mapF(double x, double y) const;

 private:
  bool valid_ = false;
  double minX_ = 0, minY_ = 0;
  double scale_ = 1;
  int width_ = 0, height_ = 0;
  int innerWidth_ = 0, innerHeight_ = 0;
  int offsetX_ = kOffset, offsetY_ = kOffset;
};

}  // namespace preview
