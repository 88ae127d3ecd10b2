#pragma once
// SlideView: maps slide coordinates to pixels and draws a slide into an image; and Draw
// slide, the entry point of the thumbnails.
//
// The view reads the slide twice: an extents pass that fits the slide (with the origin and
// margins of 7.5 %) into the target rectangle, and a drawing pass with 1-pixel solid lines,
// no anti-aliasing, the end pixel of each line left out. Extents of zero width or height
// give no mapping, and nothing is drawn. The image is borrowed for the duration of a call.
// One thread at a time.

#include <QImage>
#include <QPoint>
#include <QRgb>
#include <filesystem>
#include <string_view>

#include "drawing/drawing_messages.h"
#include "drawing/slide_records.h"

namespace dwg {

class SlideView {
 public:
  enum MappingMode { kIsotropic = 7, kAnisotropic = 8 };

  struct Extents {
    double minX = 1e10, maxY = -1e10, maxX = -1e10, minY = 1e10;
  };

  SlideView();

  // Target centre from the rectangle's middle (integer division), corner from its right
  // and bottom; recomputes the mapping.
  void setTarget(int left, int top, int right, int bottom);
  void setMappingMode(MappingMode mode);
  void setWorld(SlidePoint centre, SlidePoint corner);

  // Whether the world has a non-zero width and height, so that points map to pixels.
  bool hasMapping() const { return valid_; }
  QPoint toPixel(SlidePoint p) const;
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  QPoint pixelOffset() const { return offset_; }

  // The extents pass over slide bytes: extents with the origin, widened by the margins; sets
  // the world. False when the header does not match.
  bool fit(std::string_view slide);
  const Extents& extents() const { return extents_; }
  // The drawing pass into `image`. Draws nothing without a mapping or a matching header.
  bool draw(std::string_view slide, QImage& image) const;

 private:
  void recompute();

  double scaleX_ = 0, scaleY_ = 0;
  QPoint offset_;
  QPoint targetCentre_{0, 0};
  QPoint targetCorner_{297, 210};
  SlidePoint worldCentre_{0, 210};
  SlidePoint worldCorner_{297, 0};
  MappingMode mode_ = kAnisotropic;
  double uniform_ = 0;
  bool valid_ = false;
  Extents extents_;
};

// The largest slide file read, in bytes.
inline constexpr std::size_t kMaxSlideBytes = 64 * 1024 * 1024;

// Draws the slide at `path` into `image` (already filled with the background), fitted into
// the image's width and a height of width × 210 / 297. False when the file does not exist.
// A file that cannot be read shows "Fails to open the slide file!" through `messages`.
bool drawSlide(const std::filesystem::path& path, QImage& image, const DrawingMessages& messages = {});
// The same over slide bytes held in memory (a slide inside a package).
void drawSlideBytes(std::string_view slide, QImage& image);

}  // namespace dwg
