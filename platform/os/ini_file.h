#pragma once
// An INI file with the semantics of the platform's profile functions.
//
// Section and key names compare case-insensitively; a line is `key=value`; the first
// matching section and the first matching key in it win. The file is code page 936 on disk;
// names and values are UTF-8 at this interface. Every call works directly on the file (no
// cache), so two users of the same file always see the latest values.
//
// Writers share the file safely, in one process or several: every change takes the file's
// lock (os::FileLock on "<name>.lock" beside it), reads the file, changes only its own keys
// and replaces the file before giving the lock up, so no writer undoes another's change.
// An Edit groups several changes under one lock and one replacement. Readers take no lock:
// the replacement is atomic, so they see the file before or after a change. An object is
// not thread-safe; objects in different threads may share a file.
//
// Writes replace the file atomically through a temporary file beside it, keep the line
// ends the file uses (a new file gets "\r\n", as the original platform wrote), and refuse
// (answer false, file untouched) what could not be read back as written: a name that is
// empty, holds a line break or NUL, a section name with "]", a key with "=" or starting
// with ";" or "[", a name code page 936 cannot hold, or a value with a line break or NUL.
// Files larger than 16 MB are not settings files: they read as missing and are not written.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/file_lock.h"

namespace os {

class IniFile {
 public:
  class Edit;

  explicit IniFile(std::filesystem::path path);

  const std::filesystem::path& path() const { return path_; }

  // The value of `key` in `section`, trimmed of blanks; nullopt when the file, the section
  // or the key is missing.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;

  // As the platform's string reader: the value, or `fallback` when missing, cut so that it
  // fits a buffer of `bufferSize` code-page-936 bytes with its terminator (at most
  // bufferSize - 1 bytes, never half a character).
  std::string readString(std::string_view section, std::string_view key,
                         std::string_view fallback, std::size_t bufferSize) const;

  // As the platform's integer reader: decimal, or hexadecimal with a "0x" prefix, after an
  // optional sign; trailing text is ignored; a value without leading digits reads as 0;
  // a missing key or an empty value gives `fallback`.
  int readInt(std::string_view section, std::string_view key, int fallback) const;

  // Writes `key=value` into `section`, replacing the first matching key or appending it at
  // the end of the section; appends the section when missing; creates the file when missing.
  // Other lines keep their bytes. Replaces the file atomically. False on a file error.
  bool write(std::string_view section, std::string_view key, std::string_view value);

  // Removes `key` from `section`. False on a file error.
  bool remove(std::string_view section, std::string_view key);

  // Each of write, remove and emptySection is one Edit of its own; so a thread must not
  // call them on a file while it holds an Edit of that file (it would wait for itself).

  // Empties a section, keeping its header, by the line-level rewrite the settings store
  // relies on: the header is found as the readers find it (any case, blanks inside the
  // brackets) and written with the caller's spelling; lines before the section are written
  // trimmed; the section's lines are dropped up to the next line that starts with "[" and
  // contains "]", which follows after one empty line; the remaining lines are copied
  // unchanged. A missing file becomes a file
  // holding only the header. The new file is written beside the old one and replaces it
  // atomically; on any failure the file stays as it was and the answer is false.
  bool emptySection(std::string_view section);

  // The file's lines, decoded from code page 936, without line ends; empty when missing.
  std::vector<std::string> lines() const;

 private:
  std::filesystem::path path_;
};

// Changes to one file made as one: the constructor takes the file's lock (waiting for
// another writer to finish) and reads the file; the changes apply in order to that text,
// with the rules of the IniFile calls of the same names, and the reads see them; commit()
// replaces the file atomically with the result (nothing is written when the text is
// unchanged) and gives the lock up. Destroyed uncommitted, it leaves the file as it was.
// A change that fails changes nothing, and the edit stays usable.
class IniFile::Edit {
 public:
  explicit Edit(const IniFile& ini);
  Edit(const Edit&) = delete;
  Edit& operator=(const Edit&) = delete;

  // False when the lock could not be taken (the folder is missing or not writable, or
  // another writer kept it past FileLock::kDefaultWait) or the file could not be read:
  // every change then fails and commit() writes nothing.
  bool ok() const { return ok_; }

  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  int readInt(std::string_view section, std::string_view key, int fallback) const;
  std::vector<std::string> lines() const;

  bool write(std::string_view section, std::string_view key, std::string_view value);
  bool remove(std::string_view section, std::string_view key);
  bool emptySection(std::string_view section);

  // False when the edit is not ok() or the file could not be replaced (it then stays as it
  // was). The lock is released either way.
  bool commit();

 private:
  std::filesystem::path path_;
  FileLock lock_;
  bool ok_ = false;
  bool existed_ = false;
  mode_t mode_ = 0;
  uid_t owner_ = 0;
  gid_t group_ = 0;
  std::string original_;  // the bytes read
  std::string bytes_;     // the bytes with the changes so far
};

}  // namespace os
