#pragma once
// The library registry: the user's shortcut directories and the library-server entries,
// stored in the binary file "Lib.dat" beside the module.
//
// Texts are UTF-8 here and code page 936 on disk. Each text passes through a working buffer
// of 300 bytes with its terminator, so on disk it holds at most 299 bytes: a longer text is
// cut at a character boundary when it is read and when it is written, and a text ends at its
// first NUL byte. Flags live only in memory; entries read from the file start with flags 0.
//
// A file that is not a sound registry is recovered as far as it can be trusted, reported
// by load(), and kept aside under a new name before a save replaces it, so no damage ever
// costs more than what it destroyed.
//
// The registry owns its entries. Pointers returned by the find and add helpers stay valid
// until the next add, remove, clear, load or save. Not thread-safe; the library window's document
// uses it from the main thread only.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dwg {

struct ShortcutEntry {
  std::uint32_t flags = 0;
  std::uint16_t id = 0;
  std::string alias;
  std::string targetPath;
  std::string thirdText;

  bool operator==(const ShortcutEntry&) const = default;
};

// A library server: the same fields as a shortcut plus a fourth text. Its first text (the
// alias field) is the path of the server's marker file "Lib.000".
struct LibraryServerEntry {
  std::uint32_t flags = 0;
  std::uint16_t id = 0;
  std::string alias;
  std::string targetPath;
  std::string thirdText;
  std::string fourthText;

  bool operator==(const LibraryServerEntry&) const = default;
};

// What load() found at its path.
enum class RegistryState {
  Loaded,      // a sound registry, read whole
  Missing,     // no file: the registry is empty
  Damaged,     // a file that is not a sound registry: what could be recovered was read
  Unreadable,  // something other than a regular file: the registry is empty
};

struct RegistryLoadStatus {
  RegistryState state = RegistryState::Missing;
  // Entries read; with Damaged, those recovered.
  std::size_t shortcuts = 0;
  std::size_t servers = 0;

  bool damaged() const { return state == RegistryState::Damaged; }
  friend bool operator==(const RegistryLoadStatus&, const RegistryLoadStatus&) = default;
};

class LibraryRegistry {
 public:
  // Bytes a text takes on disk at most: its working buffer less the terminator.
  static constexpr std::size_t kMaxTextBytes = 299;
  // Each list's count is a signed 16-bit number on disk.
  static constexpr std::size_t kMaxEntries = 32767;
  // Above the largest file save() can write (both lists full, every text 299 bytes, about
  // 66 MiB); a larger file is not a registry and is not read.
  static constexpr std::size_t kMaxFileBytes = 72 * 1024 * 1024;

  // Empties the registry, remembers `path` for save() and reads the file. A regular file
  // that is not a sound registry (not the magic, cut short, a count or length beyond the
  // file, too large or unreadable) is Damaged: the registry then holds every complete entry
  // before the damage. Recovery reads shortcut entries in order up to the first one cut
  // short or the zero padding of the trailer; when the shortcut count was wrong but a
  // sound server list and the trailer follow some entry, the entries up to it and that list
  // are taken; otherwise the servers are read in the same way when the shortcut list was
  // whole. The registry is not modified afterwards either way.
  RegistryLoadStatus load(const std::filesystem::path& path);

  // When modified, writes the registry to the path given to load(): to a temporary file
  // beside it that then replaces it, so a failed save leaves the previous file as it was.
  //
  // Other sessions (windows of this process or of other processes) may have saved the
  // same file since this registry was loaded. So the save takes the file's lock
  // (os::FileLock on "<name>.lock"), reads the file again and applies only this session's
  // changes to it: the entries it added, and those it changed or removed, by id, since the
  // load or its last save; every other entry stays as the file holds it. An entry added
  // here under an id another session added meanwhile gets the next free id. When nobody
  // else changed the file, the lists are written as they are (their order included). A
  // missing or damaged file counts as unchanged as far as it lacks this session's entries.
  // Afterwards the registry holds what was written, other sessions' entries included
  // (pointers from the find and add helpers are invalid then).
  //
  // A file found there that is not a sound registry is first kept beside it as
  // "<name>.damaged-YYYYMMDD-HHMMSS" (local time; "-2", "-3" ... appended when taken).
  // True when not modified (nothing is written) or when written, which clears the modified
  // flag; false when the lock could not be taken, the file could not be written or a
  // damaged one not kept (the registry stays modified and the file as it was).
  bool save();

  // The name the last save kept a damaged file under; empty when it kept none.
  const std::filesystem::path& keptDamagedFile() const { return keptDamaged_; }

  // The file image save() writes.
  std::string serialize() const;

  const std::filesystem::path& path() const { return path_; }
  bool isModified() const { return modified_; }
  // For callers that change an entry in place through a pointer from a find helper.
  void setModified(bool modified = true) { modified_ = modified; }

  const std::vector<ShortcutEntry>& shortcuts() const { return shortcuts_; }
  const std::vector<LibraryServerEntry>& servers() const { return servers_; }

  // One more than the largest id of any entry (1 for an empty registry). When the largest
  // is 65535, the smallest id no entry uses, so a new id never repeats one in use.
  std::uint16_t nextFreeId() const;

  // Appends the entry and marks the registry modified. nullptr when the list is full.
  ShortcutEntry* addShortcut(ShortcutEntry entry);
  LibraryServerEntry* addServer(LibraryServerEntry entry);

  // The first entry with `id`, or nullptr.
  ShortcutEntry* findShortcut(std::uint16_t id);
  const ShortcutEntry* findShortcut(std::uint16_t id) const;
  LibraryServerEntry* findServer(std::uint16_t id);
  const LibraryServerEntry* findServer(std::uint16_t id) const;

  // Removes the first entry with `id` and marks the registry modified. False when none has it.
  bool removeShortcut(std::uint16_t id);
  bool removeServer(std::uint16_t id);

  // Empties both lists and marks the registry modified when it held entries.
  void clear();

 private:
  std::filesystem::path path_;
  std::filesystem::path keptDamaged_;
  std::vector<ShortcutEntry> shortcuts_;
  std::vector<LibraryServerEntry> servers_;
  // The lists as loaded or last saved: what this session's changes are made to.
  std::vector<ShortcutEntry> baseShortcuts_;
  std::vector<LibraryServerEntry> baseServers_;
  bool modified_ = false;
};

}  // namespace dwg
