#pragma once
// Where and how a preview draws a text: its control codes replaced, its top-left corner
// placed by its alignment, and the font cell it is drawn in. Widths are estimated from the
// number of characters (a wide character counts double), never measured, so that a whole
// set of previews lays out texts without asking the font.
//
// Pure; any thread.

#include <QPoint>
#include <QString>
#include <string>
#include <string_view>

#include "preview/display_list.h"
#include "preview/preview_fit.h"

namespace preview {

// The text with every control code replaced, table order: "%%150" to "%%159" the Roman
// numerals Ⅰ to Ⅹ, "%%135" to "%%138" the letters L, H, C and I, "%%p" ±, "%%d" o,
// "%%146" ≤, "%%147" ≥, "%%130" to "%%134" Ф, and "%%200" to "%%205" and "%%c" removed.
// Letters of a code match in either case. UTF-8 in and out.
std::string replaceControlCodes(std::string_view text);

// Characters of a UTF-8 text: narrow ones (ASCII) and wide ones (everything else, which
// takes two cells, as double-byte characters do).
struct CharacterCount {
  int narrow = 0;
  int wide = 0;
  int cells() const { return narrow + 2 * wide; }
};
CharacterCount countCharacters(std::string_view utf8);

struct TextPlacement {
  QString text;           // control codes replaced
  QPoint topLeft;         // pixel of the top-left corner of the text's first cell
  int cellHeight = 0;     // font cell height, pixels
  int averageWidth = 0;   // width of a narrow character, pixels (a wide one takes two)
  double angle = 0;       // degrees counter-clockwise, in tenths
  bool drawn = false;     // false for an empty text, or one smaller than a pixel
};

// Lays a text primitive out on the bitmap of `fit`. Centred (1, and middle 4) and right
// (2) texts end up centred on, or ending at, their position along the text direction;
// vertical middle (2, and horizontal middle 4) and top (3) bring the text's middle or top
// to the position. Other modes start the text at its position.
TextPlacement placeText(const TextPrimitive& text, const PreviewFit& fit);

}  // namespace preview
