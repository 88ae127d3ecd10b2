/*
 * Maps drawing coordinates to widget pixels and back through ViewTransform, draws stroke lists
 * with a QPainter, and renders strokes into an 8-bit preview DIB. A ViewTransform holds a world
 * centre, a scale and a pixel size. fit builds one from extents, while zoomAt and panBy change its
 * centre and scale in place. previewDib fits its own view, paints with paintStrokes onto a black
 * image, then reads every pixel back as a palette index.
 */
#include "cad/view/view_painter.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <unordered_map>

#include "cad/view/aci_colors.h"

namespace cadhost {
namespace {

QColor qcolor(int aci) {
  Rgb c = aciColor(aci);
  return QColor(c.r, c.g, c.b);
}

// Appends v as two little-endian bytes, low byte first; `v >> 8 & 0xFF` parses as (v >> 8) & 0xFF,
// so 0x1234 appends 0x34 then 0x12.
void le16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8 & 0xFF);
}
void le32(std::string& out, std::uint32_t v) {
  le16(out, v & 0xFFFF);
  le16(out, v >> 16);
}

}  // namespace

// Y is flipped because pixel rows grow downward while drawing y grows upward. Example: with centre
// (0, 0), scale 2 and 100 × 100 pixels, world (10, 5) becomes (70, 40).
QPointF ViewTransform::toPixel(const AcGePoint3d& p) const {
  return {(p.x - centreX) * scale + width / 2.0, height / 2.0 - (p.y - centreY) * scale};
}

// Exact inverse of toPixel; z is always 0, so only x and y round-trip.
AcGePoint3d ViewTransform::toWorld(const QPointF& pixel) const {
  return {(pixel.x() - width / 2.0) / scale + centreX, (height / 2.0 - pixel.y()) / scale + centreY, 0};
}

ViewTransform ViewTransform::fit(const AcDbExtents& ext, int width, int height, double margin) {
  ViewTransform v;
  // The size is kept at least 1 even for an invalid box, so the returned view never has a zero
  // size.
  v.width = std::max(1, width);
  v.height = std::max(1, height);
  if (!ext.isValid()) return v;
  AcGePoint3d lo = ext.minPoint(), hi = ext.maxPoint();
  v.centreX = (lo.x + hi.x) / 2;
  v.centreY = (lo.y + hi.y) / 2;
  const double w = hi.x - lo.x, h = hi.y - lo.y;
  const double usable = 1 - 2 * margin;
  // An axis with no extent gets 0 and the other axis decides alone. Example: a 100 × 50 box in 200
  // × 200 pixels with margin 0.05 gives usable 0.9, sx 1.8 and sy 3.6, so the scale is 1.8.
  double sx = w > 0 ? v.width * usable / w : 0, sy = h > 0 ? v.height * usable / h : 0;
  double s = sx > 0 && sy > 0 ? std::min(sx, sy) : std::max(sx, sy);
  // A single-point box (both axes 0) or a non-finite result falls back to scale 1.
  v.scale = s > 0 && std::isfinite(s) ? s : 1;
  return v;
}

void ViewTransform::zoomAt(const QPointF& pixel, double factor) {
  // `!(factor > 0)` also rejects NaN.
  if (!(factor > 0) || !std::isfinite(factor)) return;
  AcGePoint3d before = toWorld(pixel);
  // The centre then moves by the drift of the world point under the pixel, so that point stays
  // fixed. The clamp keeps scale positive and finite after many zooms.
  scale = std::clamp(scale * factor, 1e-9, 1e9);
  AcGePoint3d after = toWorld(pixel);
  centreX += before.x - after.x;
  centreY += before.y - after.y;
}

void ViewTransform::panBy(const QPointF& d) {
  // The y sign is reversed because pixel y runs downward.
  centreX -= d.x() / scale;
  centreY += d.y() / scale;
}

void paintStrokes(QPainter& painter, const std::vector<Stroke>& strokes, const ViewTransform& view,
                  const PaintOptions& options) {
  painter.setRenderHint(QPainter::Antialiasing, options.antialias);
  for (const Stroke& s : strokes) {
    if (s.points.empty()) continue;
    const QColor c = qcolor(s.color);
    const bool lit = options.highlighted && options.highlighted->count(s.entity);
    // A cosmetic pen of width 0 is one device pixel whatever the transform.
    QPen pen(c, 0, lit ? Qt::DashLine : Qt::SolidLine);
    pen.setCosmetic(true);
    painter.setPen(pen);
    if (s.points.size() == 1) {
      painter.drawPoint(view.toPixel(s.points[0]));
      continue;
    }
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(s.points.size()));
    for (const auto& p : s.points) poly << view.toPixel(p);
    if (s.filled) {
      painter.setBrush(lit ? QBrush(c, Qt::Dense4Pattern) : QBrush(c));
      painter.drawPolygon(poly, Qt::OddEvenFill);
      // The brush is reset so later closed outlines are not filled; odd-even fill leaves nested
      // rings as holes.
      painter.setBrush(Qt::NoBrush);
    } else if (s.closed) {
      painter.drawPolygon(poly);
    } else {
      painter.drawPolyline(poly);
    }
  }
}

std::string previewDib(const std::vector<Stroke>& strokes, int width, int height) {
  width = std::clamp(width, 1, 4096);
  height = std::clamp(height, 1, 4096);
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::black);
  {
    // The painter has its own scope so it finishes painting before the pixels are read below.
    QPainter painter(&image);
    ViewTransform view = ViewTransform::fit(strokeExtents(strokes), width, height);
    paintStrokes(painter, strokes, view);
  }
  // Every pixel is a palette colour (no smoothing), so each maps back to its index.
  std::unordered_map<QRgb, std::uint8_t> index;
  // The map is filled from 255 down, so when two indices share an RGB value the lowest index wins;
  // index 0 is black, the background.
  for (int i = 255; i >= 0; --i) {
    Rgb c = i == 0 ? Rgb{0, 0, 0} : aciColor(i);
    index[qRgb(c.r, c.g, c.b)] = static_cast<std::uint8_t>(i);
  }
  // Rows are padded to 4 bytes: width 10 gives stride 12 and 2 zero bytes per row.
  const int stride = (width + 3) / 4 * 4;
  std::string dib;
  dib.reserve(40 + 1024 + static_cast<std::size_t>(stride) * height);
  le32(dib, 40);
  le32(dib, static_cast<std::uint32_t>(width));
  le32(dib, static_cast<std::uint32_t>(height));
  le16(dib, 1);
  le16(dib, 8);
  le32(dib, 0);  // no compression
  le32(dib, static_cast<std::uint32_t>(stride * height));
  le32(dib, 0);
  le32(dib, 0);
  le32(dib, 0);  // all 256 colours
  le32(dib, 0);
  // Palette entries are blue, green, red, then a zero byte, in the same index order as the lookup
  // map.
  for (int i = 0; i < 256; ++i) {
    Rgb c = i == 0 ? Rgb{0, 0, 0} : aciColor(i);
    dib += static_cast<char>(c.b);
    dib += static_cast<char>(c.g);
    dib += static_cast<char>(c.r);
    dib += '\0';
  }
  for (int y = height - 1; y >= 0; --y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      // Alpha is forced to 0xFF to match the opaque keys made by qRgb; a colour missing from the
      // palette becomes index 7.
      auto it = index.find(row[x] | 0xFF000000u);
      dib += static_cast<char>(it == index.end() ? 7 : it->second);
    }
    dib.append(static_cast<std::size_t>(stride - width), '\0');
  }
  return dib;
}

}  // namespace cadhost
