/*
 * Builds the fixed-size RGB32 thumbnails of the item list from three sources: a drawing's own
 * preview bitmap, a slide drawn through a slide view, and a placeholder that names the release.
 * Every builder checks the style with validStyle and starts from a background-filled image. Each
 * one that answers a picture finishes with drawFrame, so the one-pixel frame always lies over
 * whatever was drawn. composeThumbnail repeats the nearest-neighbour column table of
 * stretchNearest and applies Recolour in the same pass. makeItemThumbnail picks the source by the
 * path's extension and falls back from a drawing's preview to its same-named slide.
 */
#include "preview/thumbnail.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cctype>
#include <string>

#include "drawing/drawing_file_reader.h"
#include "drawing/slide_view.h"
#include "os/file_read.h"

namespace preview {

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;

// Both sides must lie in 1..kMaxThumbnailSide; every builder tests this before allocating, so a
// zero, negative or oversized stored size gives a null image.
bool validStyle(const ThumbnailStyle& style) {
  return style.width > 0 && style.height > 0 && style.width <= kMaxThumbnailSide &&
         style.height <= kMaxThumbnailSide;
}

QImage backgroundImage(const ThumbnailStyle& style) {
  // The image is null when Qt cannot allocate it; callers test isNull and then answer a null
  // thumbnail.
  QImage image(style.width, style.height, QImage::Format_RGB32);
  if (!image.isNull()) image.fill(colorRefToRgb(style.background));
  return image;
}

std::string lowerExtension(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  // The cast to unsigned char keeps std::tolower defined for bytes above 127 in non-ASCII names;
  // ".DWG" and ".Sld" thus match the lower-case tests.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

}  // namespace

// Reorders the bytes of 0x00BBGGRR: 0x00FF8000 gives red 0x00, green 0x80 and blue 0xFF, and qRgb
// always makes the result opaque.
QRgb colorRefToRgb(std::uint32_t colorRef) {
  return qRgb(static_cast<int>(colorRef & 0xFFu), static_cast<int>((colorRef >> 8) & 0xFFu),
              static_cast<int>((colorRef >> 16) & 0xFFu));
}

// The inverse of colorRefToRgb; alpha is dropped, so the top byte of the result is always zero.
std::uint32_t rgbToColorRef(QRgb rgb) {
  return static_cast<std::uint32_t>(qRed(rgb)) | (static_cast<std::uint32_t>(qGreen(rgb)) << 8) |
         (static_cast<std::uint32_t>(qBlue(rgb)) << 16);
}

void stretchNearest(const QImage& sourceImage, QImage& target) {
  if (sourceImage.isNull() || target.isNull()) return;
  // Working on 32-bit rows directly keeps this a table lookup per pixel: the thumbnails of
  // a large folder are made by the thousand.
  const QImage source = sourceImage.format() == QImage::Format_RGB32
                            ? sourceImage
                            : sourceImage.convertToFormat(QImage::Format_RGB32);
  const int sw = source.width(), sh = source.height();
  const int dw = target.width(), dh = target.height();
  // Holds the source column for each target column, computed once for all rows; the 64-bit product
  // keeps x × sw from overflowing on wide images. With sw 300 and dw 150, target column 1 reads
  // source column 2.
  std::vector<int> columns(static_cast<std::size_t>(dw));
  for (int x = 0; x < dw; ++x)
    columns[static_cast<std::size_t>(x)] =
        static_cast<int>(static_cast<std::int64_t>(x) * sw / dw);
  for (int y = 0; y < dh; ++y) {
    // The same floor mapping for rows: because y < dh, sy stays below sh, so the scan line is
    // always in range.
    const int sy = static_cast<int>(static_cast<std::int64_t>(y) * sh / dh);
    const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
    auto* out = reinterpret_cast<QRgb*>(target.scanLine(y));
    for (int x = 0; x < dw; ++x) out[x] = in[columns[static_cast<std::size_t>(x)]];
  }
}

namespace {

// The recolouring of one pixel (see recolourForBackground); `active` is false on a white
// background, where pixels stay as they are.
struct Recolour {
  // bk is the background made opaque and inverse is its RGB complement, also opaque: black
  // 0xFF000000 gives an inverse of 0xFFFFFFFF.
  explicit Recolour(QRgb background)
      : bk(background | 0xFF000000u), inverse((~bk & 0x00FFFFFFu) | 0xFF000000u), active(bk != kWhite) {}
  QRgb operator()(QRgb pixel) const {
    if (!active) return pixel;
    // Alpha is forced before comparing, so a pixel that differs only in its top byte still
    // matches. On black, white pixels become black and black pixels white, while other colours
    // pass unchanged.
    const QRgb p = pixel | 0xFF000000u;
    if (p == kWhite || p == inverse) return bk;
    if (p == bk) return inverse;
    return pixel;
  }
  QRgb bk, inverse;
  bool active;
};

}  // namespace

void recolourForBackground(QImage& image, QRgb background) {
  // On a white background a white-background preview already sits right; the swap would
  // turn its black lines (the inverse of white) into the background and leave an empty
  // picture.
  const Recolour recolour(background);
  if (!recolour.active) return;
  const int w = image.width(), h = image.height();
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) row[x] = recolour(row[x]);
  }
}

void drawFrame(QImage& image) {
  const int w = image.width(), h = image.height();
  // Formats other than RGB32, and empty images, go through setPixel; the fast path writes the top
  // and bottom rows whole, then the first and last pixel of every row.
  if (w <= 0 || h <= 0 || image.format() != QImage::Format_RGB32) {
    for (int x = 0; x < w; ++x) {
      image.setPixel(x, 0, kFrameColour);
      image.setPixel(x, h - 1, kFrameColour);
    }
    for (int y = 0; y < h; ++y) {
      image.setPixel(0, y, kFrameColour);
      image.setPixel(w - 1, y, kFrameColour);
    }
    return;
  }
  std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(0)), w, kFrameColour);
  std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(h - 1)), w, kFrameColour);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    row[0] = kFrameColour;
    row[w - 1] = kFrameColour;
  }
}

QImage composeThumbnail(const QImage& preview, const ThumbnailStyle& style) {
  if (preview.isNull() || !validStyle(style)) return {};
  const int w = preview.width(), h = preview.height();
  // The picture keeps its aspect ratio: a 200×100 preview in 180×150 gives a scale of min(0.9,
  // 1.5) = 0.9, so marginX is 0 and marginY is (150 − 90) / 2 = 30.
  const double scale = std::min(static_cast<double>(style.width) / w,
                                static_cast<double>(style.height) / h);
  // Truncated margins, where the export rounds: the list has always placed its pictures so.
  const int marginX = static_cast<int>((style.width - w * scale) / 2);
  const int marginY = static_cast<int>((style.height - h * scale) / 2);
  // The inner area is derived from the truncated margins, not from the size times scale, so the
  // pixel lost by truncation goes to the picture: a style height of 151 gives marginY 30 and
  // innerH 91.
  const int innerW = style.width - 2 * marginX, innerH = style.height - 2 * marginY;
  QImage thumbnail = backgroundImage(style);
  if (thumbnail.isNull()) return {};
  if (innerW > 0 && innerH > 0) {
    // Stretched, recoloured and placed in one pass: thumbnails are made by the thousand.
    const QImage source =
        preview.format() == QImage::Format_RGB32 ? preview : preview.convertToFormat(QImage::Format_RGB32);
    if (source.isNull()) return {};
    // The recolour uses the style's background, so on a white background the preview pixels are
    // copied unchanged.
    const Recolour recolour(colorRefToRgb(style.background));
    std::vector<int> columns(static_cast<std::size_t>(innerW));
    for (int x = 0; x < innerW; ++x)
      columns[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<std::int64_t>(x) * w / innerW);
    for (int y = 0; y < innerH; ++y) {
      const int sy = static_cast<int>(static_cast<std::int64_t>(y) * h / innerH);
      const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(sy));
      // Writes are offset by the margins, so the margin pixels keep the background fill.
      auto* out = reinterpret_cast<QRgb*>(thumbnail.scanLine(y + marginY)) + marginX;
      for (int x = 0; x < innerW; ++x) out[x] = recolour(in[columns[static_cast<std::size_t>(x)]]);
    }
  }
  // Because it is drawn last, the frame overwrites the outermost pixels of a picture that fills
  // the whole thumbnail.
  drawFrame(thumbnail);
  return thumbnail;
}

QImage slideThumbnailBytes(std::string_view slide, const ThumbnailStyle& style) {
  if (!validStyle(style)) return {};
  QImage thumbnail = backgroundImage(style);
  if (thumbnail.isNull()) return {};
  // The same mapping as Draw slide (isotropic, a 297 by 210 target height), but a slide
  // whose header or extents do not serve gives no picture rather than an empty frame.
  dwg::SlideView view;
  view.setMappingMode(dwg::SlideView::kIsotropic);
  // The target height is W × 210 / 297 in 64-bit arithmetic, truncated: a width of 180 gives 127.
  view.setTarget(0, 0, style.width,
                 static_cast<int>(static_cast<long long>(style.width) * 210 / 297));
  // A failing fit, an unset mapping or a failed draw each give a null image rather than a framed
  // background.
  if (!view.fit(slide) || !view.hasMapping()) return {};
  if (!view.draw(slide, thumbnail)) return {};
  drawFrame(thumbnail);
  return thumbnail;
}

QImage slideThumbnail(const std::filesystem::path& slidePath, const ThumbnailStyle& style) {
  if (!validStyle(style)) return {};
  // The read is bounded by kMaxSlideBytes; any status other than Ok gives a null image.
  const os::FileContent content = os::readFileBounded(slidePath, dwg::kMaxSlideBytes);
  if (content.status != os::FileReadStatus::Ok) return {};
  return slideThumbnailBytes(content.bytes, style);
}

QImage placeholderThumbnail(std::string_view releaseName, const ThumbnailStyle& style) {
  if (!validStyle(style)) return {};
  QImage thumbnail = backgroundImage(style);
  if (thumbnail.isNull()) return {};
  // Sets a text cell of H / 2 and an average character width of W / 8, each at least 1 pixel:
  // 180×150 gives 75 and 22.
  const int cellHeight = std::max(1, style.height / 2);
  const int averageWidth = std::max(1, style.width / 8);

  QFont font;
  font.setFamilies({QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow"),
                    QStringLiteral("WenQuanYi Micro Hei")});
  font.setWeight(QFont::Normal);
  font.setStyleStrategy(QFont::NoAntialias);
  font.setHintingPreference(QFont::PreferFullHinting);
  font.setPixelSize(cellHeight);
  // The platform font asked for a cell height and an average width; Qt sizes the em, so
  // measure once and correct both.
  {
    const QFontMetrics m(font);
    // Rescales so the measured height matches the cell: a measured 86 for a cell of 75 gives a
    // pixel size of 75 × 75 / 86 = 65.
    if (m.height() > 0 && m.height() != cellHeight)
      font.setPixelSize(std::max(1, cellHeight * cellHeight / m.height()));
    const QFontMetrics sized(font);
    if (sized.averageCharWidth() > 0) {
      // Stretch is a percentage of the normal width, clamped to Qt's range of 1..4000; a measured
      // average of 11 against the wanted 22 gives 200.
      const int stretch = averageWidth * 100 / sized.averageCharWidth();
      font.setStretch(std::clamp(stretch, 1, 4000));
    }
  }
  QPainter painter(&thumbnail);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setFont(font);
  painter.setPen(QColor::fromRgb(kPlaceholderTextColour));
  const QString text = QString::fromUtf8(releaseName.data(), static_cast<qsizetype>(releaseName.size()));
  const QFontMetrics metrics(font);
  const int textWidth = metrics.horizontalAdvance(text);
  // Centres the text horizontally on W / 2 and sets the baseline one ascent below H / 4, so the
  // text's top lies at H / 4.
  painter.drawText(style.width / 2 - textWidth / 2, style.height / 4 + metrics.ascent(), text);
  // The painter is ended before drawFrame writes into the same image.
  painter.end();
  drawFrame(thumbnail);
  return thumbnail;
}

QImage makeItemThumbnail(const std::filesystem::path& path, const ThumbnailStyle& style,
                         bool useSlides) {
  // The extension is compared lower-cased, so only ".sld" and ".dwg", written in any case, can
  // reach a picture.
  const std::string ext = lowerExtension(path);
  if (ext == ".sld") return slideThumbnail(path, style);
  if (ext != ".dwg") return {};
  dwg::DrawingFileReader reader(dwg::DrawingMessages::silent());
  // A nonzero result from open is taken as an opened file; a null composed preview falls through
  // to the slide fallback.
  if (reader.open(path, dwg::OpenMode::ReadDenyWrite) != 0) {
    QImage picture = composeThumbnail(reader.previewBitmap(), style);
    if (!picture.isNull()) return picture;
  }
  if (!useSlides) return {};
  // The slide name is derived from the drawing's path; an empty name gives a null image without
  // any read.
  const std::string slide = dwg::DrawingFileReader::slideName(path.string());
  return slide.empty() ? QImage() : slideThumbnail(slide, style);
}

}  // namespace preview
