#pragma once
// The user's default language, as the platform's 16-bit language id (LANGID).
// Thread-safe.

#include <cstdint>
#include <string_view>

namespace os {

// From the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty: zh_CN gives
// 0x0804, zh_TW 0x0404, en_US 0x0409, de_DE 0x0407, ...; C, POSIX, nothing set or an unknown
// language gives 0x0409 (US English).
std::uint16_t userDefaultLangId();

// The language id of one locale name such as "zh_CN.UTF-8" or "de_AT@euro".
std::uint16_t langIdFromLocale(std::string_view locale);

}  // namespace os
