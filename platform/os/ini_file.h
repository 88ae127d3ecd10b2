#pragma once
// An INI file with the semantics of the platform's profile functions.
//
// Section and key names compare case-insensitively; a line is `key=value`; the first
// matching section and the first matching key in it win. The file is code page 936 on disk;
// names and values are UTF-8 at this interface. Every call works directly on the file (no
// cache), so two users of the same file always see the latest values. Not thread-safe for
// concurrent writers of one file.
//
// Writes replace the file atomically through a temporary file beside it, keep the line
// ends the file uses (a new file gets "\r\n", as the original platform wrote), and refuse
// (answer false, file untouched) what could not be read back as written: a name that is
// empty, holds a line break or NUL, a section name with "]", a key with "=" or starting
// with ";" or "[", a name code page 936 cannot hold, or a value with a line break or NUL.
// Files larger than 16 MB are not settings files: they read as missing and are not written.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace os {

class IniFile {
 public:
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

}  // namespace os
