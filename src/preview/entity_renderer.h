#pragma once
// One preview of a set of entities (the entities of a block definition, a selection): their
// extents fitted into a bitmap of a given size with a 5-pixel margin, each entity reduced to
// simple primitives, and those drawn on the background colour. Nothing is kept between
// previews; make one renderer per picture.
//
// build() reads the entities (see EntityReducer for where that may run); paint() draws the
// result into a QPainter on any thread (texts need a QGuiApplication). render() does both.

#include <QImage>
#include <QRgb>
#include <cstdint>
#include <vector>

#include "cad/acdb.h"
#include "preview/display_list.h"
#include "preview/preview_fit.h"

class QPainter;

namespace preview {

class EntityRenderer {
 public:
  void setBackgroundColour(QRgb colour) { background_ = colour | 0xFF000000u; }
  QRgb backgroundColour() const { return background_; }
  // Width in the low 16 bits, height in the high 16 bits.
  void setSize(std::uint32_t packedWidthHeight) { size_ = packedWidthHeight; }
  static std::uint32_t packSize(int width, int height) {
    return static_cast<std::uint32_t>(width & 0xFFFF) | static_cast<std::uint32_t>(height & 0xFFFF) << 16;
  }
  int width() const { return static_cast<int>(size_ & 0xFFFF); }
  int height() const { return static_cast<int>(size_ >> 16); }

  // Measures and reduces the entities (opened by the caller, who closes them afterwards;
  // null pointers are skipped). Replaces what an earlier build made.
  void build(const std::vector<const AcDbEntity*>& entities);
  // Fills the bitmap of the set size behind `painter` with the background and draws the
  // primitives built.
  void paint(QPainter& painter) const;

  // build() then paint().
  void render(const std::vector<const AcDbEntity*>& entities, QPainter& painter);
  // build() then paint() into a new RGB32 image of the set size (null for a size of 0).
  QImage render(const std::vector<const AcDbEntity*>& entities);

  const DisplayList& displayList() const { return list_; }
  const PreviewFit& fit() const { return fit_; }

 private:
  QRgb background_ = 0xFF000000u;
  std::uint32_t size_ = 0;
  DisplayList list_;
  PreviewFit fit_;
};

}  // namespace preview
