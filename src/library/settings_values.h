#pragma once
// The value formats of the settings file: how integers, bit sets, reals and texts are
// written and how reals are read back.
//
// Pure functions; thread-safe. They never depend on the process locale (a Qt process runs
// with the user's locale, whose decimal comma must not leak into the file).

#include <cstdint>
#include <string>
#include <string_view>

#include "library/settings_keys.h"
#include "os/ini_file.h"

namespace library::settings {

// Reals are read as text of at most this many bytes (a buffer of 65 with its terminator).
inline constexpr std::size_t kRealReadBuffer = 65;

// "%d".
std::string formatInt(int value);
// "0x%.8lx": bit sets and packed values.
std::string formatHex32(std::uint32_t value);
// "%f", then trailing '0's stripped, then a trailing '.': 1.0 → "1", 2.5 → "2.5".
std::string formatReal(double value);
// "%.3f" with trailing '0's stripped only: 0.5 → "0.5", 1.0 → "1.".
std::string formatRatio(double value);

// The C library's decimal conversion in the "C" locale: leading blanks skipped, the longest
// number at the start taken, the rest ignored. Text without a number reads as 0, and so does
// a number that is not finite (nan, inf, or out of range), which no setting can use.
double parseReal(std::string_view text);

// A real stored in `section`, read as text of at most 64 bytes; `fallback` is the text used
// when the key is missing.
double readReal(const os::IniFile& ini, std::string_view section, std::string_view key,
                std::string_view fallback);
// A real key of `section` read the same way, then bounded: missing, unusable or out-of-range
// text reads as the key's default.
double readReal(const os::IniFile& ini, std::string_view section, const RealKey& key);

// An integer key of `section` as the platform's integer reader gives it, then bounded:
// a missing or out-of-range value reads as the key's default.
int readInt(const os::IniFile& ini, std::string_view section, const IntKey& key);

// The part of `value` before its first line break or NUL: all that a settings line can hold
// and give back.
std::string_view singleLine(std::string_view value);

}  // namespace library::settings
