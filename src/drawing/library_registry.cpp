#include "drawing/library_registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "os/atomic_file.h"
#include "os/codepage.h"
#include "os/file_lock.h"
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

bool readEntry(os::LeReader& in, ShortcutEntry& entry) {
  return in.readU16(entry.id) && readText(in, entry.alias) && readText(in, entry.targetPath) &&
         readText(in, entry.thirdText);
}

bool readEntry(os::LeReader& in, LibraryServerEntry& entry) {
  return in.readU16(entry.id) && readText(in, entry.alias) && readText(in, entry.targetPath) &&
         readText(in, entry.thirdText) && readText(in, entry.fourthText);
}

template <typename Entry>
constexpr std::size_t minEntryBytes() {
  return std::is_same_v<Entry, ShortcutEntry> ? kMinShortcutBytes : kMinServerBytes;
}

// A count and that many entries, all present.
template <typename Entry>
bool readList(os::LeReader& in, std::vector<Entry>& list) {
  std::size_t count = 0;
  if (!readCount(in, minEntryBytes<Entry>(), count)) return false;
  list.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    Entry entry;
    if (!readEntry(in, entry)) return false;
    list.push_back(std::move(entry));
  }
  return true;
}

bool allZero(std::string_view bytes) {
  return bytes.find_first_not_of('\0') == std::string_view::npos;
}

std::size_t offsetOf(std::string_view bytes, const os::LeReader& in) { return bytes.size() - in.remaining(); }

// One entry of a damaged file. False, leaving `in` where it was, where trust ends: at an
// entry cut short, and where an entry would start with nothing but zeros (no entry is all
// zeros: that is the trailer's padding, or the file's end overwritten).
template <typename Entry>
bool readTrusted(std::string_view bytes, os::LeReader& in, Entry& entry) {
  const std::string_view next = bytes.substr(offsetOf(bytes, in), minEntryBytes<Entry>());
  if (next.size() == minEntryBytes<Entry>() && allZero(next)) return false;
  os::LeReader probe = in;
  if (!readEntry(probe, entry)) return false;
  in = probe;
  return true;
}

struct ParsedRegistry {
  bool sound = false;  // read whole as written
  std::vector<ShortcutEntry> shortcuts;
  std::vector<LibraryServerEntry> servers;
};

// Server lists tried while looking for the end of a damaged shortcut list read at most this
// many entries in all, so a hostile file cannot make the search quadratic.
constexpr std::size_t kResyncBudget = 4 * LibraryRegistry::kMaxEntries;

// The complete entries before the damage of a file whose header is sound.
ParsedRegistry recoverRegistry(std::string_view bytes) {
  ParsedRegistry parsed;
  os::LeReader in(bytes);
  std::string_view header;
  std::int16_t rawCount = 0;
  if (!in.readBytes(kHeaderBytes, header) || !in.readI16(rawCount)) return parsed;
  const std::size_t claimed = rawCount < 0 ? 0 : static_cast<std::size_t>(rawCount);

  // Shortcut entries as far as they read, past the claimed count too (the count may be the
  // damage), with the reader's state after each.
  std::vector<ShortcutEntry> shortcuts;
  std::vector<os::LeReader> after{in};
  while (shortcuts.size() < LibraryRegistry::kMaxEntries) {
    ShortcutEntry entry;
    os::LeReader next = after.back();
    if (!readTrusted(bytes, next, entry)) break;
    shortcuts.push_back(std::move(entry));
    after.push_back(next);
  }

  // A wrong shortcut count hides where the server list starts. A file that still ends in
  // the trailer shows it: the entry after which a whole server list fills the bytes up to
  // the trailer exactly. Of several such entries the one nearest the claimed count wins.
  std::optional<std::size_t> split;
  std::vector<LibraryServerEntry> splitServers;
  if (bytes.size() >= kHeaderBytes + 4 + kTrailerBytes && allZero(bytes.substr(bytes.size() - kTrailerBytes))) {
    const std::string_view body = bytes.substr(0, bytes.size() - kTrailerBytes);
    std::size_t budget = kResyncBudget;
    for (std::size_t k = 0; k < after.size() && budget > 0; ++k) {
      const std::size_t at = offsetOf(bytes, after[k]);
      if (at > body.size()) break;
      os::LeReader servers(body.substr(at));
      std::int16_t raw = 0;
      if (!servers.readI16(raw)) break;
      const std::size_t count = raw < 0 ? 0 : static_cast<std::size_t>(raw);
      if (count * kMinServerBytes > servers.remaining() || count > budget) continue;
      budget -= count;
      os::LeReader list(body.substr(at));
      std::vector<LibraryServerEntry> found;
      if (!readList(list, found) || list.remaining() != 0) continue;
      const auto distance = [claimed](std::size_t n) { return n > claimed ? n - claimed : claimed - n; };
      if (!split || distance(k) < distance(*split)) {
        split = k;
        splitServers = std::move(found);
      }
    }
  }
  if (split) {
    shortcuts.resize(*split);
    parsed.shortcuts = std::move(shortcuts);
    parsed.servers = std::move(splitServers);
    return parsed;
  }

  // Otherwise the claimed entries that read, and the servers only after a whole list.
  const bool wholeList = claimed <= shortcuts.size();
  shortcuts.resize(std::min(claimed, shortcuts.size()));
  parsed.shortcuts = std::move(shortcuts);
  if (!wholeList) return parsed;
  os::LeReader servers = after[claimed];
  std::int16_t raw = 0;
  if (!servers.readI16(raw)) return parsed;
  const std::size_t count = raw < 0 ? 0 : static_cast<std::size_t>(raw);
  while (parsed.servers.size() < count) {
    LibraryServerEntry entry;
    if (!readTrusted(bytes, servers, entry)) break;
    parsed.servers.push_back(std::move(entry));
  }
  return parsed;
}

ParsedRegistry parseRegistry(std::string_view bytes) {
  ParsedRegistry parsed;
  os::LeReader in(bytes);
  std::string_view header;
  // Without the magic nothing in the file can be trusted to be an entry.
  if (!in.readBytes(kHeaderBytes, header) || header.substr(0, kMagic.size()) != kMagic) return parsed;
  // The trailer is padding; a file that ends before it lost nothing.
  if (readList(in, parsed.shortcuts) && readList(in, parsed.servers)) {
    parsed.sound = true;
    return parsed;
  }
  return recoverRegistry(bytes);
}

// What a save finds at the path it is to replace.
struct FileOnDisk {
  RegistryState state = RegistryState::Missing;
  ParsedRegistry parsed;
};

FileOnDisk readRegistryFile(const std::filesystem::path& path) {
  FileOnDisk found;
  const os::FileContent file = os::readFileBounded(path, LibraryRegistry::kMaxFileBytes);
  switch (file.status) {
    case os::FileReadStatus::Missing:
      return found;
    case os::FileReadStatus::Error: {
      // A regular file that is too large or cannot be read still holds the user's list for
      // all anyone knows, so it counts as damaged and is kept; anything else cannot be
      // replaced by a file anyway.
      std::error_code ec;
      found.state = std::filesystem::is_regular_file(path, ec) ? RegistryState::Damaged : RegistryState::Unreadable;
      return found;
    }
    case os::FileReadStatus::Ok:
      break;
  }
  found.parsed = parseRegistry(file.bytes);
  found.state = found.parsed.sound ? RegistryState::Loaded : RegistryState::Damaged;
  return found;
}

std::string timeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Keeps the file at `path` under a new name beside it: a second link to the same file, so
// the bytes, permissions and times stay exactly as they were and nothing is copied; a copy
// where the file system has no links. Answers the new name, empty when none could be made.
std::filesystem::path keepAside(const std::filesystem::path& path) {
  const std::string base = path.string() + ".damaged-" + timeStamp();
  for (int n = 1; n <= 100; ++n) {
    const std::filesystem::path aside = n == 1 ? base : base + "-" + std::to_string(n);
    if (::link(path.c_str(), aside.c_str()) == 0) return aside;
    if (errno == EEXIST) continue;
    std::error_code ec;
    if (std::filesystem::copy_file(path, aside, std::filesystem::copy_options::none, ec)) return aside;
    if (!std::filesystem::exists(aside, ec)) return {};
  }
  return {};
}

std::string serializeLists(const std::vector<ShortcutEntry>& shortcuts,
                           const std::vector<LibraryServerEntry>& servers) {
  os::LeWriter out;
  out.writeBytes(kMagic);
  out.writeU32(0);
  out.writeU32(1);
  out.writeZeros(kHeaderBytes - out.bytes().size());

  // Both lists stay within kMaxEntries (the add helpers and the merge see to it), so the
  // counts fit.
  out.writeI16(static_cast<std::int16_t>(shortcuts.size()));
  for (const ShortcutEntry& entry : shortcuts) {
    out.writeU16(entry.id);
    writeText(out, entry.alias);
    writeText(out, entry.targetPath);
    writeText(out, entry.thirdText);
  }
  out.writeI16(static_cast<std::int16_t>(servers.size()));
  for (const LibraryServerEntry& entry : servers) {
    out.writeU16(entry.id);
    writeText(out, entry.alias);
    writeText(out, entry.targetPath);
    writeText(out, entry.thirdText);
    writeText(out, entry.fourthText);
  }
  out.writeZeros(kTrailerBytes);
  return out.bytes();
}

std::uint16_t nextFreeIdIn(const std::vector<ShortcutEntry>& shortcuts, const std::vector<LibraryServerEntry>& servers) {
  std::uint32_t largest = 0;
  for (const auto& e : shortcuts) largest = std::max<std::uint32_t>(largest, e.id);
  for (const auto& e : servers) largest = std::max<std::uint32_t>(largest, e.id);
  if (largest < 0xFFFF) return static_cast<std::uint16_t>(largest + 1);

  // One more than 65535 would wrap to 0 and then repeat ids in use.
  std::vector<bool> used(0x10000, false);
  for (const auto& e : shortcuts) used[e.id] = true;
  for (const auto& e : servers) used[e.id] = true;
  for (std::uint32_t id = 1; id <= 0xFFFF; ++id) {
    if (!used[id]) return static_cast<std::uint16_t>(id);
  }
  return 0;  // unreachable: the two lists together hold fewer than 65535 entries
}

// --- merging a session's changes into the file as another session left it ----------------

// Entries as the file stores them: flags live only in memory.
template <typename Entry>
Entry stored(Entry entry) {
  entry.flags = 0;
  return entry;
}

template <typename Entry>
bool sameStored(const std::vector<Entry>& a, const std::vector<Entry>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const Entry& x, const Entry& y) {
           return stored(x) == stored(y);
         });
}

// A list's entries by id (several when a file repeats an id), in their order.
template <typename Entry>
std::map<std::uint16_t, std::vector<Entry>> byId(const std::vector<Entry>& list) {
  std::map<std::uint16_t, std::vector<Entry>> groups;
  for (const Entry& e : list) groups[e.id].push_back(e);
  return groups;
}

template <typename Entry>
const std::vector<Entry>& group(const std::map<std::uint16_t, std::vector<Entry>>& groups, std::uint16_t id) {
  static const std::vector<Entry> kNone;
  const auto it = groups.find(id);
  return it == groups.end() ? kNone : it->second;
}

// One list's merge: `current` with every id whose entries this session changed (from
// `base` to `mine`) given this session's entries for it, in place of the first entry of
// that id; ids this session added, or changed after another session removed them, follow
// in this session's order. An entry added here under an id another session added meanwhile
// is left in `renumber`, to get a new id once both lists are merged.
template <typename Entry>
std::vector<Entry> mergeList(const std::vector<Entry>& base, const std::vector<Entry>& mine,
                             const std::vector<Entry>& current, std::vector<Entry>& renumber) {
  const auto baseGroups = byId(base);
  const auto mineGroups = byId(mine);
  const auto currentGroups = byId(current);
  std::set<std::uint16_t> replaced;  // ids whose entries in `current` give way to this session's
  std::vector<std::uint16_t> appended;
  std::set<std::uint16_t> seen;
  const auto decide = [&](std::uint16_t id) {
    if (!seen.insert(id).second) return;
    const auto& before = group(baseGroups, id);
    const auto& after = group(mineGroups, id);
    if (sameStored(before, after)) return;  // not changed here: the file's entries stay
    const auto& now = group(currentGroups, id);
    if (now.empty()) {
      // Added here, or changed here after another session removed it: the change wins.
      if (!after.empty()) appended.push_back(id);
    } else if (before.empty()) {
      // Both sessions added this id; theirs keeps it, ours are renumbered.
      if (!sameStored(now, after)) renumber.insert(renumber.end(), after.begin(), after.end());
    } else {
      replaced.insert(id);
    }
  };
  for (const Entry& e : mine) decide(e.id);
  for (const Entry& e : base) decide(e.id);

  std::vector<Entry> merged;
  merged.reserve(current.size() + mine.size());
  std::set<std::uint16_t> placed;
  for (const Entry& e : current) {
    if (!replaced.count(e.id)) {
      merged.push_back(e);
    } else if (placed.insert(e.id).second) {
      const auto& after = group(mineGroups, e.id);
      merged.insert(merged.end(), after.begin(), after.end());
    }
  }
  for (std::uint16_t id : appended) {
    const auto& after = group(mineGroups, id);
    merged.insert(merged.end(), after.begin(), after.end());
  }
  return merged;
}

// Flags of this session's entries survive a merge that kept them.
template <typename Entry>
void keepFlags(std::vector<Entry>& merged, const std::vector<Entry>& mine) {
  const auto mineGroups = byId(mine);
  for (Entry& e : merged) {
    for (const Entry& m : group(mineGroups, e.id)) {
      if (stored(m) == stored(e)) e.flags = m.flags;
    }
  }
}

// Entries of `base` whose ids `list` lacks, appended to it.
template <typename Entry>
void addMissing(std::vector<Entry>& list, const std::vector<Entry>& base) {
  std::set<std::uint16_t> ids;
  for (const Entry& e : list) ids.insert(e.id);
  for (const Entry& e : base) {
    if (!ids.count(e.id)) list.push_back(e);
  }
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

RegistryLoadStatus LibraryRegistry::load(const std::filesystem::path& path) {
  path_ = path;
  keptDamaged_.clear();
  modified_ = false;
  FileOnDisk found = readRegistryFile(path);
  shortcuts_ = std::move(found.parsed.shortcuts);
  servers_ = std::move(found.parsed.servers);
  baseShortcuts_ = shortcuts_;
  baseServers_ = servers_;
  return {found.state, shortcuts_.size(), servers_.size()};
}

std::string LibraryRegistry::serialize() const { return serializeLists(shortcuts_, servers_); }

bool LibraryRegistry::save() {
  if (!modified_) return true;
  if (path_.empty()) return false;
  keptDamaged_.clear();
  // Under the lock no other writer can change the file between this read and the
  // replacement, so what another session saved meanwhile is merged, never overwritten.
  os::FileLock lock(os::FileLock::lockPathFor(path_));
  if (!lock.locked()) return false;
  FileOnDisk found = readRegistryFile(path_);
  if (found.state == RegistryState::Unreadable) return false;
  if (found.state == RegistryState::Damaged) {
    keptDamaged_ = keepAside(path_);
    if (keptDamaged_.empty()) return false;
  }

  std::vector<ShortcutEntry> shortcuts;
  std::vector<LibraryServerEntry> servers;
  std::vector<ShortcutEntry>& currentShortcuts = found.parsed.shortcuts;
  std::vector<LibraryServerEntry>& currentServers = found.parsed.servers;
  if (found.state != RegistryState::Loaded) {
    // A missing or damaged file says nothing of what other sessions removed: the entries
    // this session started from that it lacks were lost, not removed, and stay.
    addMissing(currentShortcuts, baseShortcuts_);
    addMissing(currentServers, baseServers_);
  }
  if (sameStored(currentShortcuts, baseShortcuts_) && sameStored(currentServers, baseServers_)) {
    // Nobody else changed the file: this session's lists are written as they are.
    shortcuts = shortcuts_;
    servers = servers_;
  } else {
    std::vector<ShortcutEntry> renumberShortcuts;
    std::vector<LibraryServerEntry> renumberServers;
    shortcuts = mergeList(baseShortcuts_, shortcuts_, currentShortcuts, renumberShortcuts);
    servers = mergeList(baseServers_, servers_, currentServers, renumberServers);
    for (auto& e : renumberShortcuts) {
      e.id = nextFreeIdIn(shortcuts, servers);
      shortcuts.push_back(std::move(e));
    }
    for (auto& e : renumberServers) {
      e.id = nextFreeIdIn(shortcuts, servers);
      servers.push_back(std::move(e));
    }
    // Two sessions' additions together may pass what a count can hold.
    if (shortcuts.size() > kMaxEntries) shortcuts.resize(kMaxEntries);
    if (servers.size() > kMaxEntries) servers.resize(kMaxEntries);
    keepFlags(shortcuts, shortcuts_);
    keepFlags(servers, servers_);
  }
  if (!os::replaceFileContent(path_, serializeLists(shortcuts, servers), attributesOf(path_))) return false;
  shortcuts_ = std::move(shortcuts);
  servers_ = std::move(servers);
  baseShortcuts_ = shortcuts_;
  baseServers_ = servers_;
  modified_ = false;
  return true;
}

std::uint16_t LibraryRegistry::nextFreeId() const { return nextFreeIdIn(shortcuts_, servers_); }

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
