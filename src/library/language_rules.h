#pragma once
// The rules that tie a language id (the platform's 16-bit LANGID) to "General/LangId" and to
// the string-table file of the language.
//
// Pure functions; thread-safe.

#include <cstdint>
#include <string>
#include <string_view>

namespace library::settings {

inline constexpr std::uint16_t kLangSimplifiedChinese = 0x0804;  // 2052
inline constexpr std::uint16_t kLangTraditionalChinese = 0x0404;  // 1028
inline constexpr std::uint16_t kLangEnglish = 0x0409;             // 1033

// The primary language as this system has always taken it: the low byte.
constexpr unsigned primaryLanguage(std::uint16_t langId) { return langId & 0xFFu; }

// The language id from the stored "LangId" (its reader's fallback is -1): the stored value
// when its low 16 bits are not 0xFFFF, else from the user's language: Chinese (primary 4)
// gives 2052, any other 1033.
std::uint16_t langIdFromStored(int stored, std::uint16_t userLangId);

// The text stored as "LangId": "0x0804" for every Chinese id, "0x0409" for every English
// one, empty for any other language.
std::string storedLangIdText(std::uint16_t langId);

// The string-table file of a language: "ResEnu.str" for English, "ResChs.str" otherwise.
std::string_view resourceFileFor(std::uint16_t langId);

}  // namespace library::settings
