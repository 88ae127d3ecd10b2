// The user's default language from the locale environment.

#include <gtest/gtest.h>

#include "os/user_language.h"
#include "scoped_env.h"

namespace {

// The cases show that a codeset after '.' or a modifier after '@' leaves the result unchanged,
// that a bare language gives the id of its main territory (zh as zh_CN), and that C, POSIX,
// C.UTF-8, the empty name and unknown names all get 0x0409.
TEST(UserLanguage, LocaleNamesMapToLanguageIds) {
  struct Case {
    const char* locale;
    std::uint16_t langId;
  };
  const Case cases[] = {
      {"zh_CN.UTF-8", 0x0804}, {"zh_CN.GB18030", 0x0804}, {"zh_SG", 0x1004}, {"zh", 0x0804},
      {"zh_TW.Big5", 0x0404},  {"zh_HK.UTF-8", 0x0C04},   {"en_US.UTF-8", 0x0409}, {"en_GB", 0x0809},
      {"en", 0x0409},          {"de_DE@euro", 0x0407},   {"de_AT.UTF-8", 0x0C07}, {"fr_FR", 0x040C},
      {"ja_JP.eucJP", 0x0411}, {"ko_KR", 0x0412},        {"pt_BR", 0x0416},       {"C", 0x0409},
      {"POSIX", 0x0409},       {"C.UTF-8", 0x0409},      {"", 0x0409},            {"xx_YY", 0x0409},
  };
  for (const auto& c : cases) EXPECT_EQ(os::langIdFromLocale(c.locale), c.langId) << c.locale;
}

TEST(UserLanguage, LcAllThenLcMessagesThenLang) {
  ostest::ScopedEnv all("LC_ALL", "zh_TW.UTF-8");
  ostest::ScopedEnv messages("LC_MESSAGES", "de_DE.UTF-8");
  ostest::ScopedEnv lang("LANG", "zh_CN.UTF-8");
  EXPECT_EQ(os::userDefaultLangId(), 0x0404);
  {
    // An empty LC_ALL is skipped like an unset one, so LC_MESSAGES decides; unsetting each
    // variable in turn hands the choice to LANG, then to 0x0409.
    ostest::ScopedEnv emptyAll("LC_ALL", "");
    EXPECT_EQ(os::userDefaultLangId(), 0x0407);
    ostest::ScopedEnv noMessages("LC_MESSAGES", std::nullopt);
    EXPECT_EQ(os::userDefaultLangId(), 0x0804);
    ostest::ScopedEnv noLang("LANG", std::nullopt);
    EXPECT_EQ(os::userDefaultLangId(), 0x0409);
  }
}

}  // namespace
