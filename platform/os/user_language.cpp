#include "os/user_language.h"

#include <cstdlib>

namespace os {

namespace {

constexpr std::uint16_t kUsEnglish = 0x0409;

// A language id is the primary language in the low 10 bits and the sublanguage above it.
constexpr std::uint16_t makeLangId(std::uint16_t primary, std::uint16_t sub) {
  return static_cast<std::uint16_t>((sub << 10) | primary);
}

struct LanguageEntry {
  std::string_view language;
  std::uint16_t primary;
};

// Primary languages; a language without a listed territory gets sublanguage 1.
constexpr LanguageEntry kLanguages[] = {
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06},
    {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C},
    {"he", 0x0D}, {"hu", 0x0E}, {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12},
    {"nl", 0x13}, {"nb", 0x14}, {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18},
    {"ru", 0x19}, {"hr", 0x1A}, {"sk", 0x1B}, {"sq", 0x1C}, {"sv", 0x1D}, {"th", 0x1E},
    {"tr", 0x1F}, {"id", 0x21}, {"uk", 0x22}, {"be", 0x23}, {"sl", 0x24}, {"et", 0x25},
    {"lv", 0x26}, {"lt", 0x27}, {"fa", 0x29}, {"vi", 0x2A}, {"ms", 0x3E},
};

struct TerritoryEntry {
  std::string_view locale;  // language_TERRITORY
  std::uint16_t langId;
};

// Territories whose sublanguage is not 1.
constexpr TerritoryEntry kTerritories[] = {
    {"zh_TW", 0x0404}, {"zh_CN", 0x0804}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004},
    {"zh_MO", 0x1404}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009},
    {"en_NZ", 0x1409}, {"en_IE", 0x1809}, {"de_CH", 0x0807}, {"de_AT", 0x0C07},
    {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C}, {"es_MX", 0x080A},
    {"es_ES", 0x0C0A}, {"it_CH", 0x0810}, {"nl_BE", 0x0813}, {"pt_BR", 0x0416},
    {"pt_PT", 0x0816}, {"sv_FI", 0x081D}, {"nn_NO", 0x0814},
};

}  // namespace

std::uint16_t langIdFromLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  const std::size_t end = locale.find_first_of(".@");
  const std::string_view name = locale.substr(0, end);
  for (const auto& entry : kTerritories) {
    if (entry.locale == name) return entry.langId;
  }
  const std::string_view language = name.substr(0, name.find('_'));
  // A bare "zh" is taken as Simplified Chinese, the language of this system's users.
  if (language == "zh") return 0x0804;
  for (const auto& entry : kLanguages) {
    if (entry.language == language) return makeLangId(entry.primary, 1);
  }
  return kUsEnglish;
}

std::uint16_t userDefaultLangId() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return langIdFromLocale(value);
  }
  return kUsEnglish;
}

}  // namespace os
