// Why the capability table refuses: the reason the status bar gives for each kind of tree
// item, and its text in both languages.

#include <gtest/gtest.h>

#include "library/refusal_texts.h"
#include "library/settings_store.h"
#include "library/tree_capabilities.h"
#include "support/module_home.h"
#include "support/temp_dir.h"

namespace {

using library::Refusal;
namespace cap = library::cap;

TEST(CapabilityRefusal, EachKindGivesTheReasonItLacksTheCapability) {
  struct Case {
    std::uint32_t wanted;
    int kind;
    bool contents, edit, driveRoot;
    Refusal expected;
  };
  const Case cases[] = {
      {cap::kRename, 5, false, false, false, Refusal::None},               // a library folder
      {cap::kRename, 2, false, false, false, Refusal::None},               // a shortcut directory
      {cap::kRename, 13, false, true, false, Refusal::InsidePackage},      // even with editing on
      {cap::kEditableMask, 13, true, true, false, Refusal::InsidePackage},
      {cap::kRename, 3, false, false, false, Refusal::EditingOff},         // below a shortcut
      {cap::kRename, 6, false, false, false, Refusal::EditingOff},         // below the computer
      {cap::kEditableMask, 12, true, false, false, Refusal::EditingOff},   // a drive's drawings
      {cap::kEditableMask, 14, true, false, false, Refusal::EditingOff},   // the documents' drawings
      {cap::kEditableMask, 6, true, true, false, Refusal::None},
      {cap::kRename, 6, false, false, true, Refusal::FileSystemRoot},      // a mount point
      {cap::kRename, 6, false, true, true, Refusal::FileSystemRoot},
      {cap::kRename, 12, false, true, false, Refusal::FileSystemRoot},
      {cap::kRename, 4, false, true, false, Refusal::TreeRoot},
      {cap::kRename, 1, false, false, false, Refusal::TreeRoot},
      {cap::kRename, 10, false, true, false, Refusal::TreeRoot},
      {cap::kRename, 14, false, true, false, Refusal::TreeRoot},
      {cap::kEditableMask, 11, true, true, false, Refusal::NotHere},       // the network
  };
  for (const Case& c : cases)
    EXPECT_EQ(library::refusalOf(c.wanted | static_cast<std::uint32_t>(c.kind), c.kind, c.contents, c.edit, c.driveRoot),
              c.expected)
        << "kind " << c.kind << " wanted " << std::hex << c.wanted << " contents " << c.contents << " edit " << c.edit;
}

TEST(CapabilityRefusal, TextsFollowTheLanguageAndNameTheItem) {
  dvtest::TempDir home;
  dvtest::copyStringTables(home.path());
  ASSERT_TRUE(library::settingsStore().initialise(home.path()));
  library::settingsStore().selectResources(0x0804);
  EXPECT_EQ(library::refusalText(Refusal::TreeRoot, "我的图库"), "不能修改“我的图库”：它是目录树的根。");
  EXPECT_EQ(library::refusalText(Refusal::None, "我的图库"), "");
  library::settingsStore().selectResources(0x0409);
  EXPECT_EQ(library::refusalText(Refusal::FileSystemRoot, "/mnt"), "'/mnt' cannot be changed: it is the root of a file system.");
  EXPECT_EQ(library::renameNeedsDrawingFilterText(),
            "Block names can be renamed only while the list shows drawing files (*.dwg).");
  library::settingsStore().initialise({});
}

}  // namespace
