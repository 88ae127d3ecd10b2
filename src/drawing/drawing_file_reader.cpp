/*
 * Reads a drawing's fixed places from an owned file or a caller's buffer, all through one
 * ByteSource pointer. Each open first closes and forgets. readVersion then reads the head once,
 * taking both the version stamp and the image address at byte 13, and falls back to a DXF header
 * check. directory() reads the preview directory on first use and caches it until forget(). The
 * status query, the picture getters and the header-data read and write all walk that cached list.
 * Writes need a file source, and they stay within the entry's existing bytes.
 */
#include "drawing/drawing_file_reader.h"

#include <cerrno>
#include <new>

#include "drawing/dib_decoder.h"
#include "drawing/dwg_version.h"
#include "drawing/dxf_version.h"

namespace dwg {

namespace {

// Length of the version stamp handed to versionFromStamp.
constexpr std::size_t kStampBytes = 6;
// The stamp and the image address at offset 13.
constexpr std::size_t kHeadBytes = 17;
constexpr std::uint32_t kPlaceableHeaderBytes = 22;
// Drawings keep pictures of a few hundred pixels a side.
constexpr std::uint32_t kMaxPngSide = 4096;

// A PNG's signature and its first chunk, the header, with sides of at most `maxSide`: checked
// before decoding, so a hostile picture cannot ask for gigabytes.
bool pngSidesWithin(std::string_view png, std::uint32_t maxSide) {
  // After these eight bytes come the IHDR chunk's length, its type at byte 12, then the big-endian
  // width at 16 and height at 20.
  constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  // Data shorter than 24 bytes cannot hold both sides, so it is refused before any index is read.
  if (png.size() < 24 || png.substr(0, 8) != kSignature || png.substr(12, 4) != "IHDR") return false;
  // Each byte is cast to unsigned char first so a byte of 0x80 or more is not sign-extended.
  const auto be32 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(png[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 3]));
  };
  const std::uint32_t width = be32(16), height = be32(20);
  return width > 0 && height > 0 && width <= maxSide && height <= maxSide;
}

// Only ASCII letters are folded: "Plan.DWG" matches, while a three-character path never does.
bool endsWithDwg(std::string_view path) {
  if (path.size() < 4) return false;
  const std::string_view tail = path.substr(path.size() - 4);
  const char* want = ".dwg";
  for (int i = 0; i < 4; ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != want[i]) return false;
  }
  return true;
}

}  // namespace

DrawingFileReader::DrawingFileReader(DrawingMessages messages) : messages_(std::move(messages)) {}

DrawingFileReader::~DrawingFileReader() = default;

std::int16_t DrawingFileReader::open(const std::filesystem::path& path, OpenMode mode) {
  // Closing first means a failed open leaves the reader closed rather than still on the previous
  // source.
  close();
  file_ = std::make_unique<FileSource>();
  if (!file_->open(path, mode)) {
    // The error is kept before file_ is reset, so openError() can still report it afterwards.
    openError_ = file_->lastError();
    file_.reset();
    return 0;
  }
  openError_ = 0;
  source_ = file_.get();
  path_ = path.string();
  version_ = readVersion();
  // A readable file that is not a drawing is closed again with openError_ at 0. Callers use this
  // to tell it apart from a failed open.
  if (version_ == 0) close();
  return version_;
}

std::int16_t DrawingFileReader::openAt(int dirFd, const char* name, OpenMode mode) {
  close();
  file_ = std::make_unique<FileSource>();
  if (!file_->openAt(dirFd, name, mode)) {
    openError_ = file_->lastError();
    file_.reset();
    return 0;
  }
  openError_ = 0;
  source_ = file_.get();
  // The path holds only the name relative to dirFd.
  path_ = name;
  version_ = readVersion();
  if (version_ == 0) close();
  return version_;
}

std::int16_t DrawingFileReader::openMemory(std::string_view bytes) {
  close();
  // Unlike the file opens, a version of 0 does not close the buffer, so isOpen() stays true until
  // detach() or close().
  memory_ = std::make_unique<MemorySource>(bytes);
  source_ = memory_.get();
  version_ = readVersion();
  return version_;
}

// Only a memory source is dropped. With a file open, this does nothing, and path_ is left as it
// was.
void DrawingFileReader::detach() {
  if (memory_) {
    memory_.reset();
    source_ = nullptr;
    forget();
  }
}

void DrawingFileReader::close() {
  // Both owners and the raw pointer are cleared together, so source_ never outlives its owner.
  // openError_ is not touched.
  file_.reset();
  memory_.reset();
  source_ = nullptr;
  forget();
  path_.clear();
}

// Answers the size of whichever source is open, a memory buffer included, and 0 when none is.
std::uint64_t DrawingFileReader::size() const { return source_ != nullptr ? source_->size() : 0; }

std::int64_t DrawingFileReader::modifiedTime() const { return file_ ? file_->modifiedTime() : 0; }

// Clears everything derived from the data, so the next directory() call reads it afresh.
void DrawingFileReader::forget() {
  version_ = 0;
  dxf_ = false;
  imageAddress_.reset();
  directory_.reset();
}

std::int16_t DrawingFileReader::readVersion() {
  forget();
  // Data shorter than the minimum counts as no drawing, without a message.
  if (source_->size() < dwg::kMinDrawingBytes) return 0;
  char head[kHeadBytes];
  // A short read is not an error here; only failed() reports one, through the file-error message
  // with EIO.
  const std::size_t got = source_->readAt(0, head, kHeadBytes);
  if (source_->failed()) {
    messages_.fileError(path_, EIO);
    return 0;
  }
  // The address is kept only when all 17 head bytes arrived. Otherwise directory() falls back to
  // readPreviewDirectory on the whole source.
  if (got == kHeadBytes) {
    imageAddress_ = static_cast<std::uint32_t>(static_cast<unsigned char>(head[13]) |
                                               static_cast<unsigned char>(head[14]) << 8 |
                                               static_cast<unsigned char>(head[15]) << 16 |
                                               static_cast<std::uint32_t>(static_cast<unsigned char>(head[16])) << 24);
  }
  // At most the six stamp bytes are passed, or fewer when the data was shorter.
  if (const std::int16_t version = dwg::versionFromStamp(std::string_view(head, std::min(got, kStampBytes))); version != 0)
    return version;
  // A DXF file (text starting with a group code or a comment, or the binary sentinel): its
  // version is in its header.
  const char first = head[0];
  // This first-byte filter runs before reading up to kMaxDxfHeadBytes: only a space, 'A' or a
  // digit go on.
  if (first != ' ' && first != 'A' && (first < '0' || first > '9')) return 0;
  const std::string start =
      source_->readString(0, static_cast<std::size_t>(std::min<std::uint64_t>(source_->size(), dwg::kMaxDxfHeadBytes)));
  if (!dwg::looksLikeDxf(start)) return 0;
  dxf_ = true;
  // A DXF has no image address. Its version comes from the text header and may be 0, which open()
  // then treats as no drawing.
  imageAddress_.reset();
  return dwg::dxfVersion(start);
}

const std::vector<PreviewEntry>& DrawingFileReader::directory() {
  // The list is empty with no source, for a DXF, or for a version without a directory. Otherwise
  // it is read at the head's address when known.
  if (!directory_) {
    directory_ = !source_ || dxf_ || !dwg::hasPictureDirectory(version_) ? std::vector<PreviewEntry>()
                 : imageAddress_   ? readPreviewDirectoryAt(*source_, *imageAddress_)
                                   : readPreviewDirectory(*source_);
  }
  return *directory_;
}

std::string_view DrawingFileReader::releaseName() const { return dwg::releaseName(version_); }

bool DrawingFileReader::inPreviewRange() const {
  // Holds header-data reads and writes to kFirstDirectoryVersion through kNewestPreviewVersion,
  // even though later releases may still have a directory.
  return source_ != nullptr && !dxf_ && version_ >= dwg::kFirstDirectoryVersion && version_ <= dwg::kNewestPreviewVersion;
}

// Returns a copy, so the caller's list survives a later open or forget().
std::vector<PreviewEntry> DrawingFileReader::previewDirectory() { return directory(); }

PreviewStatus DrawingFileReader::previewStatus() {
  // This is checked before the version tests because a DXF's version is nonzero.
  if (dxf_ && version_ != 0) return PreviewStatus::Absent;  // a DXF holds no picture of its own
  if (version_ == 0 || version_ > dwg::kNewestPreviewVersion) return PreviewStatus::Unknown;
  if (version_ < dwg::kFirstPreviewVersion) return PreviewStatus::Absent;
  bool metafile = false;
  // A bitmap entry answers at once. A metafile entry counts only if the walk ends without a bitmap
  // and without a read error.
  for (const PreviewEntry& entry : directory()) {
    if (entry.code == PreviewEntry::kBitmap) return PreviewStatus::Present;
    if (entry.code == PreviewEntry::kMetafile) metafile = true;
  }
  // A failed directory read can leave a short or empty list, and failed() tells that case apart
  // from a real absence.
  if (source_->failed()) return PreviewStatus::Error;
  return metafile ? PreviewStatus::Present : PreviewStatus::Absent;
}

bool DrawingFileReader::hasPreview() {
  switch (previewStatus()) {
    case PreviewStatus::Present: return true;
    case PreviewStatus::Absent: return false;
    // Non-drawings and too-new releases both get the same message, naming kNewestRelease.
    case PreviewStatus::Unknown: messages_.unknownDrawing(dwg::kNewestRelease); return false;
    case PreviewStatus::Error: messages_.fileError(path_, EIO); return false;
  }
  return false;
}

std::string DrawingFileReader::previewBitmapBytes() {
  for (const PreviewEntry& entry : directory()) {
    // Only the first bitmap entry is read.
    if (entry.code == PreviewEntry::kBitmap) return source_->readString(entry.start, entry.size);
  }
  return {};
}

QImage DrawingFileReader::previewBitmap(std::string* metafileBits) {
  for (const PreviewEntry& entry : directory()) {
    if (entry.code == PreviewEntry::kPng) {
      // R2013 and later: a PNG file. Its size is bounded by the file and by the decoder's
      // own limit on the pixels it allocates.
      if (!entryInside(entry, source_->size())) continue;
      const std::string png = source_->readString(entry.start, entry.size);
      // The sides are checked before loadFromData allocates anything. A PNG that is too large or
      // fails to load is skipped rather than returned.
      if (!pngSidesWithin(png, kMaxPngSide)) continue;
      QImage image;
      if (image.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG")) return image;
      continue;
    }
    if (entry.code == PreviewEntry::kBitmap) {
      // The entry's size is bounded by the file; a cut entry decodes only if its rows fit.
      try {
        // A bitmap entry ends the walk whether it decodes or not. A bad_alloc while reading or
        // decoding is reported and also gives a null image.
        return decodeDib(source_->readString(entry.start, entry.size));
      } catch (const std::bad_alloc&) {
        messages_.outOfMemory();
        return {};
      }
    }
    // A metafile entry only fills metafileBits and lets the walk continue, so a later bitmap or
    // PNG still decides the result. A second metafile entry overwrites the first.
    if (entry.code == PreviewEntry::kMetafile && metafileBits != nullptr &&
        entry.size >= kPlaceableHeaderBytes && entryInside(entry, source_->size())) {
      // The placeable header's values are not used; the bits after it are the metafile.
      *metafileBits = source_->readString(std::uint64_t{entry.start} + kPlaceableHeaderBytes,
                                          entry.size - kPlaceableHeaderBytes);
    }
  }
  return {};
}

std::string DrawingFileReader::readHeaderData() {
  // Later releases' header data is left alone: its place is not known to be the same record.
  if (!inPreviewRange()) return {};
  for (const PreviewEntry& entry : directory()) {
    if (entry.code == PreviewEntry::kHeaderData)
      return source_->readString(entry.start, std::min<std::size_t>(entry.size, kMaxHeaderDataBytes));
  }
  return {};
}

HeaderWriteStatus DrawingFileReader::writeHeaderData(std::string_view bytes, bool keepFileTimes) {
  // A memory source has no file_, so it answers NotSupported before the directory is read.
  if (!inPreviewRange() || !file_) return HeaderWriteStatus::NotSupported;
  for (const PreviewEntry& entry : directory()) {
    if (entry.code != PreviewEntry::kHeaderData) continue;
    // In place only: an entry reaching past the end would make the file grow.
    if (!entryInside(entry, source_->size())) return HeaderWriteStatus::Failed;
    // The buffer always has the entry's exact size. Writing 10 bytes into a 16-byte entry gives
    // those 10 plus 6 zero bytes, and writing 20 bytes keeps only the first 16.
    std::string buffer(entry.size, '\0');
    buffer.replace(0, std::min<std::size_t>(bytes.size(), entry.size), bytes.substr(0, entry.size));
    if (!source_->writeAt(entry.start, buffer)) return HeaderWriteStatus::Failed;
    // Times are restored only after a successful write. A failed restore answers Failed even
    // though the bytes are already on disk.
    if (keepFileTimes && !file_->restoreTimes()) return HeaderWriteStatus::Failed;
    return HeaderWriteStatus::Written;
  }
  // Only the first header-data entry is written; NoEntry means the walk found none.
  return HeaderWriteStatus::NoEntry;
}

std::string DrawingFileReader::slideName(std::string_view drawingPath) {
  if (!endsWithDwg(drawingPath)) return {};
  // Replaces "dwg" with "sld" and keeps the dot and the stem's case: "A/Plan.DWG" gives
  // "A/Plan.sld".
  return std::string(drawingPath.substr(0, drawingPath.size() - 3)) + "sld";
}

}  // namespace dwg
