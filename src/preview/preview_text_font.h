#pragma once
// The font previews draw texts in: the face "Monotxt", which this process maps once to an
// installed monospaced font that also has Chinese glyphs ("WenQuanYi Micro Hei Mono", else
// "Noto Sans Mono CJK SC"), its narrow characters half as wide as its wide ones.
//
// Fonts exist only with a QGuiApplication; without one, previewTextFontAvailable() is
// false and texts are not drawn. Any thread once the application exists.

#include <QFont>

namespace preview {

inline constexpr const char* kPreviewTextFace = "Monotxt";

// Maps the face to its substitutes (once per process) and says whether fonts can be made.
bool previewTextFontAvailable();

// The face at a cell height (ascent plus descent) of `cellHeight` pixels whose narrow
// characters advance `averageWidth` pixels; `ascent` receives the pixels from the cell's
// top to the baseline. Sizes are derived from metrics taken once, not measured per text.
QFont previewTextFont(int cellHeight, int averageWidth, double& ascent);

}  // namespace preview
