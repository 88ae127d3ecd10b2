#pragma once
// How report cells show times and sizes.
// Pure functions; thread-safe (the local time zone is read through localtime_r).

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace reports {

// The table engine's format when it is given none.
inline constexpr const char* kDefaultDateFormat = "%y-%#m-%#d %#H:%M";

// The formats of the date combo, in their order.
const std::vector<std::string>& dateFormats();
// The time the combo shows each format with: 30 January 2004, 20:32:45 local time.
std::time_t sampleTime();

// Formats the local time `t` with a strftime format in which "#" after "%" drops the
// leading zeros of a number ("%#m" gives "1" for January); "%#c" and "%#x" give the long
// forms. Empty for a zero time or one the C library cannot break down. Output beyond 256
// bytes is cut.
std::string formatTime(std::time_t t, std::string_view format);

// The access-time cell: as formatTime, but a stamp at local midnight (file systems that keep
// only the day of the last access) loses a trailing time of day made of "0", ":" and blanks
// ("04-1-30 0:00" shows "04-1-30"). Other times are left whole, so "20:30" never shows as
// "20:3", nor a year 2010 as "201".
std::string formatAccessTime(std::time_t t, std::string_view format);

// The byte-size form: "532 字节" / "532 bytes" below 1 KB, else three significant digits
// with KB, MB, GB, TB ("1.30 KB", "12.3 MB", "129 KB"), truncated.
std::string formatByteSize(std::uint64_t bytes, std::uint16_t langId);

}  // namespace reports
