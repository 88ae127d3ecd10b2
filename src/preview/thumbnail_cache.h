#pragma once
// ThumbnailCache: pictures rendered from drawings kept where the desktop keeps thumbnails,
// so a drawing is rendered once and file managers show the same picture. The layout is the
// desktop's: ROOT/normal (128 pixels) and ROOT/large (256 pixels), each entry named by the
// MD5 of the file's URI ("file:///..." percent-encoded) in hex plus ".png", a PNG carrying
// the texts "Thumb::URI" and "Thumb::MTime" (the file's modification time in seconds). ROOT
// is $XDG_CACHE_HOME/thumbnails, or ~/.cache/thumbnails.
//
// An entry counts only while its URI and time match the file: a changed file is never shown
// its old picture. A damaged entry reads as none and the next store replaces it. Entries are
// written atomically (a temporary file renamed over the entry) with mode 0600 in folders of
// mode 0700, so readers never see half a file.
//
// Holds only its root; any thread, any number of instances.

#include <QImage>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace preview {

enum class ThumbnailSize { Normal, Large };

// 128 or 256.
int thumbnailSide(ThumbnailSize size);

class ThumbnailCache {
 public:
  // The desktop's root from the environment; empty when neither variable gives one.
  static std::filesystem::path defaultRoot();

  explicit ThumbnailCache(std::filesystem::path root = defaultRoot()) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }

  // "file://" and the absolute path, percent-encoded as the desktop does.
  static std::string fileUri(const std::filesystem::path& file);
  // Where the entry of `file` lies (whether or not it exists).
  std::filesystem::path entryPath(const std::filesystem::path& file, ThumbnailSize size) const;

  // The cached picture of `file`, null when there is none, it is damaged, or it belongs to
  // another version of the file (or the file is gone).
  QImage find(const std::filesystem::path& file, ThumbnailSize size = ThumbnailSize::Large) const;

  // Keeps `picture` (scaled down to the size's side when larger) as the entry of `file` at
  // its current modification time. False when the file or the cache cannot be reached.
  bool store(const std::filesystem::path& file, const QImage& picture,
             ThumbnailSize size = ThumbnailSize::Large) const;

 private:
  std::filesystem::path root_;
};

// The file's modification time in whole seconds, nullopt when it cannot be read.
std::optional<std::int64_t> fileMTime(const std::filesystem::path& file);

}  // namespace preview
