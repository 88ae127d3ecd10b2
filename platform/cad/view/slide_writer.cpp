/*
 * Encodes strokes as a slide: a fixed header, then records of 16-bit little-endian words in slide
 * dots, ending with 0xFC00. Points go through the view to pixels and y is flipped. Lines are
 * clipped to the screen, and polygon vertices are clamped into it.
 */
#include "cad/view/slide_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cadhost {
namespace {

// The explicit length keeps the final NUL byte.
constexpr std::string_view kSignature{"AutoCAD Slide\r\n\x1a\0", 17};
constexpr int kMaxDot = 32767;

void word(std::string& out, int v) {
  // Negative values go out in two's complement, so -1 is written as 0xFF, 0xFF.
  const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
  out += static_cast<char>(u & 0xFF);
  out += static_cast<char>(u >> 8);
}

struct P {
  double x, y;
};

// Liang-Barsky: the part of a-b inside [0, w] × [0, h], if any.
bool clip(P& a, P& b, double w, double h) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x, w - a.x, a.y, h - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    // For a = (-10,5), b = (10,5) in a 100 × 100 box, the left edge gives t0 = 0.5 and t1 stays 1,
    // so a becomes (0,5).
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // Both ends come from the unclipped start, so `a` is copied before it changes.
  const P a0 = a;
  a = {a0.x + t0 * dx, a0.y + t0 * dy};
  b = {a0.x + t1 * dx, a0.y + t1 * dy};
  return true;
}

int dot(double v, int max) { return std::clamp(static_cast<int>(std::lround(v)), 0, max); }

}  // namespace

std::string makeSlide(const std::vector<Stroke>& strokes, const ViewTransform& view) {
  // w and h are the last dot in each direction, 0 to 32767, so a coordinate word stays below
  // 0x8000 and never reads as a 0xFC00, 0xFD00 or 0xFF00 record.
  const int w = std::clamp(view.width, 1, kMaxDot + 1) - 1, h = std::clamp(view.height, 1, kMaxDot + 1) - 1;
  std::string out(kSignature);
  out += 'V';  // type
  out += '\x02';  // level
  word(out, w);
  word(out, h);
  // Width over height times 10^7: 799 by 599 gives 13338898, written low byte first.
  const auto aspect = static_cast<std::uint32_t>(std::lround((w > 0 && h > 0 ? double(w) / h : 1.0) * 1e7));
  for (int i = 0; i < 4; ++i) out += static_cast<char>(aspect >> (8 * i) & 0xFF);
  word(out, 2);       // hardware fill
  word(out, 0x1234);  // byte-order test number
  // Pixels have y downwards; slides count upwards from the bottom row.
  auto toSlide = [&](const AcGePoint3d& p) {
    QPointF px = view.toPixel(p);
    return P{px.x(), h - px.y()};
  };
  int color = -1;
  for (const Stroke& s : strokes) {
    if (s.points.empty()) continue;
    // A colour record is written only when the colour changes.
    if (s.color != color) {
      color = s.color;
      word(out, 0xFF00 | (color & 0xFF));
    }
    // A filled polygon opens with its vertex count, at most 32767, and ends with a 0, -1 record;
    // its vertices are clamped, not clipped.
    if (s.filled && s.points.size() >= 3) {
      const int n = static_cast<int>(std::min<std::size_t>(s.points.size(), kMaxDot));
      word(out, 0xFD00);
      word(out, n);
      word(out, -1);
      for (int i = 0; i < n; ++i) {
        P v = toSlide(s.points[i]);
        word(out, 0xFD00);
        word(out, dot(v.x, w));
        word(out, dot(v.y, h));
      }
      word(out, 0xFD00);
      word(out, 0);
      word(out, -1);
      continue;
    }
    const std::size_t n = s.points.size();
    // A single point is written as a segment from itself to itself.
    const std::size_t segments = n == 1 ? 1 : (s.closed ? n : n - 1);
    for (std::size_t i = 0; i < segments; ++i) {
      P a = toSlide(s.points[i]), b = toSlide(s.points[n == 1 ? 0 : (i + 1) % n]);
      if (!clip(a, b, w, h)) continue;
      word(out, dot(a.x, w));
      word(out, dot(a.y, h));
      word(out, dot(b.x, w));
      word(out, dot(b.y, h));
    }
  }
  word(out, 0xFC00);
  return out;
}

}  // namespace cadhost
