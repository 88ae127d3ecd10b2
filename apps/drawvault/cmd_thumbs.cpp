// drawvault thumbs FOLDER -o OUTDIR [--size WxH] [--bk COLOR] [--slides] [--jobs N]
// [--render never|missing|always] [--no-cache]: one thumbnail per drawing (and DXF part) of
// the folder, as the item list paints them, saved as NAME.bmp. Pictures drawn from the
// geometry are kept in the desktop's thumbnail cache unless --no-cache is given.
#include <malloc.h>
#include <unistd.h>

#include <QImage>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <cerrno>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "drawing/drawing_item.h"
#include "os/stale_temporaries.h"
#include "os/temporary_file.h"
#include "preview/dib_image.h"
#include "preview/image_export.h"
#include "preview/row_picture_source.h"
#include "preview/thumbnail_worker.h"
#include "subcommand.h"

namespace {

bool parseSize(const std::string& text, int& w, int& h) {
  char x = 0;
  return std::sscanf(text.c_str(), "%d%c%d", &w, &x, &h) == 3 && (x == 'x' || x == 'X') && w > 0 &&
         h > 0 && w <= preview::kMaxThumbnailSide && h <= preview::kMaxThumbnailSide;
}

// "#RRGGBB", or a colour value as the settings file stores it (0x00BBGGRR or decimal).
bool parseColour(const std::string& text, std::uint32_t& colorRef) {
  if (text.size() == 7 && text[0] == '#') {
    unsigned rgb = 0;
    if (std::sscanf(text.c_str() + 1, "%6x", &rgb) != 1) return false;
    colorRef = preview::rgbToColorRef(0xFF000000u | rgb);
    return true;
  }
  char* end = nullptr;
  const unsigned long v = std::strtoul(text.c_str(), &end, 0);
  if (end == text.c_str() || *end != '\0' || v > 0xFFFFFFu) return false;
  colorRef = static_cast<std::uint32_t>(v);
  return true;
}

// Written beside and renamed, so that a full disk or a second run on the same folder never
// leaves an empty or torn picture under the real name. Thumbnails are a cache that can be
// made again, so the flush to disk that guards the user's own files is left out.
bool writeThumbnail(const QImage& picture, const std::filesystem::path& target) {
  preview::DibImage dib;
  if (!dib.fromBitmap(picture)) return false;
  const std::string bytes = dib.bmpFileBytes();
  os::TemporaryFile temp;
  if (!temp.create(target.parent_path(), "." + target.filename().string() + ".~")) return false;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    const ssize_t n = ::write(temp.fd(), rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  // The old picture goes first: renaming over an existing file makes the file system write
  // the new one out at once, which would make a second run wait on the disk.
  ::unlink(target.c_str());
  return temp.commit(target, os::TemporaryFile::Sync::No);
}

class ProgressBar {
 public:
  explicit ProgressBar(std::size_t total) : total_(total), shown_(isatty(STDERR_FILENO)) {}
  void step() {
    const std::size_t done = ++done_;
    if (!shown_) return;
    std::lock_guard lock(mutex_);
    const int width = 40;
    const int filled = total_ ? static_cast<int>(done * width / total_) : width;
    std::fprintf(stderr, "\r[%s%s] %zu/%zu", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(width - filled), ' ').c_str(), done, total_);
    if (done == total_) std::fputc('\n', stderr);
  }

 private:
  std::size_t total_;
  bool shown_;
  std::atomic<std::size_t> done_{0};
  std::mutex mutex_;
};

int run(const std::vector<std::string>& args) {
  std::string folder, out;
  preview::ThumbnailStyle style;
  std::uint32_t options = 0;
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  preview::RenderOptions render;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "-o" && hasValue) {
      out = args[++i];
    } else if (a == "--size" && hasValue) {
      if (!parseSize(args[++i], style.width, style.height))
        return dvtool::usageError("thumbs", "--size takes WxH, e.g. 180x150");
    } else if (a == "--bk" && hasValue) {
      if (!parseColour(args[++i], style.background))
        return dvtool::usageError("thumbs", "--bk takes #RRGGBB or 0x00BBGGRR");
    } else if (a == "--slides") {
      options |= preview::kOptionUseSlides;
    } else if (a == "--render" && hasValue) {
      const auto mode = preview::renderModeFromName(args[++i]);
      if (!mode) return dvtool::usageError("thumbs", "--render takes never, missing or always");
      render.mode = *mode;
    } else if (a == "--no-cache") {
      render.useCache = false;
    } else if (a == "--jobs" && hasValue) {
      jobs = static_cast<unsigned>(std::clamp(std::atoi(args[++i].c_str()), 1, 64));
    } else if (folder.empty()) {
      folder = a;
    } else {
      return dvtool::usageError("thumbs", "unexpected argument '" + a + "'");
    }
  }
  if (folder.empty() || out.empty()) return dvtool::usageError("thumbs", "a folder and -o OUTDIR are needed");
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::cerr << "drawvault thumbs: " << folder << ": not a folder\n";
    return 1;
  }
  std::filesystem::create_directories(out, ec);
  if (!std::filesystem::is_directory(out, ec)) {
    std::cerr << "drawvault thumbs: cannot create " << out << "\n";
    return 1;
  }
  // Every picture needs the same few large buffers: they stay in the heap between drawings
  // instead of being mapped and faulted in afresh for each.
  ::mallopt(M_MMAP_THRESHOLD, 16 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
  os::removeStaleTemporaries(out, os::SweepDepth::Folder);  // pictures a killed run left half-written
  const std::vector<std::string> names = preview::findDrawings(folder, false, /*withDxf=*/true);
  ProgressBar progress(names.size());
  std::atomic<std::size_t> next{0};
  std::atomic<int> failures{0};
  std::atomic<int> rendered{0}, cached{0};
  // A batch job is not the window's worker: it spreads the folder over the cores, each
  // thread with its own source, and claims rows one at a time so slow drawings even out.
  const auto work = [&] {
    preview::RowPictureSource source(folder, style, options, {}, render);
    for (std::size_t i; (i = next++) < names.size();) {
      dwg::DrawingItem item;
      item.fileName = names[i];
      const QImage picture = source.picture(item);
      const std::string target =
          (std::filesystem::path(out) / std::filesystem::path(names[i]).stem()).string() + ".bmp";
      if (!writeThumbnail(picture, target)) {
        ++failures;
        std::cerr << "\ndrawvault thumbs: cannot write " << target << "\n";
      }
      progress.step();
    }
    rendered += source.renders();
    cached += source.cacheHits();
  };
  std::vector<std::thread> threads;
  const unsigned count = static_cast<unsigned>(std::min<std::size_t>(jobs, std::max<std::size_t>(names.size(), 1)));
  for (unsigned t = 1; t < count; ++t) threads.emplace_back(work);
  work();
  for (auto& t : threads) t.join();
  std::cout << names.size() - static_cast<std::size_t>(failures.load()) << " thumbnails written";
  if (rendered.load() || cached.load())
    std::cout << " (" << rendered.load() << " drawn from the geometry, " << cached.load() << " from the cache)";
  std::cout << "\n";
  return failures.load() ? 1 : 0;
}

const dvtool::Registration reg({"thumbs",
                                "thumbs FOLDER -o OUTDIR [--size WxH] [--bk COLOR] [--slides] [--jobs N] "
                                "[--render never|missing|always] [--no-cache]",
                                "write one thumbnail per drawing of a folder as BMP files", run});

}  // namespace
