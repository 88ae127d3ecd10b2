/*
 * Chooses each row's thumbnail from a fixed fallback chain: embedded preview, then slide, then a
 * picture rendered from the geometry, then a placeholder. The constructor resolves the folder; a
 * package member path opens the package once and normalises the inner folder. Files on disk are
 * rendered through renderedThumbnail(), which consults and fills the cache. Package members are
 * rendered through renderedMember(), which goes via a temporary file. lastRendered_ and the two
 * counters record what happened.
 */
#include "preview/row_picture_source.h"

#include <unistd.h>

#include <cerrno>

#include "drawing/drawing_file_reader.h"
#include "os/temporary_file.h"
#include "packages/member_path.h"
#include "preview/thumbnail_worker.h"

namespace preview {

namespace {

std::string joinFolder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // A separator is added only when the folder lacks one; an empty folder leaves the name as it is.
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  path += name;
  return path;
}

}  // namespace

// render_ is declared before cache_, so it is already set when cache_'s initialiser reads it. With
// useCache off the cache gets an empty root; an empty cacheRoot falls back to
// ThumbnailCache::defaultRoot().
RowPictureSource::RowPictureSource(const std::string& folder, const ThumbnailStyle& style,
                                   std::uint32_t options, std::string packagePassword, RenderOptions render)
    : folder_(folder),
      style_(style),
      useSlides_((options & kOptionUseSlides) != 0),
      packagePassword_(std::move(packagePassword)),
      render_(std::move(render)),
      cache_(!render_.useCache ? std::filesystem::path()
             : render_.cacheRoot.empty() ? ThumbnailCache::defaultRoot()
                                         : render_.cacheRoot) {
  if (auto member = parseMemberPath(folder)) {
    inPackage_ = true;
    innerFolder_ = member->entry;
    // Example: an entry of /parts becomes parts\, so innerFolder_ plus a file name gives the
    // member's name.
    while (!innerFolder_.empty() && (innerFolder_.front() == '\\' || innerFolder_.front() == '/'))
      innerFolder_.erase(0, 1);
    if (!innerFolder_.empty() && innerFolder_.back() != '\\' && innerFolder_.back() != '/')
      innerFolder_ += '\\';
    // A package that cannot be opened leaves every row without a drawing: placeholders.
    package_.open(member->archive);
  }
}

QImage RowPictureSource::renderedThumbnail(const std::filesystem::path& path) {
  QImage picture = cache_.find(path);
  if (!picture.isNull()) {
    ++cacheHits_;
  } else {
    picture = renderDrawingPicture(path);
    if (picture.isNull()) return {};
    ++renders_;
    cache_.store(path, picture);
  }
  QImage thumbnail = composeThumbnail(picture, style_);
  // Only the rendered paths set lastRendered_; picture() resets it to false before each row.
  lastRendered_ = !thumbnail.isNull();
  return thumbnail;
}

QImage RowPictureSource::renderedMember(std::string_view bytes) {
  // The host reads files: the member goes to a temporary file of its own, removed at once.
  // Members have no file of their own to key a cache entry by, so they are drawn each time.
  os::TemporaryFile temp;
  std::error_code ec;
  if (!temp.create(std::filesystem::temp_directory_path(ec), "dv-member-")) return {};
  // write() may take only part of the bytes. The loop retries after a signal and gives up on any
  // other error or on a zero-byte write.
  while (!bytes.empty()) {
    const ssize_t n = ::write(temp.fd(), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return {};
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  const QImage picture = renderDrawingPicture(temp.path());
  if (picture.isNull()) return {};
  ++renders_;
  QImage thumbnail = composeThumbnail(picture, style_);
  lastRendered_ = !thumbnail.isNull();
  return thumbnail;
}

QImage RowPictureSource::picture(const dwg::DrawingItem& item) {
  lastRendered_ = false;
  // Declared before the reader, which may point into it, so it outlives the reader.
  std::optional<std::string> bytes;
  dwg::DrawingFileReader reader(dwg::DrawingMessages::silent());
  if (inPackage_) {
    const std::string entry = innerFolder_ + item.fileName;
    // A row's own password takes precedence over the source's.
    const std::string& password = item.packagePassword.empty() ? packagePassword_ : item.packagePassword;
    bytes = package_.read(entry, password);
    if (bytes) reader.openMemory(*bytes);
    if (QImage p = composeThumbnail(reader.previewBitmap(), style_); !p.isNull()) return p;
    if (useSlides_) {
      const std::string slideEntry = dwg::DrawingFileReader::slideName(entry);
      if (!slideEntry.empty()) {
        if (auto slide = package_.read(slideEntry, password)) {
          if (QImage p = slideThumbnailBytes(*slide, style_); !p.isNull()) return p;
        }
      }
    }
    const std::string release(reader.releaseName());
    // Rendering needs the member's bytes as well as a release stamp or DXF.
    const bool drawing = bytes && (reader.versionNumber() != 0 || reader.isDxf());
    // The release name is taken before detaching, and the bytes then go on to renderedMember().
    reader.detach();
    if (drawing && render_.mode != RenderMode::Never) {
      if (QImage p = renderedMember(*bytes); !p.isNull()) return p;
    }
    return placeholderThumbnail(release, style_);
  }
  const std::string path = joinFolder(folder_, item.fileName);
  reader.open(path, dwg::OpenMode::ReadDenyWrite);
  // Only what reads as a drawing (a release stamp, or DXF) is handed to the host's reader.
  const bool drawing = reader.versionNumber() != 0 || reader.isDxf();
  // Always renders before the embedded preview. Missing renders only after both the preview and
  // the slide are absent. Never renders in neither place.
  if (drawing && render_.mode == RenderMode::Always) {
    if (QImage p = renderedThumbnail(path); !p.isNull()) return p;
  }
  if (QImage p = composeThumbnail(reader.previewBitmap(), style_); !p.isNull()) return p;
  if (useSlides_) {
    const std::string slide = dwg::DrawingFileReader::slideName(path);
    if (!slide.empty()) {
      if (QImage p = slideThumbnail(slide, style_); !p.isNull()) return p;
    }
  }
  const std::string release(reader.releaseName());
  // The release name is copied out before the reader closes.
  reader.close();
  if (drawing && render_.mode == RenderMode::Missing) {
    if (QImage p = renderedThumbnail(path); !p.isNull()) return p;
  }
  return placeholderThumbnail(release, style_);
}

}  // namespace preview
