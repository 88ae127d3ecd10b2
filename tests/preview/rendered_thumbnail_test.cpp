/*
 * Checks that every drawing of the test corpus, when listed, gets a framed thumbnail with real
 * ink, taken from its own preview or drawn from its geometry, and that drawn pictures are kept in
 * a thumbnail cache on disk. CorpusCopy copies corpus folders into a temporary folder, lists them,
 * and builds a RowPictureSource whose cache lives in a second temporary folder. The cache tests
 * fill the cache with one source, then build a fresh source or ThumbnailCache over the same folder
 * to see what was stored. Tests skip when the corpus, or zip for package tests, is absent.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QUrl>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drawing/drawing_folder.h"
#include "drawing/dwg_version.h"
#include "preview/preview_fixture.h"
#include "preview/rendered_picture.h"
#include "preview/row_picture_source.h"
#include "preview/thumbnail.h"
#include "preview/thumbnail_cache.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The corpus location comes from a build-time macro.
const fs::path kCorpus = fs::path(DV_CORPUS_DIR);

// Pixels inside the frame that are neither background nor frame: the drawing's ink.
int inkInside(const QImage& thumb, QRgb background) {
  // Skips the one-pixel border where the frame is drawn, and sets the alpha byte on both sides so
  // pictures with and without alpha compare alike.
  int ink = 0;
  for (int y = 1; y < thumb.height() - 1; ++y)
    for (int x = 1; x < thumb.width() - 1; ++x) {
      const QRgb p = thumb.pixel(x, y) | 0xFF000000u;
      if (p != (background | 0xFF000000u) && p != preview::kFrameColour) ++ink;
    }
  return ink;
}

// A copy of corpus files in a folder of their own, so times can be changed.
struct CorpusCopy {
  dvtest::TempDir dir;
  dvtest::TempDir cache;
  std::vector<std::string> names;

  bool copy(const fs::path& folder) {
    // Drawing pictures needs the GUI application to exist before any source is used.
    dvtest::GuiAppEnvironment::ensure();
    if (!fs::is_directory(folder)) return false;
    // Several folders copy into the same flat folder, so a file name repeated between folders
    // makes copy_file throw.
    for (const auto& e : fs::directory_iterator(folder)) {
      fs::copy_file(e.path(), dir / e.path().filename().string());
      names.push_back(e.path().filename().string());
    }
    return true;
  }
  std::vector<dwg::DrawingItem> list() const {
    std::vector<dwg::DrawingItem> items;
    dwg::ListOptions options;
    // The listing uses the drawing-file pattern, so DXF and DWG files are both picked up.
    options.pattern = dwg::kDrawingFilesPattern;
    dwg::listFolder(dir.path(), items, options);
    return items;
  }
  preview::RowPictureSource source() const {
    preview::RenderOptions render;
    render.cacheRoot = cache.path();
    // Every source made here shares the same cache folder, which is what lets a later source find
    // an earlier one's pictures.
    return preview::RowPictureSource(dir.path().string(), {}, 0, {}, render);
  }
};

// Every drawing of the corpus, DXF parts and every release, is listed with its version and
// gets a real picture: its own preview, or one drawn from its geometry.
TEST(RenderedThumbnails, EveryCorpusDrawingIsListedWithAVersionAndAPicture) {
  CorpusCopy copy;
  // Folders copied before a missing one stay in place, but the test is skipped anyway.
  if (!copy.copy(kCorpus / "dxf") || !copy.copy(kCorpus / "dwg") || !copy.copy(kCorpus / "dwg-newer"))
    GTEST_SKIP() << "no corpus";
  const auto items = copy.list();
  // Every copied file must be listed, so the pattern matches all of them.
  ASSERT_EQ(items.size(), copy.names.size());
  auto source = copy.source();
  const preview::ThumbnailStyle style;
  int rendered = 0;
  for (const auto& item : items) {
    SCOPED_TRACE(item.fileName);
    EXPECT_NE(item.version, 0);
    const QImage thumb = source.picture(item);
    ASSERT_EQ(thumb.size(), QSize(style.width, style.height));
    EXPECT_GT(inkInside(thumb, preview::colorRefToRgb(style.background)), 60);
    EXPECT_EQ(thumb.pixel(0, 0) | 0xFF000000u, preview::kFrameColour);
    // A placeholder carrying the release name would mean no picture was found or drawn.
    EXPECT_NE(thumb, preview::placeholderThumbnail(dwg::releaseName(item.version), style));
    // Counts the drawings whose picture was drawn rather than taken from the file.
    if (source.lastRendered()) ++rendered;
  }
  // The DXF parts, R12 and older, R13 and the 2018 drawing have no picture of their own.
  EXPECT_GE(rendered, 3 + 3 + 1 + 1);
}

// The 2018 drawing carries only header data: its picture is drawn from its lines.
TEST(RenderedThumbnails, DrawingOf2018WithoutPictureGetsARenderedOne) {
  const fs::path file = kCorpus / "dwg-newer" / "2018__Line.dwg";
  if (!fs::exists(file)) GTEST_SKIP() << "no corpus";
  dvtest::GuiAppEnvironment::ensure();
  std::string error;
  const QImage picture = preview::renderDrawingPicture(file, preview::kRenderedPictureSide, &error);
  ASSERT_FALSE(picture.isNull()) << error;
  // The picture is scaled so its longer side is exactly the rendered side length.
  EXPECT_EQ(std::max(picture.width(), picture.height()), preview::kRenderedPictureSide);
  EXPECT_EQ(picture.pixel(0, 0) | 0xFF000000u, 0xFFFFFFFFu);  // the preview's white ground
  EXPECT_GT(inkInside(picture, 0xFFFFFFFFu), 30);
}

// A drawing without a picture inside a package is drawn from a temporary copy of the member.
TEST(RenderedThumbnails, PackageMemberWithoutPictureIsDrawn) {
  const fs::path drawing = kCorpus / "dwg" / "r11__entities-2d.dwg";
  if (!fs::exists(drawing)) GTEST_SKIP() << "no corpus";
  if (std::system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "no zip";
  dvtest::GuiAppEnvironment::ensure();
  dvtest::TempDir dir;
  fs::copy_file(drawing, dir / "old.dwg");
  const std::string zip = "cd '" + dir.path().string() + "' && zip -q lib.zip old.dwg";
  ASSERT_EQ(std::system(zip.c_str()), 0);
  preview::RenderOptions render;
  // The cache folder is named but never created: drawing a package member leaves no cache entry.
  render.cacheRoot = dir / "cache";
  // A path ending in '>' makes the listing's file names members of the archive.
  preview::RowPictureSource source((dir / "lib.zip").string() + ">", {}, 0, {}, render);
  dwg::DrawingItem item;
  item.fileName = "old.dwg";
  const QImage thumb = source.picture(item);
  EXPECT_TRUE(source.lastRendered());
  EXPECT_GT(inkInside(thumb, 0xFF000000u), 60);
  EXPECT_FALSE(fs::exists(dir / "cache"));
  // With rendering turned off the same member gets only the release-name placeholder.
  render.mode = preview::RenderMode::Never;
  preview::RowPictureSource never((dir / "lib.zip").string() + ">", {}, 0, {}, render);
  EXPECT_EQ(never.picture(item), preview::placeholderThumbnail("R12", {}));
}

class ThumbnailCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skips without the DXF corpus; the other cache tests assume items is not empty.
    if (!copy.copy(kCorpus / "dxf")) GTEST_SKIP() << "no corpus";
    items = copy.list();
  }
  void setTime(const std::string& name, fs::file_time_type t) { fs::last_write_time(copy.dir / name, t); }
  // A new cache object per call, so every check reads what is on disk rather than anything held in
  // memory.
  preview::ThumbnailCache cache() const { return preview::ThumbnailCache(copy.cache.path()); }
  CorpusCopy copy;
  std::vector<dwg::DrawingItem> items;
};

TEST_F(ThumbnailCacheTest, SecondListingRendersNothing) {
  std::vector<QImage> first;
  {
    auto source = copy.source();
    for (const auto& item : items) first.push_back(source.picture(item));
    EXPECT_EQ(source.renders(), static_cast<int>(items.size()));
  }
  auto again = copy.source();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const QImage p = again.picture(items[i]);
    // A picture served from the cache still reports as rendered, though the render count stays at
    // zero.
    EXPECT_TRUE(again.lastRendered());
    EXPECT_EQ(p, first[i]) << items[i].fileName;
  }
  EXPECT_EQ(again.renders(), 0);
  EXPECT_EQ(again.cacheHits(), static_cast<int>(items.size()));
}

TEST_F(ThumbnailCacheTest, ChangedFileIsRenderedAgainNeverShownStale) {
  { auto source = copy.source(); for (const auto& item : items) source.picture(item); }
  const std::string& touched = items.front().fileName;
  // Moving the time 90 seconds forward makes the stored time disagree with the file's, and find
  // then treats the entry as absent.
  setTime(touched, fs::last_write_time(copy.dir / touched) + std::chrono::seconds(90));
  EXPECT_TRUE(cache().find(copy.dir / touched).isNull());
  auto source = copy.source();
  for (const auto& item : items) source.picture(item);
  // Only the changed file is drawn again; the others still hit the cache.
  EXPECT_EQ(source.renders(), 1);
  EXPECT_FALSE(cache().find(copy.dir / touched).isNull());
}

TEST_F(ThumbnailCacheTest, CorruptEntryIsIgnoredAndReplaced) {
  { auto source = copy.source(); for (const auto& item : items) source.picture(item); }
  const fs::path file = copy.dir / items.front().fileName;
  const fs::path entry = cache().entryPath(file, preview::ThumbnailSize::Large);
  const auto size = fs::file_size(entry);
  // Damages the entry twice, once with a short corrupt body and once as an empty file; each time
  // the entry must be ignored, drawn once more, and rewritten at no less than half its first size.
  for (const std::string& damage : {std::string("\x89PNG\r\n\x1a\n garbage", 16), std::string()}) {
    std::ofstream(entry, std::ios::binary | std::ios::trunc) << damage;
    EXPECT_TRUE(cache().find(file).isNull());
    auto source = copy.source();
    EXPECT_TRUE(source.picture(items.front()).width() > 0);
    EXPECT_EQ(source.renders(), 1);
    EXPECT_GE(fs::file_size(entry), size / 2);
    EXPECT_FALSE(cache().find(file).isNull());
  }
}

// The entry is where the desktop looks for it and says which file and time it shows.
TEST_F(ThumbnailCacheTest, EntryFollowsTheDesktopLayout) {
  // A space and non-ASCII characters in the name check the percent-encoding of the stored URI.
  const fs::path file = copy.dir / "a part 零件.dxf";
  fs::copy_file(copy.dir / items.front().fileName, file);
  ASSERT_TRUE(cache().store(file, preview::renderDrawingPicture(file)));
  const std::string uri = preview::ThumbnailCache::fileUri(file);
  EXPECT_EQ(uri.rfind("file:///", 0), 0u);
  EXPECT_NE(uri.find("a%20part%20%E9%9B%B6"), std::string::npos) << uri;
  const fs::path entry = cache().entryPath(file, preview::ThumbnailSize::Large);
  EXPECT_EQ(entry.parent_path(), copy.cache.path() / "large");
  // The entry name is 32 characters plus a four-character extension, inside the "large" folder.
  EXPECT_EQ(entry.filename().string().size(), 32u + 4u);
  const QImage stored(QString::fromStdString(entry.string()), "PNG");
  EXPECT_EQ(stored.text("Thumb::URI").toStdString(), uri);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The stored time is the file's modification time in whole seconds.
  EXPECT_EQ(stored.text("Thumb::MTime").toLongLong(), static_cast<long long>(st.st_mtim.tv_sec));
  EXPECT_EQ(std::max(stored.width(), stored.height()), 256);
  // The entry can be read and written only by its owner.
  EXPECT_EQ(fs::status(entry).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace
