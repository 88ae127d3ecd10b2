#include "preview/preview_fit.h"

#include <algorithm>
#include <cmath>

namespace preview {

namespace {

// Pixel coordinates beyond this are off any preview; clamping keeps the integer
// conversion defined and QPainter's rasteriser within its range.
constexpr double kPixelLimit = 1 << 20;

int truncatePixel(double v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp(v, -kPixelLimit, kPixelLimit));
}

}  // namespace

PreviewFit PreviewFit::fit(double minX, double minY, double maxX, double maxY, int width, int height) {
  PreviewFit f;
  f.width_ = std::max(width, 0);
  f.height_ = std::max(height, 0);
  f.innerWidth_ = std::max(f.width_ - 2 * kMargin, 1);
  f.innerHeight_ = std::max(f.height_ - 2 * kMargin, 1);
  const double extW = maxX - minX, extH = maxY - minY;
  if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(extW) || !std::isfinite(extH) ||
      extW < 0 || extH < 0)
    return f;
  f.minX_ = minX;
  f.minY_ = minY;
  const double ratio = std::max(extW / f.innerWidth_, extH / f.innerHeight_);
  f.scale_ = ratio > 0 ? 1 / ratio : 1;
  if (!std::isfinite(f.scale_) || f.scale_ <= 0) return f;
  // In the direction whose ratio won, the spare room is nil (up to rounding, which the
  // truncation removes) and the offset stays 4; the other direction is centred.
  f.offsetX_ = kOffset + truncatePixel((f.innerWidth_ - extW * f.scale_) / 2);
  f.offsetY_ = kOffset + truncatePixel((f.innerHeight_ - extH * f.scale_) / 2);
  f.valid_ = true;
  return f;
}

QPointF PreviewFit::mapF(double x, double y) const {
  // The lowest drawing Y sits offsetY above the bitmap's last row, as the lowest X sits
  // offsetX right of its first column.
  return {offsetX_ + (x - minX_) * scale_, (height_ - 1 - offsetY_) - (y - minY_) * scale_};
}

QPoint PreviewFit::map(double x, double y) const {
  const QPointF p = mapF(x, y);
  return {truncatePixel(p.x()), truncatePixel(p.y())};
}

QPoint PreviewFit::map(const AcGePoint3d& p) const { return map(p.x, p.y); }

}  // namespace preview
