// The library tree's model on real folders: roots, kinds, locating stored paths, refresh,
// new folders and shortcut directories, and what it does with bad input.

#include "library/library_tree.h"

#include <gtest/gtest.h>

#include <fstream>

#include "drawing/library_registry.h"
#include "library/tree_capabilities.h"
#include "tree_fixture.h"

namespace {

namespace fs = std::filesystem;
using library::LibraryTree;
using library::TreeNode;

// Each test builds its folders under a fresh temporary home, then asks tree() for a new
// LibraryTree rooted at home/Lib. The fake environment points documents at home/Docs and lists
// home/mnt/data as its only mount.
class LibraryTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // 电气/开关 gives the library a two-level path for locate and rename, and mnt/data/parts gives the
    // mounted folder a subfolder of its own.
    dvtest::makeFolders(home_.path(), {"Lib/电气/开关", "Lib/门窗", "Docs/Drawings", "mnt/data/parts"});
    env_.documents = home_ / "Docs";
    env_.mounts = {home_ / "mnt/data"};
  }
  // Every call replaces the previous tree, so nodes and references taken from an earlier call
  // dangle afterwards. setOptions runs before fillRoots because the set of roots built depends on
  // the option bits.
  LibraryTree& tree(std::uint32_t options = 0x1116) {
    tree_ = std::make_unique<LibraryTree>(env_, registry_, home_ / "Lib");
    tree_->setOptions(options, false);
    tree_->fillRoots();
    return *tree_;
  }
  // Texts are kept in child order, so each comparison checks order as well as content.
  std::vector<std::string> texts(const std::vector<std::unique_ptr<TreeNode>>& nodes) {
    std::vector<std::string> out;
    for (const auto& n : nodes) out.push_back(n->text);
    return out;
  }

  dvtest::TempDir home_;
  dvtest::FakeTreeEnvironment env_;
  dwg::LibraryRegistry registry_;
  // Declared last, so it is destroyed before the registry, environment and folders the tree was
  // built from.
  std::unique_ptr<LibraryTree> tree_;
};

// The shortcut is registered before tree() runs, so fillRoots finds it and lists it under the
// favourites root.
TEST_F(LibraryTreeTest, RootsComeInOrderAndFollowTheOptionBits) {
  dwg::ShortcutEntry e;
  e.id = 3;
  e.alias = "Pumps";
  e.targetPath = (home_ / "Docs").string();
  registry_.addShortcut(e);
  auto& t = tree();
  EXPECT_EQ(texts(t.roots()), (std::vector<std::string>{"我的图库", "我的收藏夹", "我的文档", "我的电脑"}));
  EXPECT_EQ(texts(t.rootOf(library::TreeRoot::Favourites)->children), (std::vector<std::string>{"Pumps"}));
  // The computer root is expanded at once with its mounted file systems.
  EXPECT_EQ(texts(t.rootOf(library::TreeRoot::Computer)->children), (std::vector<std::string>{(home_ / "mnt/data").string()}));
  env_.network = true;
  // tree(0x0) replaces t, which must not be used after this line; with no option bits only two
  // roots remain.
  EXPECT_EQ(tree(0x0).roots().size(), 2u);
  EXPECT_EQ(tree(0x4).roots().size(), 3u);  // a network root only when one is reported
}

TEST_F(LibraryTreeTest, KindsFollowTheItemsPlace) {
  dwg::ShortcutEntry e;
  e.id = 1;
  e.alias = "Docs";
  e.targetPath = (home_ / "Docs").string();
  registry_.addShortcut(e);
  auto& t = tree();
  // -1 stands for a path that was not found or only partly found, so a failed lookup can never
  // pass for a real kind.
  auto kindOf = [&](const std::string& path) {
    auto found = t.locate(path);
    return found.node && !found.deeperFailed ? t.kind(*found.node) : -1;
  };
  EXPECT_EQ(kindOf("我的收藏夹"), 1);
  EXPECT_EQ(kindOf("我的收藏夹\\Docs"), 2);
  // The same Drawings folder gives 3 when reached through the shortcut and 6 through the documents
  // root, so the kind depends on the route taken, not only on the folder.
  EXPECT_EQ(kindOf("我的收藏夹\\Docs\\Drawings"), 3);
  EXPECT_EQ(kindOf("我的图库"), 4);
  EXPECT_EQ(kindOf("我的图库\\电气\\开关"), 5);
  EXPECT_EQ(kindOf("我的文档\\Drawings"), 6);
  EXPECT_EQ(kindOf("我的文档"), 14);
  EXPECT_EQ(kindOf("我的电脑"), 10);
  // The drive item's text is the mount's full path, so its tree path is the computer root's text,
  // a backslash and that full path.
  const std::string drive = "我的电脑\\" + (home_ / "mnt/data").string();
  EXPECT_EQ(kindOf(drive), 12);
  EXPECT_EQ(kindOf(drive + "\\parts"), 6);
}

TEST_F(LibraryTreeTest, VanishedDeeperFolderIsReportedOnceAndTheDeepestFoundReturned) {
  auto& t = tree();
  auto found = t.locate("我的图库\\电气\\开关");
  ASSERT_TRUE(found.node);
  EXPECT_FALSE(found.deeperFailed);
  // Removing only the leaf makes the second locate stop one level early, at 电气.
  fs::remove_all(home_ / "Lib/电气/开关");
  found = t.locate("我的图库\\电气\\开关");
  ASSERT_TRUE(found.node);
  EXPECT_TRUE(found.deeperFailed);
  EXPECT_EQ(t.displayPath(*found.node), "我的图库\\电气");
  // A first component that is gone finds nothing and reports nothing.
  found = t.locate("不存在\\电气");
  EXPECT_FALSE(found.node);
  EXPECT_FALSE(found.deeperFailed);
}

TEST_F(LibraryTreeTest, RefreshDropsFoldersThatVanishedWhileExpandedAndAddsNewOnes) {
  auto& t = tree();
  TreeNode* lib = t.rootOf(library::TreeRoot::Library);
  t.expand(*lib);
  ASSERT_EQ(texts(lib->children), (std::vector<std::string>{"电气", "门窗"}));
  // Locating 电气 puts its node into the tree, so refresh must drop a node that already exists, not
  // merely skip a folder; elec is not used after the refresh.
  TreeNode* elec = t.locate("我的图库\\电气").node;
  ASSERT_TRUE(elec);
  fs::remove_all(home_ / "Lib/电气");
  fs::create_directory(home_ / "Lib/阀门");
  t.refresh(nullptr);
  EXPECT_EQ(texts(t.rootOf(library::TreeRoot::Library)->children), (std::vector<std::string>{"门窗", "阀门"}));
}

TEST_F(LibraryTreeTest, NewFolderTakesTheNextFreeCounter) {
  // With the base name and "(2)" both taken, the counter moves past them to "(3)".
  dvtest::makeFolders(home_.path(), {"Lib/新建 目录", "Lib/新建 目录 (2)"});
  auto& t = tree();
  TreeNode* made = t.createFolder(*t.rootOf(library::TreeRoot::Library), "新建 目录");
  ASSERT_TRUE(made);
  EXPECT_EQ(made->text, "新建 目录 (3)");
  EXPECT_TRUE(fs::is_directory(home_ / "Lib/新建 目录 (3)"));
}

TEST_F(LibraryTreeTest, ShortcutToAnExistingTargetIsRefusedAndAliasesAreUnique) {
  auto& t = tree();
  // The alias comes from the target folder's last name: Docs, then Docs (2) for another folder
  // with the same name, and 快捷目录 for "/", which has no last name.
  auto first = t.addShortcut(home_ / "Docs");
  ASSERT_EQ(first.status, LibraryTree::ShortcutStatus::Added);
  EXPECT_EQ(first.node->text, "Docs");
  EXPECT_EQ(registry_.shortcuts().back().flags, 0xFF00u);
  auto again = t.addShortcut(home_ / "Docs");
  EXPECT_EQ(again.status, LibraryTree::ShortcutStatus::Duplicate);
  EXPECT_EQ(again.existingAlias, "Docs");
  fs::create_directories(home_ / "other/Docs");
  auto second = t.addShortcut(home_ / "other/Docs");
  ASSERT_EQ(second.status, LibraryTree::ShortcutStatus::Added);
  EXPECT_EQ(second.node->text, "Docs (2)");
  EXPECT_EQ(t.addShortcut("/").node->text, "快捷目录");
}

TEST_F(LibraryTreeTest, RenamingAShortcutChangesOnlyTheRegistry) {
  auto& t = tree();
  TreeNode* node = t.addShortcut(home_ / "Docs").node;
  // Clearing the flag that addShortcut set lets isModified show that the rename alone marked the
  // registry.
  registry_.setModified(false);
  ASSERT_TRUE(t.rename(*node, std::string(20, 'x')));
  EXPECT_EQ(registry_.shortcuts().back().alias, std::string(20, 'x'));
  EXPECT_TRUE(registry_.isModified());
  EXPECT_TRUE(fs::is_directory(home_ / "Docs"));
}

TEST_F(LibraryTreeTest, RenamingAFolderRenamesItOnDiskAndKeepsItsChildrenReachable) {
  auto& t = tree();
  TreeNode* elec = t.locate("我的图库\\电气").node;
  ASSERT_TRUE(elec);
  // Expanding first gives 开关 a node under 电气, and that node must follow the rename to its new
  // folder path.
  t.expand(*elec);
  ASSERT_TRUE(t.rename(*elec, "Electrical"));
  EXPECT_TRUE(fs::is_directory(home_ / "Lib/Electrical/开关"));
  auto found = t.locate("我的图库\\Electrical\\开关");
  ASSERT_TRUE(found.node);
  EXPECT_EQ(found.node->folder, home_ / "Lib/Electrical/开关");
}

TEST_F(LibraryTreeTest, BadInputGivesWhatCanBeShown) {
  // A registry pointing at missing paths, names in code page 936 and not UTF-8, a file
  // where a folder was expected, hidden folders.
  dwg::ShortcutEntry gone;
  gone.id = 1;
  gone.alias = "Gone";
  gone.targetPath = (home_ / "nowhere").string();
  registry_.addShortcut(gone);
  const std::string gbkName = "\xB5\xE7\xC6\xF8";  // "电气" in code page 936
  fs::create_directory(home_ / "Lib" / gbkName);
  fs::create_directory(home_ / "Lib/.hidden");
  std::ofstream(home_ / "Lib/file.dwg") << "x";
  auto& t = tree();
  TreeNode* shortcut = t.rootOf(library::TreeRoot::Favourites)->children.front().get();
  // A shortcut whose target is missing refuses to expand and gets no children.
  EXPECT_FALSE(t.expand(*shortcut));
  EXPECT_TRUE(shortcut->children.empty());
  TreeNode* lib = t.rootOf(library::TreeRoot::Library);
  t.expand(*lib);
  // Both spellings of "电气" are shown; the code-page one keeps its bytes on disk.
  EXPECT_EQ(texts(lib->children), (std::vector<std::string>{"电气", "电气", "门窗"}));
  // A refresh removes the shortcut item whose target is gone; its registry entry stays.
  t.refresh(nullptr);
  EXPECT_TRUE(t.rootOf(library::TreeRoot::Favourites)->children.empty());
  EXPECT_EQ(registry_.shortcuts().size(), 1u);
  // With option bit 0 hidden folders are listed too.
  auto& shown = tree(0x1117);
  TreeNode* lib2 = shown.rootOf(library::TreeRoot::Library);
  shown.expand(*lib2);
  EXPECT_EQ(lib2->children.front()->text, ".hidden");
}

TEST_F(LibraryTreeTest, DeletingAFolderRemovesItFromDiskAndTree) {
  auto& t = tree();
  TreeNode* doors = t.locate("我的图库\\门窗").node;
  ASSERT_TRUE(doors);
  // remove deletes the folder on disk and drops its node, which leaves doors dangling.
  ASSERT_TRUE(t.remove(*doors));
  EXPECT_FALSE(fs::exists(home_ / "Lib/门窗"));
  EXPECT_EQ(texts(t.rootOf(library::TreeRoot::Library)->children), (std::vector<std::string>{"电气"}));
}

}  // namespace
