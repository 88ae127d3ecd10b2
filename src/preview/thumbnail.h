#pragma once
// Thumbnails of the item list: a drawing's preview composed into the thumbnail, the slide
// thumbnail, the placeholder that names the release, and Make item thumbnail for one row.
//
// Every function answers a new RGB32 image of exactly width × height (or a null image when
// there is no picture); nothing is shared, so any thread may call them, but text drawing
// (the placeholder) needs a QGuiApplication to exist. Pixels are exact: nearest-neighbour
// stretching, no anti-aliasing.

#include <QImage>
#include <QRgb>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace preview {

// Thumbnail size and background as the item list keeps them (Image/Size, Image/BkColor).
struct ThumbnailStyle {
  int width = 180;
  int height = 150;
  // 0x00BBGGRR, as the settings file stores colours.
  std::uint32_t background = 0;
  friend bool operator==(const ThumbnailStyle&, const ThumbnailStyle&) = default;
};

// The largest thumbnail side made; a larger stored size is clamped to it.
inline constexpr int kMaxThumbnailSide = 4096;

// 0x00BBGGRR to an opaque QRgb, and back (alpha dropped).
QRgb colorRefToRgb(std::uint32_t colorRef);
std::uint32_t rgbToColorRef(QRgb rgb);

// The fixed frame colour, blue.
inline constexpr QRgb kFrameColour = 0xFF0000FFu;
// The release name of the placeholder, red.
inline constexpr QRgb kPlaceholderTextColour = 0xFFFF0000u;

// Stretches `source` onto all of `target` by dropping (or repeating) rows and columns,
// never blending. `target` must be RGB32; a null source leaves it unchanged.
void stretchNearest(const QImage& source, QImage& target);

// The recolouring that makes a white-background preview sit on `background`: pure white
// and the inverse of the background become the background, the background becomes its
// inverse. `image` must be RGB32.
void recolourForBackground(QImage& image, QRgb background);

// Draws the one-pixel frame around the whole image.
void drawFrame(QImage& image);

// Composes a preview into a thumbnail: scaled by the smaller of W / w and H / h, margins
// truncated, stretched, recoloured, placed on the background, framed. Null when the
// preview is null or the style has no area.
QImage composeThumbnail(const QImage& preview, const ThumbnailStyle& style);

// The slide thumbnail: background, the slide drawn into it, frame. Null when the slide
// cannot be read or drawn.
QImage slideThumbnail(const std::filesystem::path& slidePath, const ThumbnailStyle& style);
QImage slideThumbnailBytes(std::string_view slide, const ThumbnailStyle& style);

// The placeholder: background, `releaseName` in red centred on W / 2 with its top at H / 4
// in "Arial Narrow" (its metric-compatible stand-in) of height H / 2 and width W / 8, frame.
QImage placeholderThumbnail(std::string_view releaseName, const ThumbnailStyle& style);

// One row's picture outside the worker: a ".dwg" path gives its composed preview, else
// with `useSlides` its same-named slide; a ".sld" path gives the slide thumbnail; anything
// else, or no picture, gives a null image. Never shows a message.
QImage makeItemThumbnail(const std::filesystem::path& path, const ThumbnailStyle& style,
                         bool useSlides);

}  // namespace preview
