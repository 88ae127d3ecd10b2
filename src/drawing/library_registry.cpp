#include "drawing/library_registry.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "os/atomic_file.h"
#include "os/codepage.h"
#include "os/file_read.h"
#include "os/le_bytes.h"

namespace dwg {

namespace {

constexpr std::string_view kMagic{"KBX\0", 4};
constexpr std::size_t kHeaderBytes = 28;
constexpr std::size_t kTrailerBytes = 64;
// An id and three (shortcut) or four (server) empty texts, each a bare length.
constexpr std::size_t kMinShortcutBytes = 2 + 3 * 2;
constexpr std::size_t kMinServerBytes = 2 + 4 * 2;
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// The file keeps the bytes of a C string buffer: nothing after a NUL was ever part of it.
std::string_view beforeNul(std::string_view s) { return s.substr(0, s.find('\0')); }

std::string decodeText(std::string_view raw) {
  std::string text = os::fromCp936(os::cutCp936Bytes(beforeNul(raw), LibraryRegistry::kMaxTextBytes));
  // A byte sequence code page 936 cannot decode would be written back as '?'; showing it
  // as that '?' from the start keeps what the user sees and what a save writes the same.
  if (text.find(kReplacementCharacter) != std::string::npos) text = os::fromCp936(os::toCp936(text));
  return text;
}

std::string encodeText(std::string_view utf8) {
  const std::string bytes = os::toCp936(beforeNul(utf8));
  return std::string(os::cutCp936Bytes(bytes, LibraryRegistry::kMaxTextBytes));
}

// A length of 0 or less is an empty text without bytes, as the format has always been read.
bool readText(os::LeReader& in, std::string& text) {
  std::int16_t length = 0;
  if (!in.readI16(length)) return false;
  if (length <= 0) {
    text.clear();
    return true;
  }
  std::string_view raw;
  if (!in.readBytes(static_cast<std::size_t>(length), raw)) return false;
  text = decodeText(raw);
  return true;
}

void writeText(os::LeWriter& out, std::string_view utf8) {
  const std::string bytes = encodeText(utf8);
  out.writeI16(static_cast<std::int16_t>(bytes.size()));
  out.writeBytes(bytes);
}

// Reads a signed count and checks it against the bytes left before anything is allocated.
// A negative count holds no entries, as the format has always been read.
bool readCount(os::LeReader& in, std::size_t minEntryBytes, std::size_t& count) {
  std::int16_t raw = 0;
  if (!in.readI16(raw)) return false;
  count = raw < 0 ? 0 : static_cast<std::size_t>(raw);
  return count * minEntryBytes <= in.remaining();
}

bool parseRegistry(std::string_view bytes, std::vector<ShortcutEntry>& shortcuts,
                   std::vector<LibraryServerEntry>& servers) {
  os::LeReader in(bytes);
  std::string_view header;
  if (!in.readBytes(kHeaderBytes, header) || header.substr(0, kMagic.size()) != kMagic) return false;

  std::size_t count = 0;
  if (!readCount(in, kMinShortcutBytes, count)) return false;
  shortcuts.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    ShortcutEntry entry;
    if (!in.readU16(entry.id) || !readText(in, entry.alias) || !readText(in, entry.targetPath) ||
        !readText(in, entry.thirdText)) {
      return false;
    }
    shortcuts.push_back(std::move(entry));
  }

  if (!readCount(in, kMinServerBytes, count)) return false;
  servers.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    LibraryServerEntry entry;
    if (!in.readU16(entry.id) || !readText(in, entry.alias) || !readText(in, entry.targetPath) ||
        !readText(in, entry.thirdText) || !readText(in, entry.fourthText)) {
      return false;
    }
    servers.push_back(std::move(entry));
  }
  // The trailer is padding; a file that ends before it lost nothing.
  return true;
}

// A rewrite keeps the permissions and owner of the file it replaces.
std::optional<os::FileAttributes> attributesOf(const std::filesystem::path& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return os::FileAttributes{info.st_mode, info.st_uid, info.st_gid};
}

// Serves the const and the mutable lists alike.
template <typename Entries>
auto findIn(Entries& entries, std::uint16_t id) -> decltype(entries.data()) {
  const auto it = std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e.id == id; });
  return it == entries.end() ? nullptr : &*it;
}

}  // namespace

bool LibraryRegistry::load(const std::filesystem::path& path) {
  path_ = path;
  shortcuts_.clear();
  servers_.clear();
  modified_ = false;

  const os::FileContent file = os::readFileBounded(path, kMaxFileBytes);
  if (file.status != os::FileReadStatus::Ok) return false;
  std::vector<ShortcutEntry> shortcuts;
  std::vector<LibraryServerEntry> servers;
  if (!parseRegistry(file.bytes, shortcuts, servers)) return false;
  shortcuts_ = std::move(shortcuts);
  servers_ = std::move(servers);
  return true;
}

std::string LibraryRegistry::serialize() const {
  os::LeWriter out;
  out.writeBytes(kMagic);
  out.writeU32(0);
  out.writeU32(1);
  out.writeZeros(kHeaderBytes - out.bytes().size());

  // The add helpers keep both lists within kMaxEntries, so the counts fit.
  out.writeI16(static_cast<std::int16_t>(shortcuts_.size()));
  for (const ShortcutEntry& entry : shortcuts_) {
    out.writeU16(entry.id);
    writeText(out, entry.alias);
    writeText(out, entry.targetPath);
    writeText(out, entry.thirdText);
  }
  out.writeI16(static_cast<std::int16_t>(servers_.size()));
  for (const LibraryServerEntry& entry : servers_) {
    out.writeU16(entry.id);
    writeText(out, entry.alias);
    writeText(out, entry.targetPath);
    writeText(out, entry.thirdText);
    writeText(out, entry.fourthText);
  }
  out.writeZeros(kTrailerBytes);
  return out.bytes();
}

bool LibraryRegistry::save() {
  if (!modified_) return true;
  if (path_.empty()) return false;
  if (!os::replaceFileContent(path_, serialize(), attributesOf(path_))) return false;
  modified_ = false;
  return true;
}

std::uint16_t LibraryRegistry::nextFreeId() const {
  std::uint32_t largest = 0;
  for (const auto& e : shortcuts_) largest = std::max<std::uint32_t>(largest, e.id);
  for (const auto& e : servers_) largest = std::max<std::uint32_t>(largest, e.id);
  if (largest < 0xFFFF) return static_cast<std::uint16_t>(largest + 1);

  // One more than 65535 would wrap to 0 and then repeat ids in use.
  std::vector<bool> used(0x10000, false);
  for (const auto& e : shortcuts_) used[e.id] = true;
  for (const auto& e : servers_) used[e.id] = true;
  for (std::uint32_t id = 1; id <= 0xFFFF; ++id) {
    if (!used[id]) return static_cast<std::uint16_t>(id);
  }
  return 0;  // unreachable: the two lists together hold fewer than 65535 entries
}

ShortcutEntry* LibraryRegistry::addShortcut(ShortcutEntry entry) {
  if (shortcuts_.size() >= kMaxEntries) return nullptr;
  shortcuts_.push_back(std::move(entry));
  modified_ = true;
  return &shortcuts_.back();
}

LibraryServerEntry* LibraryRegistry::addServer(LibraryServerEntry entry) {
  if (servers_.size() >= kMaxEntries) return nullptr;
  servers_.push_back(std::move(entry));
  modified_ = true;
  return &servers_.back();
}

ShortcutEntry* LibraryRegistry::findShortcut(std::uint16_t id) { return findIn(shortcuts_, id); }

const ShortcutEntry* LibraryRegistry::findShortcut(std::uint16_t id) const { return findIn(shortcuts_, id); }

LibraryServerEntry* LibraryRegistry::findServer(std::uint16_t id) { return findIn(servers_, id); }

const LibraryServerEntry* LibraryRegistry::findServer(std::uint16_t id) const { return findIn(servers_, id); }

bool LibraryRegistry::removeShortcut(std::uint16_t id) {
  const ShortcutEntry* entry = findShortcut(id);
  if (!entry) return false;
  shortcuts_.erase(shortcuts_.begin() + (entry - shortcuts_.data()));
  modified_ = true;
  return true;
}

bool LibraryRegistry::removeServer(std::uint16_t id) {
  const LibraryServerEntry* entry = findServer(id);
  if (!entry) return false;
  servers_.erase(servers_.begin() + (entry - servers_.data()));
  modified_ = true;
  return true;
}

void LibraryRegistry::clear() {
  if (shortcuts_.empty() && servers_.empty()) return;
  shortcuts_.clear();
  servers_.clear();
  modified_ = true;
}

}  // namespace dwg
