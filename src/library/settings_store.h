#pragma once
// The settings store: the owner of "Vello.ini" beside the module, of the cached option bits
// (General/Options) and of the string table of the language in use.
//
// One instance serves the process (settingsStore()) and selects the process's language
// (res::currentLanguage()); others, made for tests, keep a language of their own. Every
// accessor except the option bits works directly on the file, so two windows of the process
// always see the latest values; the option bits are cached from initialise() and written
// back by flushOptionBits() when the library window closes.
//
// Several stores, in one process or in several sharing one module folder, may use the file
// at once: every setter re-reads the file under its lock and writes only what it sets (a
// group of keys, such as the window state or the insertion record, as one change), so it
// never undoes another store's change. The option bits and the common folders, which are
// read in one place and written in another, are merged: a flush writes only the bits this
// store changed, and setShortcuts() only the pairs added or removed since shortcuts(). Setters answer false when the
// file could not be written, and setters of a ranged key also for a value outside its
// range (settings_keys.h); readers give the defaults of the file's tables for a missing
// file or key and for a stored value outside the key's range. Before a successful initialise() readers give defaults and setters fail.
// Not thread-safe: use it from the main thread. The string table returned by strings() and
// selectResources() is immutable and stays valid until the next selectResources() or
// initialise().

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "library/bar_state.h"
#include "library/insert_settings.h"
#include "library/settings_keys.h"
#include "library/window_state.h"
#include "os/ini_file.h"
#include "resources/language.h"
#include "resources/string_table.h"

namespace library {

struct ThumbnailSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const ThumbnailSize&, const ThumbnailSize&) = default;
};

class SettingsStore {
 public:
  SettingsStore();
  // A store that selects its string tables into `language`, which must outlive it.
  explicit SettingsStore(res::Language& language);
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Starts the store on the module's folder: computes the paths, reads the option bits,
  // clears the dirty flag and drops any string table selected before. False, leaving the
  // store uninitialised, when `moduleDirectory` is empty (the module's folder is unknown).
  bool initialise(const std::filesystem::path& moduleDirectory);
  bool isInitialised() const { return !moduleDirectory_.empty(); }

  const std::filesystem::path& moduleDirectory() const { return moduleDirectory_; }
  // The module folder's "Vello.ini".
  const std::filesystem::path& iniPath() const { return ini_.path(); }
  // The HTML help beside the module.
  std::filesystem::path helpPath() const;
  // The library folder the system ships with: the module folder's "Lib".
  std::filesystem::path defaultLibraryFolder() const;

  // The settings file itself, for the parts of the system that keep sections of their own
  // ("Find", "Bitmap Parameters"). Precondition: isInitialised().
  os::IniFile& file() { return ini_; }
  const os::IniFile& file() const { return ini_; }

  // Option bits (settings::option): cached; modify sets the dirty flag, flush writes
  // "Options" when dirty and clears the flag once written. The flush re-reads the stored
  // bits and changes only those this store changed since initialise() or its last flush;
  // the cache then holds the stored result, another store's changes included.
  std::uint32_t optionBits() const { return optionBits_; }
  void modifyOptionBits(std::uint32_t add, std::uint32_t remove);
  bool optionsDirty() const { return optionsDirty_; }
  bool flushOptionBits();

  // Image/Size: height in the high 16 bits, width in the low 16 bits, each side 1 to
  // settings::image::kMaxThumbnailSide.
  std::uint32_t thumbnailSizePacked() const;
  ThumbnailSize thumbnailSize() const;
  bool setThumbnailSize(std::uint32_t packed);
  bool setThumbnailSize(ThumbnailSize size);
  // Image/BkColor, 0x00BBGGRR (the high byte 0).
  std::uint32_t thumbnailBackground() const;
  bool setThumbnailBackground(std::uint32_t colour);

  // The display path of the folder shown at close; at most 259 code-page-936 bytes.
  std::string lastPath() const;
  bool setLastPath(std::string_view path);
  // Names selected at close, each followed by "|"; at most 2599 code-page-936 bytes.
  std::string lastItems() const;
  bool setLastItems(std::string_view items);

  // Writes FrameSize, Ratio, Maximize (the maximised style bit or 0) and ListStyle, in
  // that order.
  bool saveWindowState(const settings::FrameRect& frame, double ratio, bool maximized,
                       std::uint32_t listStyle);
  // Reads the rectangle and the ratio into the outputs that are given (either may be null)
  // and answers Maximize: non-zero means the frame was maximised.
  int loadWindowState(settings::FrameRect* frame, double* ratio) const;
  std::uint32_t listStyle() const;

  // An integer of section General (settings::general has the keys), bounded by the range
  // the section's table gives its name: a missing or out-of-range value reads as the
  // key's fallback (for the name and fallback form, the caller's). A name outside the table
  // has no range and reads as the fallback. The setter takes only the section's integer
  // keys (false for any other name).
  int generalInt(const settings::IntKey& key) const { return generalInt(key.name, key.fallback); }
  int generalInt(std::string_view key, int fallback) const;
  bool setGeneralInt(std::string_view key, int value);

  // Editing of folders allowed: the stored value is greater than 0.
  bool editShellFolder() const;
  bool setEditShellFolder(bool allowed);

  // An integer of section BlockBar, bounded by the section's table; a key outside the
  // table reads 0 and is not written.
  int blockBarInt(std::string_view key) const;
  bool setBlockBarInt(std::string_view key, int value);

  // The docking layout of the frame's bars (see bar_state.h).
  bool saveBarState(const settings::BarStateLayout& layout);
  settings::BarStateLayout loadBarState() const;

  // Section "Insert Settings" (see insert_settings.h).
  InsertSettings insertSettings() const;
  bool setInsertSettings(const InsertSettings& record);
  std::uint8_t preset() const;
  bool setPreset(int value);
  bool insertExplodes() const;
  std::int32_t insertTimes() const;

  // The common folders as alias, path, alias, path, ...
  std::vector<std::string> shortcuts() const;
  // Stores `list` as the change this store made to the list shortcuts() gave last (or to
  // the one the last setShortcuts() stored): when the file's list changed meanwhile, the
  // pairs added and removed here are applied to it (settings::mergeShortcuts) instead.
  bool setShortcuts(const std::vector<std::string>& list);

  // The language to use: General/LangId, else the user's language (see language_rules.h).
  std::uint16_t readLangId() const;
  bool writeLangId(std::uint16_t langId);
  // Answers the loaded table unchanged when `langId` is the current language and its file
  // is loaded. Otherwise makes `langId` current (0 keeps the current one) and loads that
  // language's string-table file from the module folder; when it cannot be loaded the
  // built-in table serves and the current id becomes 1033. The current id is then written
  // back to LangId.
  const res::StringTable& selectResources(std::uint16_t langId);
  // The id of the language in use (0 before any selection).
  std::uint16_t langId() const { return langId_; }
  const res::StringTable& strings() const;
  // A text of the table in use; an id that table lacks comes from the built-in table, so
  // an incomplete language file never leaves a caption or message blank.
  std::string loadString(int id) const;

  // True when `path` exists and is a folder (mustBeFolder) or is something other than a
  // folder (!mustBeFolder). Otherwise, when showMessage is set, tells the user that the
  // file or folder was not found, through the process-wide prompter.
  bool checkPath(const std::filesystem::path& path, bool showMessage, bool mustBeFolder) const;

 private:
  bool write(std::string_view section, std::string_view key, std::string_view value);
  int readInt(std::string_view section, const settings::IntKey& key) const;

  std::filesystem::path moduleDirectory_;
  os::IniFile ini_;
  std::uint32_t optionBits_;
  std::uint32_t storedOptionBits_;  // as read or flushed last: what this store's changes are made to
  bool optionsDirty_ = false;
  // The common folders as this store's caller last saw them.
  mutable std::optional<std::vector<std::string>> shortcutsBase_;
  std::uint16_t langId_ = 0;
  res::Language ownLanguage_;  // the language of a store made without one
  res::Language* language_;    // never null
};

// The store of the process.
SettingsStore& settingsStore();

}  // namespace library
