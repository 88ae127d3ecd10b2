#pragma once
// RowPictureSource: the picture of one row of a folder listing, as the thumbnail worker
// paints it: the drawing's composed preview, else (with the slide option) its same-named
// slide, else a picture rendered from its geometry (taken from the thumbnail cache when it
// holds one for this version of the file, else rendered and stored there), else the
// placeholder with its release name. With RenderMode::Always the rendered picture comes
// first; with Never nothing is rendered. The folder is a plain folder or a package member
// path naming a folder inside a package; a package is opened once, for the life of the
// source. Package members without a picture are drawn from a temporary copy, never cached.
//
// Owns its package; one thread at a time (several sources may work in parallel).

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "drawing/drawing_item.h"
#include "preview/package_source.h"
#include "preview/rendered_picture.h"
#include "preview/thumbnail.h"
#include "preview/thumbnail_cache.h"

namespace preview {

struct RenderOptions {
  RenderMode mode = RenderMode::Missing;
  // Rendered pictures are kept in, and taken from, the cache under this root (the desktop's
  // when empty) unless `useCache` is false.
  bool useCache = true;
  std::filesystem::path cacheRoot;
};

class RowPictureSource {
 public:
  // `options`: kOptionUseSlides selects the slide fallback. `packagePassword` is tried for
  // rows that carry no password of their own.
  RowPictureSource(const std::string& folder, const ThumbnailStyle& style, std::uint32_t options,
                   std::string packagePassword = {}, RenderOptions render = {});

  // Never null for a valid style: the placeholder is the last resort.
  QImage picture(const dwg::DrawingItem& item);

  // Whether the last picture was drawn from the geometry (rendered now or from the cache).
  bool lastRendered() const { return lastRendered_; }
  // Drawings rendered and cache entries used so far.
  int renders() const { return renders_; }
  int cacheHits() const { return cacheHits_; }

 private:
  // The rendered picture of a drawing file composed into a thumbnail, null when it cannot be
  // read.
  QImage renderedThumbnail(const std::filesystem::path& path);
  // The same for a package member's bytes (never cached).
  QImage renderedMember(std::string_view bytes);

  std::string folder_;
  ThumbnailStyle style_;
  bool useSlides_;
  std::string packagePassword_;
  RenderOptions render_;
  ThumbnailCache cache_;
  bool inPackage_ = false;
  std::string innerFolder_;
  PackageSource package_;
  bool lastRendered_ = false;
  int renders_ = 0;
  int cacheHits_ = 0;
};

}  // namespace preview
