#pragma once
// Windows code page 936 (internal to os/).
//
// glibc's GBK converter ("CP936" is its alias) matches the platform's table for every
// assigned character and the euro sign at 0x80, but it leaves the three user-defined areas
// unmapped, where the platform maps them onto the Private Use Area (U+E000 to U+E765).
// Characters users made there would not survive a round trip, so this codec maps those
// areas itself and hands everything else to iconv. Thread-safe: every call opens its own
// descriptor.

#include <cstddef>
#include <string_view>

#include "os/codepage.h"

namespace os::detail {

// True when `lead` and `trail` form one double-byte character by their ranges (lead byte
// 0x81-0xFE, trail byte 0x40-0xFE without 0x7F), assigned or not.
bool isCp936Pair(char lead, char trail);

// Strict (first fault stops) or lenient (U+FFFD for a bad byte, a truncated lead byte or an
// unassigned double-byte character, then on) conversion of code-page-936 bytes to UTF-8.
CodePageResult decodeCp936(std::string_view bytes, bool lenient);

// Strict or lenient ('?' for a character code page 936 lacks and for each byte of invalid
// UTF-8) conversion of UTF-8 to code-page-936 bytes.
CodePageResult encodeCp936(std::string_view utf8, bool lenient);

// Length of the longest prefix of `utf8`, ending on a character boundary, whose lenient
// code-page-936 form takes at most `maxBytes` bytes.
std::size_t cp936FittingPrefix(std::string_view utf8, std::size_t maxBytes);

// Length of the valid UTF-8 sequence at the start of `s` (1 to 4), storing its code point in
// `codePoint`; 0 for an invalid, overlong, surrogate or truncated sequence.
std::size_t utf8SequenceLength(std::string_view s, char32_t& codePoint);

}  // namespace os::detail
