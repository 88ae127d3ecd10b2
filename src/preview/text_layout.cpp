#include "preview/text_layout.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "cad/ads.h"

namespace preview {

namespace {

struct ControlCode {
  std::string_view code;  // letters in lower case
  std::string_view replacement;
};

// In the order they are replaced.
constexpr std::array<ControlCode, 30> kControlCodes = {{
    {"%%150", "\u2160"}, {"%%151", "\u2161"}, {"%%152", "\u2162"}, {"%%153", "\u2163"},
    {"%%154", "\u2164"}, {"%%155", "\u2165"}, {"%%156", "\u2166"}, {"%%157", "\u2167"},
    {"%%158", "\u2168"}, {"%%159", "\u2169"},
    {"%%135", "L"},      {"%%136", "H"},      {"%%137", "C"},      {"%%138", "I"},
    {"%%p", "\u00B1"},   {"%%d", "o"},        {"%%146", "\u2264"}, {"%%147", "\u2265"},
    {"%%130", "\u0424"}, {"%%131", "\u0424"}, {"%%132", "\u0424"}, {"%%133", "\u0424"},
    {"%%134", "\u0424"},
    {"%%200", ""},       {"%%201", ""},       {"%%202", ""},       {"%%203", ""},
    {"%%204", ""},       {"%%205", ""},       {"%%c", ""},
}};

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool matchesAt(const std::string& text, std::size_t at, std::string_view code) {
  if (text.size() - at < code.size()) return false;
  for (std::size_t i = 0; i < code.size(); ++i)
    if (lowerAscii(text[at + i]) != code[i]) return false;
  return true;
}

void replaceAll(std::string& text, const ControlCode& cc) {
  std::string out;
  std::size_t from = 0;
  bool changed = false;
  for (std::size_t at = text.find('%'); at != std::string::npos;) {
    if (matchesAt(text, at, cc.code)) {
      out.append(text, from, at - from);
      out.append(cc.replacement);
      from = at + cc.code.size();
      changed = true;
      at = text.find('%', from);
    } else {
      at = text.find('%', at + 1);
    }
  }
  if (!changed) return;
  out.append(text, from, std::string::npos);
  text = std::move(out);
}

}  // namespace

std::string replaceControlCodes(std::string_view text) {
  std::string s(text);
  if (s.find("%%") == std::string::npos) return s;
  for (const ControlCode& cc : kControlCodes) replaceAll(s, cc);
  return s;
}

CharacterCount countCharacters(std::string_view utf8) {
  CharacterCount n;
  for (unsigned char c : utf8) {
    if (c < 0x80) ++n.narrow;
    else if (c >= 0xC0) ++n.wide;  // a lead byte; continuation bytes belong to it
  }
  return n;
}

TextPlacement placeText(const TextPrimitive& t, const PreviewFit& fit) {
  TextPlacement p;
  const std::string converted = replaceControlCodes(t.text);
  p.text = QString::fromUtf8(converted.data(), static_cast<qsizetype>(converted.size()));
  if (!fit.valid() || converted.empty() || !std::isfinite(t.height) || !std::isfinite(t.widthFactor) ||
      !std::isfinite(t.rotation) || t.height <= 0)
    return p;
  const double k = fit.scale();
  const double height = t.height * k;  // pixels
  // Bounded: a text far larger than any bitmap is not drawn rather than sized absurdly.
  if (height > 1e5) return p;
  const double character = std::trunc(std::max(t.widthFactor, 0.0) * height);
  const CharacterCount count = countCharacters(converted);
  const int cells = count.cells();
  p.cellHeight = static_cast<int>(1.5 * height);
  // In a font whose wide characters take two narrow cells, this makes the whole text
  // `character` pixels per character, as the estimate has it.
  p.averageWidth = cells > 0 ? static_cast<int>(character * (count.narrow + count.wide) / cells) : 0;
  p.angle = std::round(t.rotation * 1800 / 3.14159265358979323846) / 10;

  // In drawing units: the width the text will take, the text direction and its normal.
  const double width = static_cast<double>(p.averageWidth) * cells / k;
  const double dx = std::cos(t.rotation), dy = std::sin(t.rotation);
  const double nx = -dy, ny = dx;
  // The top-left corner lies one text height above the position.
  const ads_point position = {t.position.x, t.position.y, 0};
  ads_point corner;
  ads_polar(position, t.rotation + 3.14159265358979323846 / 2, t.height, corner);
  double x = corner[0], y = corner[1];
  double along = 0, across = 0;
  switch (t.horizontalMode) {
    case 1: along = width / 2; break;
    case 2: along = width; break;
    case 4: along = width / 2; across = t.verticalMode == 0 ? t.height / 2 : 0; break;
    default: break;
  }
  if (t.verticalMode == 2) across = t.height / 2;
  else if (t.verticalMode == 3) across = t.height;
  x -= dx * along + nx * across;
  y -= dy * along + ny * across;
  p.topLeft = fit.map(x, y);
  p.drawn = p.cellHeight >= 1 && p.averageWidth >= 1;
  return p;
}

}  // namespace preview
