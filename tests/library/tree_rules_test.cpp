// The rules of the library tree that need no window: capabilities per kind, the history,
// unique names, the checks of a new name, drops inside the tree and display paths.

#include <gtest/gtest.h>

#include "library/display_path.h"
#include "library/folder_history.h"
#include "library/folder_names.h"
#include "library/tree_capabilities.h"
#include "library/tree_drop_rules.h"

namespace {

using namespace library;

// One row of the capability table: the three flags passed to treeCapabilities and the expected
// bits other than the kind.
struct CapsCase {
  int kind;
  bool contents;
  bool edit;
  bool driveRoot;
  std::uint32_t caps;  // without the kind byte
};

// The kind comes back in the bits of kKindMask, so those are checked against the kind and the rest
// against the table. Some kinds grant the same bits whatever the flags, kinds 10, 11 and 13 grant
// none, and for kind 6 the drive root flag changes the result.
TEST(TreeCapabilities, EachKindGrantsItsTableOfCapabilities) {
  const CapsCase cases[] = {
      {1, false, false, false, 0x400},     {1, true, false, false, 0x500},
      {2, false, false, false, 0x8300},    {2, true, false, false, 0xA300},
      {2, false, true, false, 0x1D700},    {2, true, true, false, 0x1F700},
      {3, false, false, false, 0xA000},    {3, true, true, false, 0x1F700},
      {4, false, false, false, 0x4400},    {4, true, false, false, 0x1F700},
      {5, false, false, false, 0x1F700},   {5, true, true, false, 0x1F700},
      {6, false, false, false, 0xA000},    {6, true, true, false, 0x1F700},
      {6, false, false, true, 0x8000},     {6, false, true, true, 0x8400},
      {6, true, false, true, 0xA000},      {6, true, true, true, 0x1F700},
      {10, true, true, false, 0},          {11, true, true, false, 0},
      {13, true, true, false, 0},          {12, false, true, false, 0},
      {12, true, false, false, 0x2000},    {12, true, true, false, 0x1F700},
      {14, false, false, false, 0},        {14, false, true, false, 0x400},
      {14, true, false, false, 0xA000},    {14, true, true, false, 0x1F700},
      {7, false, false, false, 0x8000},    {9, true, true, false, 0x8000},
  };
  for (const auto& c : cases) {
    const std::uint32_t got = treeCapabilities(c.kind, c.contents, c.edit, c.driveRoot);
    EXPECT_EQ(got & cap::kKindMask, static_cast<std::uint32_t>(c.kind));
    EXPECT_EQ(got & ~cap::kKindMask, c.caps) << "kind " << c.kind << " contents " << c.contents << " edit "
                                              << c.edit << " drive root " << c.driveRoot;
  }
}

// visit takes the limit on each call. Trace: A, B, C with limit 3, then A again moves it to the
// end, giving B C A. "b" matches B regardless of case, removes it and appends the new spelling,
// giving C A b. D with limit 2 gives C A b D and drops the two oldest, leaving b D.
TEST(FolderHistory, RevisitMovesToEndAndLimitDropsOldest) {
  FolderHistory h;
  for (const char* p : {"A", "B", "C", "A"}) h.visit(p, 3);
  EXPECT_EQ(h.entries(), (std::vector<std::string>{"B", "C", "A"}));
  h.visit("b", 3);  // case ignored
  EXPECT_EQ(h.entries(), (std::vector<std::string>{"C", "A", "b"}));
  h.visit("D", 2);
  EXPECT_EQ(h.entries(), (std::vector<std::string>{"b", "D"}));
}

// The siblings list "(2)" before the plain name, so after the plain name is found taken and "(2)"
// is tried, the whole list must be scanned again to reach "(3)". Matching ignores case, so PUMPS
// blocks Pumps.
TEST(UniqueName, CountsFromTwoAndChecksEverySiblingAgain) {
  EXPECT_EQ(uniqueName("新建 目录", std::vector<std::string>{}), "新建 目录");
  EXPECT_EQ(uniqueName("新建 目录", std::vector<std::string>{"新建 目录 (2)", "新建 目录"}), "新建 目录 (3)");
  EXPECT_EQ(uniqueName("Pumps", std::vector<std::string>{"PUMPS"}), "Pumps (2)");
}

// The name is trimmed first, a forbidden character is reported before emptiness, and duplicates
// match without case. The 20 limit applies only to shortcut aliases and counts two bytes per
// Chinese character here, so ten fit and eleven do not; folder names have no such limit.
TEST(NewNameCheck, RefusalsComeInTheirOrder) {
  const std::vector<std::string> siblings = {"Valves", "电气"};
  struct Case {
    std::string name;
    bool shortcut;
    NameCheck expected;
  } cases[] = {
      {"a/b", false, NameCheck::ForbiddenCharacter},
      {"  ", false, NameCheck::Empty},
      {"VALVES", false, NameCheck::Duplicate},   // differs only in case
      {" Valves ", true, NameCheck::Duplicate},  // trimmed first
      {"电气", false, NameCheck::Duplicate},
      {std::string(21, 'x'), true, NameCheck::AliasTooLong},
      {std::string(20, 'x'), true, NameCheck::Ok},
      {"一二三四五六七八九十百", true, NameCheck::AliasTooLong},  // 11 characters, 22 bytes
      {"一二三四五六七八九十", true, NameCheck::Ok},              // 20 bytes
      {std::string(40, 'x'), false, NameCheck::Ok},              // folders have no alias limit
      {"a|b", true, NameCheck::ForbiddenCharacter},
  };
  for (const auto& c : cases) EXPECT_EQ(checkNewName(c.name, siblings, c.shortcut).status, c.expected) << c.name;
  // The check returns the trimmed name for the caller to use.
  EXPECT_EQ(checkNewName("  Pumps ", siblings, false).name, "Pumps");
  EXPECT_EQ(messageIdFor(NameCheck::Duplicate), 61232);
  EXPECT_EQ(messageIdFor(NameCheck::AliasTooLong), 61310);
}

// Dropping a folder on itself, on its parent or inside itself is refused. 电气柜 only shares a prefix
// with 电气, so it is a valid target unless it lacks the paste capability.
TEST(TreeDropRules, DropsOnSelfParentOrInsideAreRefused) {
  const std::uint32_t paste = cap::kPaste;
  EXPECT_EQ(checkTreeDrop("我的图库\\电气", "我的图库\\电气", paste), TreeDrop::SameFolder);
  EXPECT_EQ(checkTreeDrop("我的图库\\电气", "我的图库", paste), TreeDrop::IntoOwnSubtree);
  EXPECT_EQ(checkTreeDrop("我的图库\\电气", "我的图库\\电气\\开关", paste), TreeDrop::IntoOwnSubtree);
  EXPECT_EQ(checkTreeDrop("我的图库\\电气", "我的图库\\电气柜", 0), TreeDrop::TargetRefuses);
  EXPECT_EQ(checkTreeDrop("我的图库\\电气", "我的图库\\电气柜", paste), TreeDrop::Allowed);
  EXPECT_EQ(messageIdFor(TreeDrop::IntoOwnSubtree), 61227);
  EXPECT_EQ(messageIdFor(TreeDrop::SameFolder), 61225);
  EXPECT_EQ(messageIdFor(TreeDrop::TargetRefuses), 61229);
}

// A component holding a colon matches a label with that drive in parentheses, or the bare drive,
// without case. A component without one must equal the whole label, case aside. appendName adds
// the separator only when the base does not already end with it.
TEST(DisplayPath, ComponentsWithAColonCompareByTheirDrive) {
  EXPECT_TRUE(componentMatches("D:", "Data (D:)"));
  EXPECT_TRUE(componentMatches("d:", "D:"));
  EXPECT_FALSE(componentMatches("D:", "Data"));
  EXPECT_TRUE(componentMatches("elec", "ELEC"));
  EXPECT_FALSE(componentMatches("Data", "Data (D:)"));
  EXPECT_EQ(splitFirst("a\\b\\c").first, "a");
  EXPECT_EQ(splitFirst("a\\b\\c").rest, "b\\c");
  EXPECT_EQ(lastComponent("我的图库\\电气\\开关"), "开关");
  EXPECT_EQ(appendName("/lib/", "x", '/'), "/lib/x");
  EXPECT_EQ(appendName("C:\\lib", "x", '\\'), "C:\\lib\\x");
}

}  // namespace
