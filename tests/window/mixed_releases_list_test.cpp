// The item list over real drawings of every release and DXF parts: all listed under the
// drawings filter with their versions, and every thumbnail a picture, those without a
// picture of their own drawn from their geometry off the window's thread.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>

#include "drawing/dwg_version.h"
#include "library/settings_store.h"
#include "os/scripted_prompter.h"
#include "preview/thumbnail.h"
#include "support/module_home.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "window/items_list_view.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(DV_CORPUS_DIR);

void pumpUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

int inkInside(const QImage& thumb, QRgb background) {
  int ink = 0;
  for (int y = 1; y < thumb.height() - 1; ++y)
    for (int x = 1; x < thumb.width() - 1; ++x) {
      const QRgb p = thumb.pixel(x, y) | 0xFF000000u;
      if (p != (background | 0xFF000000u) && p != preview::kFrameColour) ++ink;
    }
  return ink;
}

class MixedReleasesListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* sub : {"dxf", "dwg", "dwg-newer"}) {
      if (!fs::is_directory(kCorpus / sub)) GTEST_SKIP() << "no corpus";
      for (const auto& e : fs::directory_iterator(kCorpus / sub)) {
        fs::create_directories(home_ / "Lib");
        fs::copy_file(e.path(), home_ / "Lib" / e.path().filename());
        ++files_;
      }
    }
    // Rendered pictures go to a cache of the test's own, never the user's.
    ::setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
    dvtest::app();
    dvtest::copyStringTables(home_.path());
    ASSERT_TRUE(library::settingsStore().initialise(home_.path()));
    library::settingsStore().selectResources(0x0804);
    list_ = std::make_unique<CItemsListView>();
    list_->setFolderCapabilities(CItemsListView::kEditCapabilities);
  }
  void TearDown() override {
    list_.reset();
    library::settingsStore().initialise({});
    ::unsetenv("XDG_CACHE_HOME");
  }

  dvtest::TempDir home_;
  os::ScriptedPrompter prompter_;
  os::ScopedPrompter scoped_{prompter_};
  std::unique_ptr<CItemsListView> list_;
  int files_ = 0;
};

TEST_F(MixedReleasesListTest, EveryDrawingAndDxfPartIsListedWithItsVersionAndAPicture) {
  list_->setViewStyle(0);
  list_->showFolder((home_ / "Lib").string());
  ASSERT_EQ(list_->model().rowCount(), files_);
  const QImage placeholder = list_->model().row(0).thumbnail;
  // The worker's last pictures reach the rows through the event queue after it stopped:
  // wait for the pictures themselves.
  pumpUntil(
      [&] {
        if (list_->thumbnailsRunning()) return false;
        for (int r = 0; r < list_->model().rowCount(); ++r)
          if (list_->model().row(r).thumbnail == placeholder) return false;
        return true;
      },
      120000);
  const QRgb background = preview::colorRefToRgb(library::settingsStore().thumbnailBackground());
  for (int r = 0; r < list_->model().rowCount(); ++r) {
    const auto& row = list_->model().row(r);
    SCOPED_TRACE(row.item.fileName);
    EXPECT_NE(row.item.version, 0);
    EXPECT_NE(dwg::releaseName(row.item.version), "Unknown");
    EXPECT_NE(row.thumbnail, placeholder);
    EXPECT_GT(inkInside(row.thumbnail, background), 60);
  }
  // What was drawn from the geometry is in the cache for the next listing.
  EXPECT_TRUE(fs::is_directory(home_ / "cache" / "thumbnails" / "large"));
}

// A DXF part has no block record: renaming its row renames the file, keeps its content and
// extension, and never takes the name of another file.
TEST_F(MixedReleasesListTest, RenamingADxfRowRenamesItsFileOnly) {
  list_->setViewStyle(1);
  list_->showFolder((home_ / "Lib").string());
  int row = -1;
  for (int r = 0; r < list_->model().rowCount(); ++r)
    if (list_->model().row(r).item.fileName == "fv13.dxf") row = r;
  ASSERT_GE(row, 0);
  const std::string content = slurp(home_ / "Lib" / "fv13.dxf");
  ASSERT_TRUE(list_->finishRename(row, "保险丝"));
  EXPECT_EQ(list_->model().row(row).cells[0], "保险丝");
  EXPECT_EQ(list_->model().row(row).cells[1], "保险丝.dxf");
  EXPECT_FALSE(fs::exists(home_ / "Lib" / "fv13.dxf"));
  EXPECT_EQ(slurp(home_ / "Lib" / "保险丝.dxf"), content);
  // The name of another part is refused and nothing changes.
  EXPECT_FALSE(list_->finishRename(row, "ve16"));
  EXPECT_TRUE(fs::exists(home_ / "Lib" / "保险丝.dxf"));
  EXPECT_TRUE(fs::exists(home_ / "Lib" / "ve16.dxf"));
  EXPECT_EQ(list_->model().row(row).cells[1], "保险丝.dxf");
}

}  // namespace
