#include "library/menu_layout.h"

#include <set>

#include "library/command_ids.h"

namespace library {
namespace {

using T = MenuEntry::Type;

MenuEntry c(int id, int text, std::string_view shortcut = {}, bool checkable = false) {
  return MenuEntry{T::Command, id, text, shortcut, checkable, {}};
}
MenuEntry sep() { return MenuEntry{T::Separator, 0, 0, {}, false, {}}; }
MenuEntry popup(int text, std::vector<MenuEntry> children) {
  return MenuEntry{T::Popup, 0, text, {}, false, std::move(children)};
}

}  // namespace

const std::vector<MenuEntry>& mainMenu() {
  using namespace cmd;
  static const std::vector<MenuEntry> menu = {
      popup(2001, {popup(2002, {c(kNewLibrary, 2101), sep(), c(kNewFolder, 2102), c(kNewShortcut, 2103), sep(),
                                c(kNewBlock, 2104)}),
                   c(kRename, 2105, "F2"), c(kRedirect, 2106), c(kDelete, 2107, "Del"), sep(),
                   c(kCommonFolders, 2108, "Ctrl+D"), c(kHistory, 2109, "Alt+Down"), sep(), c(kImport, 2110),
                   c(kPack, 2111), c(kPackAndSend, 2112), sep(), c(kExit, 2113)}),
      popup(2003, {c(kCut, 2114, "Ctrl+X"), c(kCopy, 2115, "Ctrl+C"), c(kPaste, 2116, "Ctrl+V"), sep(),
                   c(kSelectAll, 2117, "Ctrl+A"), c(kInvertSelection, 2118)}),
      popup(2004, {c(kToolbar, 2119, {}, true), c(kStatusBar, 2120, {}, true), c(kBlockBar, 2121, {}, true), sep(),
                   c(kViewThumbnails, 2122, {}, true), c(kViewSmallIcons, 2123, {}, true),
                   c(kViewList, 2124, {}, true), c(kViewDetails, 2125, {}, true), sep(),
                   c(kFilterAll, 2126, {}, true), c(kFilterDrawings, 2127, {}, true), sep(),
                   c(kRefresh, 2128, "F5"), c(kRebuildTree, 2129, "Ctrl+F5"), c(kSwitchPane, 2130, "Tab"), sep(),
                   c(kProperties, 2131)}),
      popup(2005, {c(kInsert, 2132), c(kInsertReplace, 2133, "Shift+Ins"), c(kReplaceByName, 2134),
                   c(kOpenInCad, 2135), sep(), c(kInsertSettings, 2136), c(kUsePreset, 2137, {}, true), sep(),
                   c(kNewBlock, 2104), c(kNewAndReplace, 2138), sep(), c(kDesignSummary, 2139)}),
      popup(2006, {c(kSimplifiedChinese, 2140, {}, true), c(kTraditionalChinese, 2141, {}, true),
                   c(kEnglish, 2142, {}, true), sep(), c(kSearch, 2143, "F3"), sep(),
                   c(kAttributeReport, 2144), c(kExtractBitmaps, 2145), sep(), c(kCopyAttributes, 2146, "Ctrl+T"),
                   c(kCopyBitmap, 2147, "Ctrl+B"), sep(), c(kExplodeReactor, 2148, {}, true), sep(),
                   c(kOptions, 2149)}),
      popup(2007, {c(kHelpIndex, 2150), c(kHelpContents, 2151), sep(), c(kAbout, 2152)}),
  };
  return menu;
}

const std::vector<MenuEntry>& folderContextMenu() {
  using namespace cmd;
  static const std::vector<MenuEntry> menu = {c(kNewFolder, 2160), c(kRename, 2105), c(kDelete, 2107),
                                              c(kCut, 2114),       c(kCopy, 2115),   c(kPaste, 2116),
                                              c(kProperties, 2131)};
  return menu;
}

const std::vector<MenuEntry>& drawingContextMenu() {
  using namespace cmd;
  static const std::vector<MenuEntry> menu = {c(kInsert, 2132), c(kNewBlock, 2161), c(kNewAndReplace, 2138),
                                              c(kOpenInCad, 2135), c(kCut, 2114), c(kCopy, 2115),
                                              c(kPaste, 2116), c(kProperties, 2131)};
  return menu;
}

const std::vector<MenuEntry>& shortcutContextMenu() {
  using namespace cmd;
  static const std::vector<MenuEntry> menu = {c(kRedirect, 2162), c(kProperties, 2131)};
  return menu;
}

const std::vector<MenuEntry>& rightDropMenu() {
  using namespace cmd;
  static const std::vector<MenuEntry> menu = {c(kMoveHere, 2163), c(kCopyHere, 2164), c(kCancelDrop, 2165)};
  return menu;
}

const std::vector<MenuEntry>& trayMenu() {
  static const std::vector<MenuEntry> menu = {c(cmd::kTrayShowHide, 2166)};
  return menu;
}

const std::vector<int>& toolbarButtons() {
  using namespace cmd;
  static const std::vector<int> buttons = {
      kUpOneLevel, kRefresh, kCommonFolders, kHistory, 0,        kCut,         kCopy,
      kPaste,      kDelete,  0,              kViewThumbnails, kViewSmallIcons, kViewList, kViewDetails,
      0,           kExplore, kSearch,        kInsert,  kInsertSettings, kOptions};
  return buttons;
}

Prompt splitPrompt(std::string_view prompt) {
  Prompt p;
  const size_t nl = prompt.find('\n');
  p.status = std::string(prompt.substr(0, nl));
  if (nl != std::string_view::npos) p.tooltip = std::string(prompt.substr(nl + 1));
  return p;
}

std::vector<int> allMenuCommands() {
  std::vector<int> out;
  std::set<int> seen;
  auto walk = [&](auto&& self, const std::vector<MenuEntry>& entries) -> void {
    for (const auto& e : entries) {
      if (e.type == T::Popup) self(self, e.children);
      else if (e.type == T::Command && seen.insert(e.commandId).second) out.push_back(e.commandId);
    }
  };
  walk(walk, mainMenu());
  return out;
}

}  // namespace library
