#pragma once
// RowPictureSource: the picture of one row of a folder listing, as the thumbnail worker
// paints it: the drawing's composed preview, else (with the slide option) its same-named
// slide, else the placeholder with its release name. The folder is a plain folder or a
// package member path naming a folder inside a package; a package is opened once, for the
// life of the source.
//
// Owns its package; one thread at a time (several sources may work in parallel).

#include <QImage>
#include <cstdint>
#include <string>

#include "drawing/drawing_item.h"
#include "preview/package_source.h"
#include "preview/thumbnail.h"

namespace preview {

class RowPictureSource {
 public:
  // `options`: kOptionUseSlides selects the slide fallback. `packagePassword` is tried for
  // rows that carry no password of their own.
  RowPictureSource(const std::string& folder, const ThumbnailStyle& style, std::uint32_t options,
                   std::string packagePassword = {});

  // Never null for a valid style: the placeholder is the last resort.
  QImage picture(const dwg::DrawingItem& item);

 private:
  std::string folder_;
  ThumbnailStyle style_;
  bool useSlides_;
  std::string packagePassword_;
  bool inPackage_ = false;
  std::string innerFolder_;
  PackageSource package_;
};

}  // namespace preview
