#pragma once
// The menus of the library window as data: menu 128 (the menu bar), the context menus of
// the tree, the right-button drop menu and the tray menu. Texts are string ids of the
// language tables, so the window builds the same menus in every language.
//
// Immutable tables; thread-safe.

#include <string>
#include <string_view>
#include <vector>

namespace library {

struct MenuEntry {
  enum class Type { Command, Separator, Popup };
  Type type = Type::Command;
  int commandId = 0;           // Command
  int textId = 0;              // Command and Popup
  std::string_view shortcut;   // as a key sequence text ("Ctrl+D"), empty for none
  bool checkable = false;
  std::vector<MenuEntry> children;  // Popup
};

// Menu 128: the popups of the menu bar in order.
const std::vector<MenuEntry>& mainMenu();
// Context menus of the tree: on a folder, on a drawing (the item list's), on a shortcut
// directory.
const std::vector<MenuEntry>& folderContextMenu();
const std::vector<MenuEntry>& drawingContextMenu();
const std::vector<MenuEntry>& shortcutContextMenu();
// Shown when a folder is dropped with the right button.
const std::vector<MenuEntry>& rightDropMenu();
const std::vector<MenuEntry>& trayMenu();

// The toolbar "标准": command ids, 0 for a separator.
const std::vector<int>& toolbarButtons();

// A command prompt split at its line break: the status-bar text and the tooltip (empty
// when the prompt has none).
struct Prompt {
  std::string status;
  std::string tooltip;
};
Prompt splitPrompt(std::string_view prompt);

// Every command id the menus use, each once, in menu order.
std::vector<int> allMenuCommands();

}  // namespace library
