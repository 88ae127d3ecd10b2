#include "drawing/slide_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <system_error>

#include "drawing/aci_palette.h"
#include "os/file_read.h"

namespace dwg {

namespace {

constexpr double kMargin = 0.075;
// Pixels far outside any image are clamped before they become integers, so drifting offset
// vectors or hostile coordinates cannot overflow; the painter clips the rest.
constexpr double kPixelLimit = 1 << 24;

int toPixelCoordinate(double v) {
  if (!(v == v)) return 0;  // NaN
  return static_cast<int>(std::trunc(std::clamp(v, -kPixelLimit, kPixelLimit)));
}

void include(SlideView::Extents& e, SlidePoint p) {
  e.minX = std::min(e.minX, p.x);
  e.maxX = std::max(e.maxX, p.x);
  e.minY = std::min(e.minY, p.y);
  e.maxY = std::max(e.maxY, p.y);
}

SlidePoint add(SlidePoint a, SlidePoint b) { return {a.x + b.x, a.y + b.y}; }

// A 1-pixel line from `a` towards `b`, the pixel of `b` left out, as the original platform
// draws it whichever way the line runs. Only the steps inside the image are walked, so a
// line far outside costs nothing. The image is 32 bits per pixel.
void plotLine(QImage& image, QPoint a, QPoint b, QRgb colour) {
  const std::int64_t dx = std::int64_t{b.x()} - a.x(), dy = std::int64_t{b.y()} - a.y();
  const std::int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  const bool xMajor = adx >= ady;
  const std::int64_t steps = xMajor ? adx : ady, minor = xMajor ? ady : adx;
  if (steps == 0) return;
  const int majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const int minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t major0 = xMajor ? a.x() : a.y(), minor0 = xMajor ? a.y() : a.x();
  const std::int64_t majorLimit = xMajor ? image.width() : image.height();
  const std::int64_t minorLimit = xMajor ? image.height() : image.width();
  // Steps i whose major coordinate major0 + majorStep * i lies in [0, majorLimit).
  std::int64_t first = 0, last = steps - 1;
  if (majorStep > 0) {
    first = std::max(first, -major0);
    last = std::min(last, majorLimit - 1 - major0);
  } else {
    first = std::max(first, major0 - majorLimit + 1);
    last = std::min(last, major0);
  }
  for (std::int64_t i = first; i <= last; ++i) {
    // The minor coordinate rounded to the nearest pixel, halves away from the start.
    const std::int64_t m = minor0 + minorStep * ((2 * i * minor + steps) / (2 * steps));
    if (m < 0 || m >= minorLimit) continue;
    const std::int64_t M = major0 + majorStep * i;
    const int x = static_cast<int>(xMajor ? M : m), y = static_cast<int>(xMajor ? m : M);
    reinterpret_cast<QRgb*>(image.scanLine(y))[x] = colour;
  }
}

}  // namespace

SlideView::SlideView() { recompute(); }

void SlideView::setTarget(int left, int top, int right, int bottom) {
  targetCentre_ = QPoint((left + right) / 2, (top + bottom) / 2);
  targetCorner_ = QPoint(right, bottom);
  recompute();
}

void SlideView::setMappingMode(MappingMode mode) {
  mode_ = mode;
  recompute();
}

void SlideView::setWorld(SlidePoint centre, SlidePoint corner) {
  worldCentre_ = centre;
  worldCorner_ = corner;
  recompute();
}

void SlideView::recompute() {
  const double worldWidth = worldCentre_.x - worldCorner_.x;
  const double worldHeight = worldCentre_.y - worldCorner_.y;
  // A world without width or height has no scale; such a slide is not drawn.
  valid_ = worldWidth != 0 && worldHeight != 0 && std::isfinite(worldWidth) && std::isfinite(worldHeight);
  if (!valid_) {
    scaleX_ = scaleY_ = uniform_ = 0;
    offset_ = targetCentre_;
    return;
  }
  scaleX_ = (targetCentre_.x() - targetCorner_.x()) / worldWidth;
  scaleY_ = (targetCentre_.y() - targetCorner_.y()) / worldHeight;
  uniform_ = std::min(std::fabs(scaleX_), std::fabs(scaleY_));
  if (mode_ == kIsotropic) {
    scaleX_ = std::copysign(uniform_, scaleX_);
    scaleY_ = std::copysign(uniform_, scaleY_);
  }
  offset_ = targetCentre_ - QPoint(toPixelCoordinate(worldCentre_.x * scaleX_),
                                   toPixelCoordinate(worldCentre_.y * scaleY_));
}

QPoint SlideView::toPixel(SlidePoint p) const {
  return offset_ + QPoint(toPixelCoordinate(p.x * scaleX_), toPixelCoordinate(p.y * scaleY_));
}

bool SlideView::fit(std::string_view slide) {
  SlideRecordReader reader(slide);
  if (!reader.readHeader()) return false;
  Extents e;
  // This pass never moves the last point, so offsets count from where the view started.
  const SlidePoint last{0, 0};
  for (SlideRecord r = reader.next(); r.kind != SlideRecord::Kind::End; r = reader.next()) {
    switch (r.kind) {
      case SlideRecord::Kind::Vector: include(e, r.from); break;
      case SlideRecord::Kind::OffsetVector: include(e, add(last, r.from)); break;
      case SlideRecord::Kind::CommonEndpoint: include(e, last); break;
      case SlideRecord::Kind::SolidFill:
        for (const SlidePoint& p : r.polygon) include(e, p);
        break;
      default: break;
    }
    include(e, {0, 0});
  }
  const double width = e.maxX - e.minX;
  const double height = e.maxY - e.minY;
  e.minX -= width * kMargin;
  e.maxX += width * kMargin;
  e.maxY += height * kMargin;
  e.minY -= height * kMargin;
  extents_ = e;
  setWorld({(e.maxX + e.minX) / 2, (e.minY + e.maxY) / 2}, {e.maxX, e.minY});
  return true;
}

bool SlideView::draw(std::string_view slide, QImage& image) const {
  if (!valid_ || image.isNull()) return false;
  SlideRecordReader reader(slide);
  if (!reader.readHeader()) return false;
  if (image.depth() != 32) image = image.convertToFormat(QImage::Format_RGB32);
  QRgb colour = aciColor(1);
  SlidePoint last{0, 0};
  auto line = [&](SlidePoint a, SlidePoint b) { plotLine(image, toPixel(a), toPixel(b), colour); };
  for (SlideRecord r = reader.next(); r.kind != SlideRecord::Kind::End; r = reader.next()) {
    switch (r.kind) {
      case SlideRecord::Kind::Vector:
        line(r.from, r.to);
        last = r.from;
        break;
      case SlideRecord::Kind::OffsetVector: {
        const SlidePoint from = add(last, r.from);
        line(from, add(last, r.to));
        last = from;
        break;
      }
      case SlideRecord::Kind::CommonEndpoint: {
        const SlidePoint to = add(last, r.to);
        line(last, to);
        last = to;
        break;
      }
      case SlideRecord::Kind::SolidFill:
        // An open polyline: the area is not filled and the last vertex is not joined to
        // the first.
        for (std::size_t i = 1; i < r.polygon.size(); ++i) line(r.polygon[i - 1], r.polygon[i]);
        break;
      case SlideRecord::Kind::Color: colour = aciColor(r.color); break;
      default: break;
    }
  }
  return true;
}

void drawSlideBytes(std::string_view slide, QImage& image) {
  SlideView view;
  view.setMappingMode(SlideView::kIsotropic);
  // The height follows the default world's 297 by 210, not the image's height.
  const int width = image.width();
  view.setTarget(0, 0, width, static_cast<int>(static_cast<long long>(width) * 210 / 297));
  if (view.fit(slide)) view.draw(slide, image);
}

bool drawSlide(const std::filesystem::path& path, QImage& image, const DrawingMessages& messages) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return false;
  const os::FileContent content = os::readFileBounded(path, kMaxSlideBytes);
  if (content.status != os::FileReadStatus::Ok) {
    messages.plain("Fails to open the slide file!");
    return true;
  }
  drawSlideBytes(content.bytes, image);
  return true;
}

}  // namespace dwg
