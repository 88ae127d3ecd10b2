#include "preview/thumbnail_cache.h"

#include <QBuffer>
#include <QByteArray>
#include <QCryptographicHash>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QUrl>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "os/temporary_file.h"

namespace fs = std::filesystem;

namespace preview {

namespace {

constexpr const char* kUriKey = "Thumb::URI";
constexpr const char* kMTimeKey = "Thumb::MTime";
// A cache entry larger than this is no thumbnail.
constexpr qint64 kMaxEntryBytes = 4 * 1024 * 1024;

fs::path absoluteOf(const fs::path& file) {
  std::error_code ec;
  fs::path p = fs::absolute(file, ec);
  return ec ? file : p.lexically_normal();
}

// A picture of at most 256 colours as an indexed image: a quarter of the bytes to inflate
// each time the entry is read (drawings are mostly ground and a few line colours).
QImage indexedIfFew(const QImage& rgb) {
  QVector<QRgb> table;
  QHash<QRgb, int> index;
  QImage out(rgb.size(), QImage::Format_Indexed8);
  if (out.isNull()) return rgb;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    uchar* dst = out.scanLine(y);
    for (int x = 0; x < rgb.width(); ++x) {
      auto it = index.constFind(in[x]);
      if (it == index.constEnd()) {
        if (table.size() == 256) return rgb;
        it = index.insert(in[x], static_cast<int>(table.size()));
        table.append(in[x]);
      }
      dst[x] = static_cast<uchar>(*it);
    }
  }
  out.setColorTable(table);
  return out;
}

}  // namespace

int thumbnailSide(ThumbnailSize size) { return size == ThumbnailSize::Normal ? 128 : 256; }

fs::path ThumbnailCache::defaultRoot() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') return fs::path(xdg) / "thumbnails";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "thumbnails";
  return {};
}

std::string ThumbnailCache::fileUri(const fs::path& file) {
  return QUrl::fromLocalFile(QString::fromStdString(absoluteOf(file).string())).toEncoded().toStdString();
}

fs::path ThumbnailCache::entryPath(const fs::path& file, ThumbnailSize size) const {
  const QByteArray md5 = QCryptographicHash::hash(QByteArray::fromStdString(fileUri(file)), QCryptographicHash::Md5).toHex();
  return root_ / (size == ThumbnailSize::Normal ? "normal" : "large") / (md5.toStdString() + ".png");
}

std::optional<std::int64_t> fileMTime(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::int64_t>(st.st_mtim.tv_sec);
}

QImage ThumbnailCache::find(const fs::path& file, ThumbnailSize size) const {
  if (root_.empty()) return {};
  const auto mtime = fileMTime(file);
  if (!mtime) return {};
  const fs::path entry = entryPath(file, size);
  std::error_code ec;
  const auto bytes = fs::file_size(entry, ec);
  if (ec || bytes == 0 || bytes > static_cast<std::uintmax_t>(kMaxEntryBytes)) return {};
  QImageReader reader(QString::fromStdString(entry.string()), "png");
  reader.setAutoTransform(false);
  const QSize sz = reader.size();
  const int side = thumbnailSide(size);
  if (!sz.isValid() || sz.width() > side || sz.height() > side) return {};
  // The reader's own text() splits keys at their first ":", which "Thumb::URI" has: the
  // image's texts keep the keys whole.
  QImage image = reader.read();
  if (image.isNull()) return {};
  if (image.text(kUriKey).toStdString() != fileUri(file)) return {};
  bool ok = false;
  const qlonglong cached = image.text(kMTimeKey).toLongLong(&ok);
  if (!ok || cached != *mtime) return {};
  return image.convertToFormat(QImage::Format_RGB32);
}

bool ThumbnailCache::store(const fs::path& file, const QImage& picture, ThumbnailSize size) const {
  if (root_.empty() || picture.isNull()) return false;
  const auto mtime = fileMTime(file);
  if (!mtime) return false;
  const int side = thumbnailSide(size);
  QImage image = picture.width() > side || picture.height() > side
                     ? picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                     : picture;
  image = indexedIfFew(image.convertToFormat(QImage::Format_RGB32));
  image.setText(kUriKey, QString::fromStdString(fileUri(file)));
  image.setText(kMTimeKey, QString::number(*mtime));
  image.setText("Software", "drawvault");
  QByteArray png;
  {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) return false;
  }
  const fs::path entry = entryPath(file, size);
  std::error_code ec;
  fs::create_directories(entry.parent_path(), ec);
  if (ec) return false;
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::replace, ec);
  fs::permissions(entry.parent_path(), fs::perms::owner_all, fs::perm_options::replace, ec);
  // A cache that can be made again: written beside and renamed, so no reader sees half an
  // entry, but not flushed to disk, and the old entry unlinked first (renaming over a file
  // makes the file system write the new one out at once).
  os::TemporaryFile temp;
  if (!temp.create(entry.parent_path(), "." + entry.filename().string() + ".~")) return false;
  if (::fchmod(temp.fd(), 0600) != 0) return false;
  const char* data = png.constData();
  std::size_t rest = static_cast<std::size_t>(png.size());
  while (rest > 0) {
    const ssize_t n = ::write(temp.fd(), data, rest);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    rest -= static_cast<std::size_t>(n);
  }
  ::unlink(entry.c_str());
  return temp.commit(entry, os::TemporaryFile::Sync::No);
}

}  // namespace preview
