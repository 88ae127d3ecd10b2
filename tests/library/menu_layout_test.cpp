// Menu 128 and the window's other menus as data: their order, and that both language
// tables carry every text and prompt they name.

#include "library/menu_layout.h"

#include <gtest/gtest.h>

#include "library/command_ids.h"
#include "library/command_rules.h"
#include "library/frame_bar_layout.h"
#include "library/tree_capabilities.h"
#include "resources/string_table.h"

namespace {

using library::MenuEntry;

// Separators become 0 so a whole layout reads as one id list; a separator's commandId is never
// read.
std::vector<int> ids(const std::vector<MenuEntry>& entries) {
  std::vector<int> out;
  for (const auto& e : entries) out.push_back(e.type == MenuEntry::Type::Separator ? 0 : e.commandId);
  return out;
}

TEST(MenuLayout, PopupsHoldTheirCommandsInOrderWithSeparators) {
  const auto& menu = library::mainMenu();
  // Six top-level popups. In the first one, entry 0 is a submenu and the rest are commands.
  ASSERT_EQ(menu.size(), 6u);
  const auto& file = menu[0].children;
  ASSERT_EQ(file[0].type, MenuEntry::Type::Popup);
  EXPECT_EQ(ids(file[0].children), (std::vector<int>{32787, 0, 32770, 32771, 0, 32810}));
  EXPECT_EQ(ids({file.begin() + 1, file.end()}),
            (std::vector<int>{32778, 32776, 32777, 0, 32786, 32788, 0, 32774, 32773, 57612, 0, 57665}));
  EXPECT_EQ(ids(menu[1].children), (std::vector<int>{57635, 57634, 57637, 0, 57642, 32791}));
  EXPECT_EQ(ids(menu[2].children), (std::vector<int>{59392, 59393, 32880, 0, 59409, 59408, 59410, 59411, 0, 32805,
                                                     32806, 0, 32801, 32803, 32804, 0, 32802}));
  EXPECT_EQ(ids(menu[3].children),
            (std::vector<int>{32813, 32816, 32817, 32812, 0, 32881, 32882, 0, 32810, 32815, 0, 32819}));
  EXPECT_EQ(ids(menu[4].children), (std::vector<int>{32844, 32845, library::cmd::kEnglish, 0, 32835, 0, 32890, 32892, 0,
                                                     32894, 32893, 0, 32839, 0, 32834}));
  EXPECT_EQ(ids(menu[5].children), (std::vector<int>{57667, 57666, 0, 57664}));
  EXPECT_EQ(file[1].shortcut, "F2");
  // Counting separators, index 13 of menu[2] is 32803, so that command carries Ctrl+F5; file[1] is
  // 32778, which carries F2.
  EXPECT_EQ(menu[2].children[13].shortcut, "Ctrl+F5");
}

TEST(MenuLayout, BothLanguageTablesHoldEveryTextAndPrompt) {
  // Both tables are read from the source tree, so the check covers the shipped files.
  const auto dir = std::filesystem::path(DV_SOURCE_DIR) / "src/resources";
  for (const char* file : {"ResChs.str", "ResEnu.str"}) {
    const auto table = res::StringTable::loadFile(dir / file);
    ASSERT_TRUE(table) << file;
    // The lambda takes itself as a parameter because a lambda cannot name itself. It recurses only
    // into popups, and it skips separators because they carry no text to look up.
    auto check = [&](auto&& self, const std::vector<MenuEntry>& entries) -> void {
      for (const auto& e : entries) {
        if (e.type == MenuEntry::Type::Separator) continue;
        EXPECT_TRUE(table->find(e.textId)) << file << ": text " << e.textId;
        if (e.type == MenuEntry::Type::Popup) self(self, e.children);
      }
    };
    for (const auto* menu : {&library::mainMenu(), &library::folderContextMenu(), &library::drawingContextMenu(),
                             &library::shortcutContextMenu(), &library::rightDropMenu(), &library::trayMenu()})
      check(check, *menu);
    // Id 2001 is the text of the File popup, and it differs between the two tables.
    EXPECT_EQ(table->text(2001), std::string(file) == "ResChs.str" ? "文件(&F)" : "&File");
    EXPECT_TRUE(table->find(library::cmd::kEnglish)) << "prompt of the English command";
  }
}

TEST(CommandRules, TreeCommandsFollowTheTargetsKindAndCapabilities) {
  // Kind 1 is what the tree gives its favourites root and kind 5 what it gives a library
  // subfolder; the second field holds capability bits.
  library::CommandContext favourites{1, 0x400, false, false};
  EXPECT_TRUE(library::commandEnabled(library::cmd::kNewShortcut, favourites));
  EXPECT_FALSE(library::commandEnabled(library::cmd::kNewFolder, favourites));
  library::CommandContext libFolder{5, 0x1F700, true, true};
  EXPECT_TRUE(library::commandEnabled(library::cmd::kNewFolder, libFolder));
  EXPECT_TRUE(library::commandEnabled(library::cmd::kRename, libFolder));
  EXPECT_TRUE(library::commandEnabled(library::cmd::kDelete, libFolder));
  EXPECT_FALSE(library::commandEnabled(library::cmd::kRedirect, libFolder));
  // Only folderExists changes, so the refusal that follows comes from the folder being gone.
  libFolder.folderExists = false;  // gone from disk meanwhile
  EXPECT_FALSE(library::commandEnabled(library::cmd::kNewFolder, libFolder));
  // These four stay off for a library folder whatever its capabilities.
  for (int id : {library::cmd::kNewLibrary, library::cmd::kOpenInCad, library::cmd::kBlockBar, library::cmd::kPack})
    EXPECT_FALSE(library::commandEnabled(id, libFolder)) << id;
  EXPECT_TRUE(library::commandEnabled(library::cmd::kOptions, libFolder));
}

TEST(FrameBarLayout, ALayoutNamingAMissingBarIsIgnored) {
  library::FrameBarLayout layout;
  layout.bars = {{59392, true}, {59393, false}};
  layout.stateBase64 = "AAAA";
  const auto stored = library::toBarState(layout);
  // The list gives the bar ids that exist now. A stored layout naming any other bar, or an empty
  // stored layout, yields no layout at all.
  const auto back = library::fromBarState(stored, {59392, 59393});
  ASSERT_TRUE(back);
  EXPECT_EQ(back->bars, layout.bars);
  EXPECT_EQ(back->stateBase64, "AAAA");
  EXPECT_FALSE(library::fromBarState(stored, {59392}));
  EXPECT_FALSE(library::fromBarState({}, {59392}));
}

}  // namespace
