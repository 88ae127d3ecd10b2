#pragma once
// Entry names between the program (UTF-8, "\" as separator) and the archive.
//
// Written names use "/" and code page 936, the encoding of the original platform's
// packages, so packages stay exchangeable with it. A name that code page 936 cannot hold
// is written in UTF-8 with flag bit 11 rather than losing characters. Read names are
// UTF-8 when the archive says so (flag bit 11, or an Info-ZIP Unicode-path extra field whose
// CRC matches the stored name) or when a name made on Unix is valid UTF-8 (Info-ZIP's zip on
// Linux writes raw UTF-8 without the flag); code page 936 otherwise.
// Separators are swapped on the UTF-8 side: a code-page-936 trail byte may be 0x5C ("\").
// Thread-safe.

#include <cstdint>
#include <string>
#include <string_view>

struct StoredName {
  std::string bytes;
  bool utf8 = false;  // set flag bit 11
  // For a name stored in code page 936 with characters beyond ASCII: the Info-ZIP
  // Unicode-path extra field carrying its UTF-8 form, so tools that do not know the code
  // page (Info-ZIP's unzip on Linux) still restore the name; empty otherwise.
  std::string unicodeExtra;
};

// `name` in memory form; a directory gets a trailing "/".
StoredName encodeEntryName(std::string_view name, bool directory);

// The memory form of a stored name: decoded, "/" turned into "\", trailing separators cut.
std::string decodeEntryName(std::string_view raw, std::uint16_t flags,
                            std::uint16_t versionMadeBy, std::string_view extra);

bool isValidUtf8(std::string_view bytes);
