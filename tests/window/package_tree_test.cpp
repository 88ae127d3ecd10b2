// ZIP packages in the library tree: shown with option bit 0x20 as items of kind 13 whose
// folders come from the package, selected as package folder paths, and dropped on refresh
// when the option is off or the package is gone.
#include <gtest/gtest.h>

#include "drawing/library_registry.h"
#include "library/library_tree.h"
#include "library/tree_capabilities.h"
#include "library/tree_fixture.h"
#include "packages/entry_compressor.h"
#include "packages/my_zip_archive.h"
#include "packages/zip_package_browser.h"

#include <fstream>

namespace {

namespace fs = std::filesystem;
using library::LibraryTree;
using library::TreeNode;

class PackageTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dvtest::makeFolders(home_.path(), {"Lib/门窗"});
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(home_ / "Lib/parts.zip", CMyZipArchive::zipCreate));
    for (const char* name : {"Doors\\Old\\a.dwg", "Doors\\b.dwg", "top.dwg"}) {
      CZipFileHeader h;
      h.name = name;
      ASSERT_TRUE(a.AddPreparedFile(h, prepareBytes("x", -1), -1));
    }
    ASSERT_TRUE(a.Close());
    // Not a package: the extension alone does not make one.
    std::ofstream(home_ / "Lib/fake.zip") << "text";
  }
  // Each call builds a fresh tree that replaces the previous one, so a reference returned by an
  // earlier call is left dangling. library_ is re-pointed at the new Library root, which is
  // expanded once, so its children are the first-level library entries.
  LibraryTree& tree(std::uint32_t options) {
    tree_ = std::make_unique<LibraryTree>(env_, registry_, home_ / "Lib");
    tree_->setPackageBrowser(&browser_);
    tree_->setOptions(options, false);
    tree_->fillRoots();
    library_ = tree_->rootOf(library::TreeRoot::Library);
    tree_->expand(*library_);
    return *tree_;
  }
  // Collects the display texts of the direct children only, in the order the tree holds them.
  std::vector<std::string> texts(const TreeNode& n) {
    std::vector<std::string> out;
    for (const auto& c : n.children) out.push_back(c->text);
    return out;
  }

  dvtest::TempDir home_;
  dvtest::FakeTreeEnvironment env_;
  dwg::LibraryRegistry registry_;
  ZipPackageBrowser browser_;
  std::unique_ptr<LibraryTree> tree_;
  TreeNode* library_ = nullptr;
};

TEST_F(PackageTreeTest, PackagesAppearOnlyWithTheOptionBit) {
  // 0x1116 | 0x20 = 0x1136, so the two calls differ only in the package bit. fake.zip is listed
  // under neither option, because only a real archive counts as a package.
  tree(0x1116);
  EXPECT_EQ(texts(*library_), std::vector<std::string>{"门窗"});
  auto& t = tree(0x1136);
  ASSERT_EQ(texts(*library_), (std::vector<std::string>{"门窗", "parts.zip"}));
  // Index 1 follows from the order just asserted, with the folder listed before the package.
  const TreeNode& package = *library_->children[1];
  EXPECT_EQ(t.kind(package), library::kKindPackageItem);
  // Once the kind bits are masked off, nothing is left: a package item carries no capability bit
  // beyond its kind.
  EXPECT_EQ(t.capabilities(&package, false) & ~library::cap::kKindMask, 0u);
  EXPECT_TRUE(package.hasChildren);
  // A package's file-system path is the archive path followed by ">". A folder inside it appends
  // its entry prefix with a trailing backslash, as the next test shows.
  EXPECT_EQ(t.fileSystemPath(package).string(), (home_ / "Lib/parts.zip").string() + ">");
}

TEST_F(PackageTreeTest, PackageFoldersExpandFromTheArchive) {
  auto& t = tree(0x1136);
  TreeNode& package = *library_->children[1];
  t.expand(package);
  // Doors is the only folder at the package root. top.dwg is a file, and b.dwg lies directly in
  // Doors, so it adds no folder.
  ASSERT_EQ(texts(package), std::vector<std::string>{"Doors"});
  TreeNode& doors = *package.children[0];
  EXPECT_EQ(t.kind(doors), library::kKindPackageItem);
  EXPECT_EQ(t.fileSystemPath(doors).string(), (home_ / "Lib/parts.zip").string() + ">Doors\\");
  t.expand(doors);
  ASSERT_EQ(texts(doors), std::vector<std::string>{"Old"});
  EXPECT_EQ(t.fileSystemPath(*doors.children[0]).string(), (home_ / "Lib/parts.zip").string() + ">Doors\\Old\\");
  // The display path uses the package name as a plain segment: no ">" and no trailing backslash.
  EXPECT_EQ(t.displayPath(*doors.children[0]), "我的图库\\parts.zip\\Doors\\Old");
}

TEST_F(PackageTreeTest, RefreshDropsPackagesWhenTheOptionIsOffOrTheFileIsGone) {
  auto& t = tree(0x1136);
  ASSERT_EQ(library_->children.size(), 2u);
  fs::remove(home_ / "Lib/parts.zip");
  // The option bit is still on here, so the package is dropped only because the archive file is
  // gone.
  t.refresh(nullptr);
  EXPECT_EQ(texts(*t.rootOf(library::TreeRoot::Library)), std::vector<std::string>{"门窗"});
  // Calling SetUp again writes parts.zip back into the same home, and tree() then rebuilds so that
  // library_ points into the new tree.
  SetUp();  // the package again
  auto& t2 = tree(0x1136);
  ASSERT_EQ(library_->children.size(), 2u);
  // The bit is cleared on the live tree rather than by rebuilding it, so it is refresh alone that
  // must remove the package node.
  t2.setOptions(0x1116, false);
  t2.refresh(nullptr);
  EXPECT_EQ(texts(*t2.rootOf(library::TreeRoot::Library)), std::vector<std::string>{"门窗"});
}

}  // namespace
