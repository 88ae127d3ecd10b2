#pragma once
// Text encodings at the boundary of the program.
//
// Inside, every text is UTF-8. Files that the original platform wrote keep its encodings
// (code page 936 for the block record, "Lib.dat", INI files, reports and ZIP names; the
// code pages of the drawing summary table), and are converted here with iconv.
// Code page numbers are the platform's: 936, 1252, 437, ...; 1200 is UTF-16LE, 65001 UTF-8.
// Code page 936 follows the platform's table including its user-defined areas, which it
// maps to U+E000-U+E765 (glibc's GBK leaves them out).
// All functions are thread-safe (each call opens its own conversion descriptor).

#include <cstddef>
#include <string>
#include <string_view>

namespace os {

enum class CodePageStatus {
  Ok,               // every byte or character converted
  UnknownCodePage,  // the code page is not one this system can convert
  Unconvertible,    // a byte sequence (decode) or a character (encode) has no counterpart
};

struct CodePageResult {
  std::string text;        // the converted text; on failure, what was converted before the fault
  CodePageStatus status = CodePageStatus::Ok;
  std::size_t errorOffset = 0;  // offset into the input of the first unconvertible byte
  bool ok() const { return status == CodePageStatus::Ok; }
};

// True when `codePage` names an encoding that iconv on this machine converts.
bool isValidCodePage(int codePage);

// Bytes in `codePage` to UTF-8, and back. Strict: the first fault stops the conversion.
CodePageResult decode(std::string_view bytes, int codePage);
CodePageResult encode(std::string_view utf8, int codePage);

// Lenient conversions for code page 936, the encoding of the files this system keeps.
// fromCp936 turns an unconvertible byte into U+FFFD and goes on; toCp936 writes '?' for a
// character that code page 936 lacks. Both never fail.
std::string fromCp936(std::string_view bytes);
std::string toCp936(std::string_view utf8);

// Number of code-page-936 bytes the UTF-8 text takes (a Chinese character counts 2).
std::size_t cp936Length(std::string_view utf8);

// The longest prefix of the UTF-8 text whose code-page-936 form fits in `maxBytes` bytes;
// never cuts a character in two.
std::string cutToCp936Bytes(std::string_view utf8, std::size_t maxBytes);

// Cuts raw code-page-936 bytes to at most `maxBytes` without splitting a double-byte character.
std::string_view cutCp936Bytes(std::string_view bytes, std::size_t maxBytes);

}  // namespace os
