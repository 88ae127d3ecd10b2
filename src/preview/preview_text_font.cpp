/*
 * Builds the preview text font from ratios measured once. faceMetrics() registers the face's
 * substitutes and measures the face at a 200-pixel probe size, keeping per-pixel ratios.
 * previewTextFont() scales those ratios to a requested cell height and narrow-character width,
 * stretching the font horizontally to match. previewTextFontAvailable() returns false without a
 * QGuiApplication and otherwise forces the one-time measurement up front.
 */
#include "preview/preview_text_font.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <mutex>

namespace preview {

namespace {

// Cell height, ascent and the advance of a narrow character, per pixel of font size.
struct FaceMetrics {
  // Fallback ratios, kept when the probe reports no usable metrics.
  double cell = 1.2, ascent = 1.0, advance = 0.5;
};

constexpr int kProbeSize = 200;

QFont baseFont() {
  QFont font(QString::fromLatin1(kPreviewTextFace));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setWeight(QFont::Thin);
  font.setItalic(false);
  font.setUnderline(false);
  font.setStrikeOut(false);
  // Exact pixels, as the rest of the preview is drawn.
  font.setStyleStrategy(QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

const FaceMetrics& faceMetrics() {
  static FaceMetrics metrics;
  static std::once_flag once;
  std::call_once(once, [] {
    QFont::insertSubstitutions(QString::fromLatin1(kPreviewTextFace),
                               {QStringLiteral("WenQuanYi Micro Hei Mono"), QStringLiteral("Noto Sans Mono CJK SC"),
                                QStringLiteral("DejaVu Sans Mono")});
    QFont font = baseFont();
    font.setPixelSize(kProbeSize);
    const QFontMetricsF m(font);
    // If any metric comes back zero the defaults stay, so the later division by cell never divides
    // by zero.
    if (m.height() > 0 && m.ascent() > 0 && m.horizontalAdvance(QLatin1Char('0')) > 0) {
      metrics.cell = m.height() / kProbeSize;
      metrics.ascent = m.ascent() / kProbeSize;
      metrics.advance = m.horizontalAdvance(QLatin1Char('0')) / kProbeSize;
    }
  });
  return metrics;
}

}  // namespace

bool previewTextFontAvailable() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
  faceMetrics();
  return true;
}

QFont previewTextFont(int cellHeight, int averageWidth, double& ascent) {
  const FaceMetrics& m = faceMetrics();
  QFont font = baseFont();
  // Example with the default ratios: a 24-pixel cell gives pixel size 20 and a natural narrow
  // advance of 10 pixels. An averageWidth of 12 then gives stretch 120, and the stretch is kept
  // between 1 and 4000.
  const int pixelSize = std::max(1, static_cast<int>(std::lround(cellHeight / m.cell)));
  font.setPixelSize(pixelSize);
  const double natural = m.advance * pixelSize;
  if (natural > 0 && averageWidth > 0)
    font.setStretch(std::clamp(static_cast<int>(std::lround(averageWidth * 100.0 / natural)), 1, 4000));
  ascent = m.ascent * pixelSize;
  return font;
}

}  // namespace preview
