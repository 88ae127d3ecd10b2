#include "library/settings_store.h"

#include <system_error>
#include <utility>

#include "library/language_rules.h"
#include "library/settings_keys.h"
#include "library/settings_values.h"
#include "library/shortcut_list.h"
#include "os/prompter.h"
#include "os/user_language.h"
#include "resources/string_ids.h"

namespace library {

namespace {

using namespace settings;

constexpr std::string_view kIniName = "Vello.ini";
constexpr std::string_view kHelpName = "Vello.html";
constexpr std::string_view kLibraryFolderName = "Lib";
// The text has no entry in the string tables; every language has always shown it in English.
constexpr std::string_view kPathNotFound = "The specified file or folder was not found!\n";

}  // namespace

SettingsStore::SettingsStore() : SettingsStore(ownLanguage_) {}

SettingsStore::SettingsStore(res::Language& language)
    : ini_(std::filesystem::path()),
      optionBits_(general::kOptions.fallback),
      storedOptionBits_(general::kOptions.fallback),
      language_(&language) {}

bool SettingsStore::initialise(const std::filesystem::path& moduleDirectory) {
  moduleDirectory_.clear();
  ini_ = os::IniFile(std::filesystem::path());
  optionBits_ = storedOptionBits_ = general::kOptions.fallback;
  optionsDirty_ = false;
  shortcutsBase_.reset();
  langId_ = 0;
  language_->use(std::nullopt);
  if (moduleDirectory.empty()) return false;

  moduleDirectory_ = moduleDirectory;
  ini_ = os::IniFile(moduleDirectory_ / kIniName);
  optionBits_ = storedOptionBits_ = static_cast<std::uint32_t>(readInt(kGeneral, general::kOptions));
  // A folder that has gone only means defaults on reading and failures on writing; the
  // store stays usable, so the answer is not needed.
  checkPath(moduleDirectory_, false, true);
  return true;
}

std::filesystem::path SettingsStore::helpPath() const {
  return isInitialised() ? moduleDirectory_ / kHelpName : std::filesystem::path();
}

std::filesystem::path SettingsStore::defaultLibraryFolder() const {
  return isInitialised() ? moduleDirectory_ / kLibraryFolderName : std::filesystem::path();
}

bool SettingsStore::write(std::string_view section, std::string_view key, std::string_view value) {
  // Without a module folder the file's path is empty; writing would land in the working
  // directory.
  if (!isInitialised()) return false;
  return ini_.write(section, key, value);
}

int SettingsStore::readInt(std::string_view section, const IntKey& key) const {
  if (!isInitialised()) return key.fallback;
  return settings::readInt(ini_, section, key);
}

// --- option bits -------------------------------------------------------------------------

void SettingsStore::modifyOptionBits(std::uint32_t add, std::uint32_t remove) {
  optionBits_ = (optionBits_ | add) & ~remove;
  optionsDirty_ = true;
}

bool SettingsStore::flushOptionBits() {
  if (!optionsDirty_) return true;
  if (!isInitialised()) return false;
  // Another store may have changed other bits since this one read them; only the bits
  // changed here replace the stored ones.
  os::IniFile::Edit edit(ini_);
  const auto stored = static_cast<std::uint32_t>(
      general::kOptions.bounded(edit.readInt(kGeneral, general::kOptions.name, general::kOptions.fallback)));
  const std::uint32_t changed = optionBits_ ^ storedOptionBits_;
  const std::uint32_t merged = (stored & ~changed) | (optionBits_ & changed);
  // The flag stays set when the write fails, so the next flush tries again.
  if (!edit.write(kGeneral, general::kOptions.name, formatHex32(merged)) || !edit.commit()) return false;
  optionBits_ = storedOptionBits_ = merged;
  optionsDirty_ = false;
  return true;
}

// --- thumbnails ---------------------------------------------------------------------------

std::uint32_t SettingsStore::thumbnailSizePacked() const {
  if (!isInitialised()) return image::kSize.fallback;
  const int stored = ini_.readInt(kImage, image::kSize.name, static_cast<int>(image::kSize.fallback));
  return image::kSize.bounded(static_cast<std::uint32_t>(stored));
}

ThumbnailSize SettingsStore::thumbnailSize() const {
  const std::uint32_t packed = thumbnailSizePacked();
  return {static_cast<int>(packed & 0xFFFFu), static_cast<int>(packed >> 16)};
}

bool SettingsStore::setThumbnailSize(std::uint32_t packed) {
  if (!image::kSize.contains(packed)) return false;
  return write(kImage, image::kSize.name, formatHex32(packed));
}

bool SettingsStore::setThumbnailSize(ThumbnailSize size) {
  // Checked before packing: masking to 16 bits could turn a bad side into a good one.
  const auto valid = [](int side) { return side >= image::kSize.minSide && side <= image::kSize.maxSide; };
  if (!valid(size.width) || !valid(size.height)) return false;
  return setThumbnailSize((static_cast<std::uint32_t>(size.height) << 16) | static_cast<std::uint32_t>(size.width));
}

std::uint32_t SettingsStore::thumbnailBackground() const {
  return static_cast<std::uint32_t>(readInt(kImage, image::kBkColor));
}

bool SettingsStore::setThumbnailBackground(std::uint32_t colour) {
  if (colour > static_cast<std::uint32_t>(image::kBkColor.range.max)) return false;
  return write(kImage, image::kBkColor.name, formatHex32(colour));
}

// --- last folder and selection ------------------------------------------------------------

std::string SettingsStore::lastPath() const {
  if (!isInitialised()) return {};
  return ini_.readString(kGeneral, general::kLastPath, "", general::kLastPathBuffer);
}

bool SettingsStore::setLastPath(std::string_view path) {
  return write(kGeneral, general::kLastPath, singleLine(path));
}

std::string SettingsStore::lastItems() const {
  if (!isInitialised()) return {};
  return ini_.readString(kGeneral, general::kLastItems, "", general::kLastItemsBuffer);
}

bool SettingsStore::setLastItems(std::string_view items) {
  // Names come from the block records of drawings; one with a line break must not end the
  // value early on disk, so the value is cut here where the reader would cut it anyway.
  return write(kGeneral, general::kLastItems, singleLine(items));
}

// --- window state -------------------------------------------------------------------------

bool SettingsStore::saveWindowState(const FrameRect& frame, double ratio, bool maximized,
                                    std::uint32_t listStyle) {
  if (!isInitialised()) return false;
  // One change, so a window state is never half one window's and half another's.
  os::IniFile::Edit edit(ini_);
  return edit.write(kGeneral, general::kFrameSize, formatFrameSize(frame)) &&
         edit.write(kGeneral, general::kRatio, formatRatio(ratio)) &&
         edit.write(kGeneral, general::kMaximize.name, formatInt(maximized ? kMaximizedStyle : 0)) &&
         edit.write(kGeneral, general::kListStyle.name, formatHex32(listStyle)) && edit.commit();
}

int SettingsStore::loadWindowState(FrameRect* frame, double* ratio) const {
  if (frame) {
    // Read whole: a cut could end inside the last number and still parse.
    const auto stored = isInitialised() ? ini_.value(kGeneral, general::kFrameSize) : std::nullopt;
    *frame = stored ? parseFrameSize(*stored) : FrameRect{};
  }
  if (ratio) {
    // A missing value reads as 0, which the rule turns into the default like any bad one.
    *ratio = validRatio(isInitialised() ? readReal(ini_, kGeneral, general::kRatio, "") : 0.0);
  }
  return readInt(kGeneral, general::kMaximize);
}

std::uint32_t SettingsStore::listStyle() const {
  return static_cast<std::uint32_t>(readInt(kGeneral, general::kListStyle));
}

// --- generic integers ---------------------------------------------------------------------

int SettingsStore::generalInt(std::string_view key, int fallback) const {
  const IntKey* known = findKey(general::kIntKeys, key);
  // A value no range vouches for is never handed out.
  if (!known) return fallback;
  return readInt(kGeneral, IntKey{known->name, fallback, known->range});
}

bool SettingsStore::setGeneralInt(std::string_view key, int value) {
  const IntKey* known = findKey(general::kIntKeys, key);
  if (!known || !known->range.contains(value)) return false;
  return write(kGeneral, known->name, formatInt(value));
}

bool SettingsStore::editShellFolder() const { return generalInt(general::kEditShellFolder) > 0; }

bool SettingsStore::setEditShellFolder(bool allowed) {
  return setGeneralInt(general::kEditShellFolder.name, allowed ? 1 : 0);
}

int SettingsStore::blockBarInt(std::string_view key) const {
  const IntKey* known = findKey(blockbar::kKeys, key);
  return known ? readInt(kBlockBar, *known) : 0;
}

bool SettingsStore::setBlockBarInt(std::string_view key, int value) {
  const IntKey* known = findKey(blockbar::kKeys, key);
  if (!known || !known->range.contains(value)) return false;
  return write(kBlockBar, known->name, formatInt(value));
}

bool SettingsStore::saveBarState(const BarStateLayout& layout) {
  return isInitialised() && writeBarState(ini_, layout);
}

BarStateLayout SettingsStore::loadBarState() const {
  return isInitialised() ? readBarState(ini_) : BarStateLayout{};
}

// --- insertion ----------------------------------------------------------------------------

InsertSettings SettingsStore::insertSettings() const {
  // Before initialise() the file's path is empty, which reads as a missing file.
  return readInsertSettings(ini_);
}

bool SettingsStore::setInsertSettings(const InsertSettings& record) {
  return isInitialised() && writeInsertSettings(ini_, record);
}

std::uint8_t SettingsStore::preset() const { return isInitialised() ? readPreset(ini_) : 0; }

bool SettingsStore::setPreset(int value) { return isInitialised() && writePreset(ini_, value); }

bool SettingsStore::insertExplodes() const { return insertSettings().explode; }

std::int32_t SettingsStore::insertTimes() const { return insertSettings().times; }

// --- common folders -----------------------------------------------------------------------

std::vector<std::string> SettingsStore::shortcuts() const {
  if (!isInitialised()) return {};
  std::vector<std::string> list = readShortcuts(ini_);
  shortcutsBase_ = list;
  return list;
}

bool SettingsStore::setShortcuts(const std::vector<std::string>& list) {
  if (!isInitialised()) return false;
  // Without a list read before there is no change to merge: the list replaces the stored one.
  const bool written = shortcutsBase_ ? updateShortcuts(ini_, *shortcutsBase_, list) : writeShortcuts(ini_, list);
  if (written) shortcutsBase_ = list;
  return written;
}

// --- language -----------------------------------------------------------------------------

std::uint16_t SettingsStore::readLangId() const {
  return langIdFromStored(readInt(kGeneral, general::kLangId), os::userDefaultLangId());
}

bool SettingsStore::writeLangId(std::uint16_t langId) {
  return write(kGeneral, general::kLangId.name, storedLangIdText(langId));
}

const res::StringTable& SettingsStore::selectResources(std::uint16_t langId) {
  if (langId == langId_ && language_->hasLoadedTable()) return language_->table();
  if (langId != 0) langId_ = langId;
  std::optional<res::StringTable> table;
  if (isInitialised()) table = res::StringTable::loadFile(moduleDirectory_ / resourceFileFor(langId_));
  if (!table) langId_ = kLangEnglish;
  language_->use(std::move(table));
  writeLangId(langId_);
  return strings();
}

const res::StringTable& SettingsStore::strings() const {
  return language_->table();
}

std::string SettingsStore::loadString(int id) const {
  return language_->loadString(id);
}

// --- paths --------------------------------------------------------------------------------

bool SettingsStore::checkPath(const std::filesystem::path& path, bool showMessage,
                              bool mustBeFolder) const {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (!error && std::filesystem::exists(status) && std::filesystem::is_directory(status) == mustBeFolder) {
    return true;
  }
  if (showMessage) {
    os::Message message;
    message.text = std::string(kPathNotFound) + path.string();
    message.title = loadString(strid::kProductName);
    message.icon = os::Icon::Warning;
    message.buttons = os::Buttons::Ok;
    os::prompter().message(message);
  }
  return false;
}

SettingsStore& settingsStore() {
  static SettingsStore store(res::currentLanguage());
  return store;
}

}  // namespace library
