/*
 * Reads hatch pattern definitions in a line-family text format and cuts a pattern into pieces
 * inside boundary rings. parseHatchPatterns builds patterns from text; standardHatchPattern parses
 * the built-in text once and looks names up in it; hatchPatternPieces lays each family's parallel
 * lines across the rings' bounding box, keeps the spans between pairs of sorted crossings
 * (even-odd) and splits them into dashes. Families per pattern, dashes per family and output
 * pieces are all bounded.
 */
#include "cad/db/hatch_pattern.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "cad/db/hatch_patterns_text.h"
#include "cad/db/names.h"

namespace cadhost {
namespace {

constexpr double kDegree = kAcGePi / 180;
// Families and dashes per line a pattern may have (a bound on what a file can ask for).
constexpr std::size_t kMaxFamilies = 64;
constexpr std::size_t kMaxDashes = 32;

// Carriage returns are trimmed too, so text with CRLF line ends parses the same.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool parseNumber(std::string_view s, double& v) {
  s = trim(s);
  if (s.empty()) return false;
  std::string text(s);
  // A bare leading point gets a zero: ".5" becomes "0.5" and "-.5" becomes "-0.5"; a leading plus
  // is then dropped because from_chars does not accept one.
  if (text.front() == '.') text.insert(0, "0");
  else if (text.size() > 1 && (text[0] == '-' || text[0] == '+') && text[1] == '.') text.insert(1, "0");
  if (text.front() == '+') text.erase(0, 1);
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole field must be consumed and finite, so "1x" or "inf" is refused.
  return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(v);
}

bool parseFamily(std::string_view line, HatchLineFamily& f) {
  std::vector<double> values;
  while (!line.empty()) {
    const std::size_t comma = line.find(',');
    double v = 0;
    // An empty field, as in "1,,2", fails the whole line.
    if (!parseNumber(line.substr(0, comma), v)) return false;
    values.push_back(v);
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  // Fields are angle in degrees, origin x and y, shift along the line, spacing across it, then up
  // to 32 dashes. Example: "45, 0,0, 0,.125" is one continuous family at 45° with spacing 0.125.
  if (values.size() < 5 || values.size() > 5 + kMaxDashes) return false;
  f.angle = values[0] * kDegree;
  f.origin = {values[1], values[2]};
  f.shift = values[3];
  f.spacing = values[4];
  f.dashes.assign(values.begin() + 5, values.end());
  return true;
}

// Where the line through p along d crosses the rings, as distances along d, sorted.
void crossings(const std::vector<HatchRing>& rings, const AcGePoint2d& p, double dx, double dy,
               std::vector<double>& out) {
  out.clear();
  // (nx, ny) is d turned a quarter left; da and db are the signed distances of an edge's ends from
  // the line, ta and tb their positions along it.
  const double nx = -dy, ny = dx;
  for (const HatchRing& ring : rings) {
    const std::size_t n = ring.size();
    for (std::size_t i = 0; i < n; ++i) {
      const AcGePoint2d a = ring[i], b = ring[(i + 1) % n];
      const double da = (a.x - p.x) * nx + (a.y - p.y) * ny, db = (b.x - p.x) * nx + (b.y - p.y) * ny;
      // Half-open: a vertex on the line counts for one of its two edges only.
      if ((da > 0) == (db > 0)) continue;
      const double ta = (a.x - p.x) * dx + (a.y - p.y) * dy, tb = (b.x - p.x) * dx + (b.y - p.y) * dy;
      // Linear interpolation to the point where the signed distance reaches zero.
      out.push_back(ta + (tb - ta) * da / (da - db));
    }
  }
  // Once sorted, crossings pair up as entry and exit under the even-odd rule, holes included.
  std::sort(out.begin(), out.end());
}

}  // namespace

std::vector<HatchPattern> parseHatchPatterns(std::string_view text) {
  std::vector<HatchPattern> out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = trim(text.substr(0, end));
    // A last line without a newline is consumed whole.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Text after ';' is a comment.
    if (const std::size_t semicolon = line.find(';'); semicolon != std::string_view::npos)
      line = trim(line.substr(0, semicolon));
    if (line.empty()) continue;
    if (line.front() == '*') {
      HatchPattern p;
      // The name runs from after '*' up to the first comma: "*ANSI31, ANSI Iron" gives "ANSI31",
      // and the description is dropped.
      p.name = std::string(trim(line.substr(1, line.find(',') == std::string_view::npos ? std::string_view::npos
                                                                                      : line.find(',') - 1)));
      out.push_back(std::move(p));
      continue;
    }
    HatchLineFamily f;
    // Family lines before any header, past the 64th family, or that fail to parse are skipped
    // without error.
    if (!out.empty() && out.back().families.size() < kMaxFamilies && parseFamily(line, f))
      out.back().families.push_back(std::move(f));
  }
  return out;
}

const HatchPattern& standardHatchPattern(std::string_view name) {
  // Parsed once on first use; function-local static initialisation is thread-safe in C++11 and
  // later.
  static const std::vector<HatchPattern> patterns = parseHatchPatterns(kHatchPatternsText);
  for (const HatchPattern& p : patterns)
    if (sameName(p.name, std::string(name))) return p;
  // An unknown name falls back to ANSI31 from the table, then to a built-in single family if the
  // table lacks it; the reference always points into static storage.
  for (const HatchPattern& p : patterns)
    if (p.name == "ANSI31") return p;
  static const HatchPattern fallback{"ANSI31", {HatchLineFamily{45 * kDegree, {}, 0, 0.125, {}}}};
  return fallback;
}

std::vector<HatchPiece> hatchPatternPieces(const HatchPattern& pattern, double angle, double scale,
                                           const std::vector<HatchRing>& rings, std::size_t maxPieces) {
  std::vector<HatchPiece> out;
  // A bad scale or angle or a zero budget yields no pieces; so do non-finite ring points, a box
  // with no area, or a pattern without families.
  if (!(scale > 0) || !std::isfinite(scale) || !std::isfinite(angle) || maxPieces == 0) return out;
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  for (const HatchRing& ring : rings)
    for (const AcGePoint2d& p : ring) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) return out;
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  if (!(maxX > minX) || !(maxY > minY) || pattern.families.empty()) return out;
  const double ca = std::cos(angle), sa = std::sin(angle);
  // The budget is split evenly across families, at least one each: 20,000 pieces over two families
  // gives 10,000 per family.
  const std::size_t perFamily = std::max<std::size_t>(1, maxPieces / pattern.families.size());
  std::vector<double> ts;
  for (const HatchLineFamily& f : pattern.families) {
    const double theta = f.angle + angle;
    const double dx = std::cos(theta), dy = std::sin(theta), nx = -dy, ny = dx;
    // The family origin is turned by the hatch angle and scaled, and the family angle adds to the
    // hatch angle.
    const AcGePoint2d o{(f.origin.x * ca - f.origin.y * sa) * scale, (f.origin.x * sa + f.origin.y * ca) * scale};
    const double spacing = f.spacing * scale, shift = f.shift * scale;
    if (!(std::fabs(spacing) > 0) || !std::isfinite(spacing) || !std::isfinite(shift)) continue;
    // The lines that can cross the boundary's box: its corners' distances across the lines.
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    for (double x : {minX, maxX})
      for (double y : {minY, maxY}) {
        // d is a line index: line k lies k·spacing across from o, so the corners' indices bound
        // the lines that can meet the box. Example: spacing 0.125 and corner distances 0 to 1 give
        // lo = 0, hi = 8, first = 0 and count 9.
        const double d = ((x - o.x) * nx + (y - o.y) * ny) / spacing;
        lo = std::min(lo, d), hi = std::max(hi, d);
      }
    const double first = std::floor(lo), count = std::ceil(hi) - first + 1;
    if (!(count >= 1) || !std::isfinite(count)) continue;
    // Too many lines for a picture: every n-th is drawn.
    const double step = std::max(1.0, std::ceil(count / static_cast<double>(perFamily)));
    double patternLength = 0;
    for (double d : f.dashes) patternLength += std::fabs(d * scale);
    const std::size_t familyStart = out.size();
    for (double k = first; k <= first + count - 1 && out.size() - familyStart < perFamily; k += step) {
      // Line k's anchor is moved k·shift along the line and k·spacing across it, which staggers
      // the dash cycles from line to line.
      const AcGePoint2d p{o.x + dx * k * shift + nx * k * spacing, o.y + dy * k * shift + ny * k * spacing};
      crossings(rings, p, dx, dy, ts);
      for (std::size_t i = 0; i + 1 < ts.size() && out.size() - familyStart < perFamily; i += 2) {
        const double t0 = ts[i], t1 = ts[i + 1];
        auto at = [&](double t) { return AcGePoint2d{p.x + dx * t, p.y + dy * t}; };
        if (f.dashes.empty() || !(patternLength > 0)) {
          out.emplace_back(at(t0), at(t1));
          continue;
        }
        // Dashes run from the line's own origin; start with the cycle that holds t0.
        double t = std::floor(t0 / patternLength) * patternLength;
        // guard caps dash steps at four times the family budget, bounding the loop when tiny
        // dashes cover a long span.
        for (std::size_t guard = 0; t < t1 && out.size() - familyStart < perFamily && guard < 4 * perFamily;) {
          for (double d : f.dashes) {
            const double len = std::fabs(d * scale);
            const double a = t, b = t + len;
            // Positive dashes are drawn clipped to [t0, t1], negative ones are gaps, and a zero
            // dash is a dot whose two ends coincide.
            if (d >= 0 && b >= t0 && a <= t1) out.emplace_back(at(std::max(a, t0)), at(d == 0 ? std::max(a, t0) : std::min(b, t1)));
            t = b;
            ++guard;
          }
        }
      }
    }
  }
  // perFamily is at least one, so more families than maxPieces can exceed the budget; this trims
  // the result to it.
  if (out.size() > maxPieces) out.resize(maxPieces);
  return out;
}

}  // namespace cadhost
