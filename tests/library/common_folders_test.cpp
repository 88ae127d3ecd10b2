// The common folders menu's entries: what an entry stores for a tree item, how a folder on
// disk is found in the tree again, which stored entry is the current folder, and the checks
// a typed or browsed entry passes.

#include "library/common_folders.h"

#include <gtest/gtest.h>

#include "drawing/library_registry.h"
#include "library/library_tree.h"
#include "tree_fixture.h"

namespace {

namespace fs = std::filesystem;
using library::LibraryTree;

class CommonFoldersTest : public ::testing::Test {
 protected:
  // The temporary home holds a library under Lib, a documents folder and a mount; the shortcut
  // Parts points inside the mount, so bolts is reachable both through the drive and through the
  // favourites root.
  void SetUp() override {
    dvtest::makeFolders(home_.path(), {"Lib/电气/开关", "Lib/门窗", "Docs/Drawings", "mnt/data/parts/bolts"});
    env_.documents = home_ / "Docs";
    env_.mounts = {home_ / "mnt/data"};
    dwg::ShortcutEntry e;
    e.id = 1;
    e.alias = "Parts";
    e.targetPath = (home_ / "mnt/data/parts").string();
    registry_.addShortcut(e);
    tree_ = std::make_unique<LibraryTree>(env_, registry_, home_ / "Lib");
    tree_->setOptions(0x1116, false);
    tree_->fillRoots();
  }
  std::string mount() const { return (home_ / "mnt/data").string(); }

  dvtest::TempDir home_;
  dvtest::FakeTreeEnvironment env_;
  dwg::LibraryRegistry registry_;
  std::unique_ptr<LibraryTree> tree_;
};

TEST_F(CommonFoldersTest, AnItemWithAFolderIsStoredByItsFolderOtherItemsByTheirDisplayPath) {
  const auto* switches = tree_->locate("我的图库\\电气\\开关").node;
  ASSERT_NE(switches, nullptr);
  // A library item is stored as its folder on disk.
  EXPECT_EQ(library::entryPathFor(*tree_, *switches), (home_ / "Lib/电气/开关").string());
  // The drive's folder, not "我的电脑\<mount>\..." with its mixed separators.
  const auto* drive = tree_->locate("我的电脑\\" + mount()).node;
  ASSERT_NE(drive, nullptr);
  EXPECT_EQ(library::entryPathFor(*tree_, *drive), mount());
  // The favourites root is stored by its display label.
  EXPECT_EQ(library::entryPathFor(*tree_, *tree_->rootOf(library::TreeRoot::Favourites)), "我的收藏夹");
}

TEST_F(CommonFoldersTest, AFolderOnDiskIsFoundThroughTheItemThatHoldsMostOfIt) {
  const struct {
    fs::path folder;
    std::string display;
  } cases[] = {
      {home_ / "Lib/电气/开关", "我的图库\\电气\\开关"},
      {home_ / "Lib/电气/开关/", "我的图库\\电气\\开关"},
      {home_ / "Lib/./门窗/../电气", "我的图库\\电气"},
      {home_ / "Lib", "我的图库"},
      {home_ / "Docs/Drawings", "我的文档\\Drawings"},
      // Below a shortcut directory rather than below the drive that also holds it.
      {home_ / "mnt/data/parts/bolts", "我的收藏夹\\Parts\\bolts"},
      {home_ / "mnt/data", "我的电脑\\" + (home_ / "mnt/data").string()},
      {home_ / "elsewhere", ""},
      {"relative/path", ""},
  };
  // Trailing slashes, "." and ".." are resolved first; a folder under both the mount and the Parts
  // shortcut resolves through the shortcut, and a folder outside every root or a relative path
  // gives an empty display path.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder.string());
    const std::string display = library::displayPathOfFolder(*tree_, c.folder);
    EXPECT_EQ(display, c.display);
    // For folders that exist, the returned display path must locate again with no deeper segment
    // failing.
    if (!display.empty() && fs::is_directory(c.folder)) {
      EXPECT_FALSE(tree_->locate(display).deeperFailed);
    }
  }
}

TEST_F(CommonFoldersTest, TheCurrentFolderIsFoundByItsStoredFolderOrByItsOlderDisplayPath) {
  const std::string folder = (home_ / "Lib/门窗").string();
  // Entries alternate name and stored value, and findEntry returns the pair's index or -1; a
  // stored folder still matches with a trailing slash, and "~" matches the user's home folder.
  const std::vector<std::string> list = {"Switches", "我的图库\\电气\\开关", "Doors", folder + "/", "Home", "~"};
  EXPECT_EQ(library::findEntry(list, "我的图库\\电气\\开关", home_ / "Lib/电气/开关"), 0);
  EXPECT_EQ(library::findEntry(list, "我的图库\\电气\\开关", {}), 0);
  EXPECT_EQ(library::findEntry(list, "我的图库\\门窗", folder), 1);
  EXPECT_EQ(library::findEntry(list, "", folder), 1);
  // The library root is in the list under neither its display path nor its folder.
  EXPECT_EQ(library::findEntry(list, "我的图库", home_ / "Lib"), -1);
  // Folder paths are compared as the file system does, letter case included.
  EXPECT_EQ(library::findEntry(list, "", (home_ / "Lib/门窗").string() + "X"), -1);
  if (const fs::path home = library::userHomeFolder(); !home.empty()) {
    EXPECT_EQ(library::findEntry(list, "", home), 2);
  }
}

TEST(CommonFolderPaths, ADisplayPathThroughADriveNamesItsFolderWhateverTheRootsLabel) {
  const std::pair<const char*, std::optional<fs::path>> cases[] = {
      {"Computer\\/\\home\\lib", fs::path("/home/lib")},
      {"我的电脑\\/\\home\\lib\\", fs::path("/home/lib")},
      {"我的电脑\\/srv/data\\parts", fs::path("/srv/data/parts")},
      {"Computer\\/", fs::path("/")},
      {"我的图库\\电气", std::nullopt},
      {"Computer", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [display, folder] : cases) {
    SCOPED_TRACE(display);
    // A drive display path gives the folder named by its second segment and those after it, joined
    // with "/", whatever the first label; a trailing backslash is ignored, and no folder comes
    // back when the second segment is missing or not an absolute path.
    EXPECT_EQ(library::folderOfDrivePath(display), folder);
  }
  const std::vector<std::string> list = {"Lib", "Computer\\/\\home\\lib"};
  // The stored entry and the current display path differ in label but name the same folder, so
  // they match.
  EXPECT_EQ(library::findEntry(list, "我的电脑\\/home\\lib", "/home/lib"), 0);
}

TEST_F(CommonFoldersTest, TypedOrBrowsedEntriesAreCheckedAndMadePlain) {
  using library::EntryCheck;
  const fs::path user = home_ / "Docs";
  const struct {
    const char* alias;
    std::string path;
    EntryCheck status;
    std::string storedAlias;
    std::string storedPath;
  } cases[] = {
      {"", (home_ / "Lib/门窗/").string(), EntryCheck::Ok, "门窗", (home_ / "Lib/门窗").string()},
      {"  Doors ", "  " + (home_ / "Lib/门窗").string(), EntryCheck::Ok, "Doors", (home_ / "Lib/门窗").string()},
      {"", "~/Drawings", EntryCheck::Ok, "Drawings", (user / "Drawings").string()},
      {"Mine", "~", EntryCheck::Ok, "Mine", user.string()},
      {"", "/", EntryCheck::Ok, "快捷目录", "/"},
      {"Old", "我的图库\\电气", EntryCheck::Ok, "Old", "我的图库\\电气"},
      {"", "我的图库\\电气", EntryCheck::Ok, "电气", "我的图库\\电气"},
      {"x", "   ", EntryCheck::NoPath, "", ""},
      {"x", (home_ / "gone").string(), EntryCheck::NoSuchFolder, "x", (home_ / "gone").string()},
      {"😀", (home_ / "Lib").string(), EntryCheck::NotStorable, "😀", (home_ / "Lib").string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // checkEntry trims alias and path, expands "~" against the user folder and drops a trailing
    // slash. An empty alias takes the last folder's name, or the fallback label for "/", and
    // display paths are kept as typed. A blank path clears both fields, while a missing folder or
    // an unstorable alias or name keeps them.
    const auto entry = library::checkEntry(c.alias, c.path, user, "快捷目录");
    EXPECT_EQ(entry.status, c.status);
    EXPECT_EQ(entry.alias, c.storedAlias);
    EXPECT_EQ(entry.path, c.storedPath);
  }
  fs::create_directories(home_ / "Lib/Ñandú");
  EXPECT_EQ(library::checkEntry("", (home_ / "Lib/Ñandú").string(), user, "").status, EntryCheck::NotStorable);
}

}  // namespace
