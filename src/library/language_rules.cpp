/*
 * Implements the language-id rules: reading the stored setting with a fallback from the user's
 * language, writing an id back as hex text, and picking the string-table file.
 */
#include "library/language_rules.h"

#include <cstdio>

namespace library::settings {

namespace {
constexpr unsigned kPrimaryChinese = 4;
constexpr unsigned kPrimaryEnglish = 9;
}  // namespace

std::uint16_t langIdFromStored(int stored, std::uint16_t userLangId) {
  // The reader's fallback of -1 masks to 0xFFFF and takes the fallback branch. For example, a user
  // id of 0x0404 has primary 4 and yields 0x0804.
  const auto low = static_cast<std::uint16_t>(static_cast<unsigned>(stored) & 0xFFFFu);
  if (low != 0xFFFF) return low;
  return primaryLanguage(userLangId) == kPrimaryChinese ? kLangSimplifiedChinese : kLangEnglish;
}

std::string storedLangIdText(std::uint16_t langId) {
  std::uint16_t stored;
  switch (primaryLanguage(langId)) {
    case kPrimaryChinese: stored = kLangSimplifiedChinese; break;
    case kPrimaryEnglish: stored = kLangEnglish; break;
    default: return {};
  }
  char text[8];
  // The eight-byte buffer fits the six characters, such as "0x0409", plus the terminator.
  std::snprintf(text, sizeof text, "0x%.4x", static_cast<unsigned>(stored));
  return text;
}

std::string_view resourceFileFor(std::uint16_t langId) {
  return primaryLanguage(langId) == kPrimaryEnglish ? "ResEnu.str" : "ResChs.str";
}

}  // namespace library::settings
