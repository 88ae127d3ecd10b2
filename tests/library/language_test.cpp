// Choosing the language: LangId, the user's language, and the string-table files beside
// the module.

#include <gtest/gtest.h>

#include <string>

#include "library/language_rules.h"
#include "resources/language.h"
#include "resources/string_ids.h"
#include "settings_fixture.h"

namespace {

using dvtest::ScopedEnv;
using dvtest::SettingsFileTest;

// A stored value whose low 16 bits are not all ones is used as its low word, so 0x12340409 gives
// 0x0409 and 0 stays 0. When the low word is all ones, as with -1 or 0x0001FFFF, the user's
// language decides: 2052 for a Chinese user, simplified or traditional, and 1033 for any other.
TEST(LanguageRules, StoredIdWinsUnlessItsLowWordIsAllOnes) {
  const struct {
    int stored;
    std::uint16_t user;
    std::uint16_t expected;
  } cases[] = {
      {0x0409, 0x0804, 0x0409}, {0x0804, 0x0409, 0x0804}, {0x0404, 0x0409, 0x0404},
      {0, 0x0409, 0},           {0x12340409, 0x0804, 0x0409},
      {-1, 0x0804, 2052},       {-1, 0x0404, 2052},       {-1, 0x0409, 1033},
      {-1, 0x0407, 1033},       {0x0001FFFF, 0x0804, 2052},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.stored << " user " << c.user);
    EXPECT_EQ(library::settings::langIdFromStored(c.stored, c.user), c.expected);
  }
}

// Chinese ids 2052, 1028 and 0x0C04 are stored as "0x0804", English ones as "0x0409", and anything
// else as an empty text. The table file is ResEnu.str for the English ids and ResChs.str for every
// other id, German included.
TEST(LanguageRules, OnlyChineseAndEnglishAreStored) {
  const std::pair<std::uint16_t, const char*> cases[] = {
      {2052, "0x0804"}, {1028, "0x0804"}, {0x0C04, "0x0804"}, {1033, "0x0409"},
      {0x0809, "0x0409"}, {0x0407, ""},   {0, ""},
  };
  for (const auto& [id, text] : cases) {
    SCOPED_TRACE(id);
    EXPECT_EQ(library::settings::storedLangIdText(id), text);
  }
  EXPECT_EQ(library::settings::resourceFileFor(0x0409), "ResEnu.str");
  EXPECT_EQ(library::settings::resourceFileFor(0x0809), "ResEnu.str");
  EXPECT_EQ(library::settings::resourceFileFor(0x0804), "ResChs.str");
  EXPECT_EQ(library::settings::resourceFileFor(0x0404), "ResChs.str");
  EXPECT_EQ(library::settings::resourceFileFor(0x0407), "ResChs.str");
}

class LanguageSelection : public SettingsFileTest {
 protected:
  // Tables whose product names tell them apart from each other and from the built-in one.
  void installTables() {
    home_.write("ResEnu.str", "DRAWVAULT STRING TABLE 1\nLANGID 0x0409\n57344\tEnglish vault\n");
    home_.write("ResChs.str", "DRAWVAULT STRING TABLE 1\nLANGID 0x0804\n57344\tChinese vault\n");
  }
  std::string storedLangId() const { return ini().value("General", "LangId").value_or("<none>"); }
};

// The stored English id beats the user's Chinese locale: the English table is loaded, loadString
// reads from it, and the stored text is kept.
TEST_F(LanguageSelection, StoredEnglishSelectsTheEnglishTable) {
  installTables();
  writeIni("[General]\nLangId=0x0409\n");
  ScopedEnv chinese("LC_ALL", "zh_CN.UTF-8");
  const std::uint16_t id = store_.readLangId();
  EXPECT_EQ(id, 1033);
  EXPECT_EQ(store_.selectResources(id).text(57344), "English vault");
  EXPECT_EQ(store_.langId(), 1033);
  EXPECT_EQ(store_.loadString(57344), "English vault");
  EXPECT_EQ(storedLangId(), "0x0409");
}

TEST_F(LanguageSelection, AbsentLangIdFollowsAChineseUser) {
  installTables();
  // With LC_ALL and LC_MESSAGES unset, LANG alone gives the user's language, since POSIX locale
  // lookup lets those two take precedence over LANG.
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv messages("LC_MESSAGES", nullptr);
  ScopedEnv lang("LANG", "zh_CN.UTF-8");
  const std::uint16_t id = store_.readLangId();
  EXPECT_EQ(id, 2052);
  EXPECT_EQ(store_.selectResources(id).text(57344), "Chinese vault");
  // Reading with nothing stored writes the chosen id back to the settings.
  EXPECT_EQ(storedLangId(), "0x0804");

  ScopedEnv english("LANG", "en_GB.UTF-8");
  EXPECT_EQ(store_.readLangId(), 2052);  // now stored, the user's language no longer counts
}

TEST_F(LanguageSelection, MissingTableFileServesTheBuiltInTableOfItsLanguage) {
  // A module folder without table files, an English setting and a Chinese user.
  writeIni("[General]\nLangId=0x0409\n");
  ScopedEnv chinese("LC_ALL", "zh_CN.UTF-8");
  // With no table files, the built-in table of the selected language serves its strings, and every
  // selection writes its language back to the settings.
  EXPECT_EQ(store_.selectResources(store_.readLangId()).langId(), 0x0409);
  EXPECT_EQ(store_.loadString(2001), "&File");
  EXPECT_EQ(store_.loadString(strid::kColumnModified), "Modified");
  EXPECT_EQ(store_.langId(), 1033);
  EXPECT_EQ(storedLangId(), "0x0409");

  EXPECT_EQ(store_.selectResources(2052).text(2001), "文件(&F)");
  EXPECT_EQ(store_.langId(), 2052);
  EXPECT_EQ(storedLangId(), "0x0804");

  // A table that is there but is not one counts as missing.
  home_.write("ResEnu.str", "MZ\x90\x00 not a table");
  EXPECT_EQ(store_.selectResources(1033).text(2001), "&File");
}

// Selecting the language already in use keeps the same table object and does not reread the file,
// so deleting the file changes nothing; another language still loads its own file.
TEST_F(LanguageSelection, SameLanguageKeepsTheLoadedTable) {
  installTables();
  const res::StringTable* first = &store_.selectResources(1033);
  std::filesystem::remove(home_ / "ResEnu.str");
  EXPECT_EQ(&store_.selectResources(1033), first);
  EXPECT_EQ(store_.selectResources(2052).text(57344), "Chinese vault");
}

TEST_F(LanguageSelection, TraditionalChineseLoadsTheChineseTableAndIsStoredAsSimplified) {
  installTables();
  EXPECT_EQ(store_.selectResources(1028).text(57344), "Chinese vault");
  EXPECT_EQ(store_.langId(), 1028);
  EXPECT_EQ(storedLangId(), "0x0804");
  // 0 reloads the language in use.
  std::filesystem::remove(home_ / "ResChs.str");
  home_.write("ResChs.str", "DRAWVAULT STRING TABLE 1\nLANGID 0x0804\n57344\tNew vault\n");
  // The file is read again, so the new text shows, and langId stays 1028 instead of becoming the
  // stored 0x0804.
  EXPECT_EQ(store_.selectResources(0).text(57344), "New vault");
  EXPECT_EQ(store_.langId(), 1028);
}

// An id that the loaded table lacks comes from the built-in table of that table's language,
// English here, not from the default built-in one. strings() is the loaded table alone, so it
// still lacks the id.
TEST_F(LanguageSelection, IdsTheTableLacksComeFromTheBuiltInTableOfItsLanguage) {
  installTables();
  store_.selectResources(1033);
  const auto& english = res::StringTable::builtIn(0x0409);
  ASSERT_TRUE(english.find(61298).has_value());
  EXPECT_EQ(store_.loadString(61298), english.text(61298));
  EXPECT_NE(store_.loadString(61298), res::StringTable::builtIn().text(61298));
  EXPECT_EQ(store_.strings().find(61298), std::nullopt);

  store_.selectResources(2052);
  EXPECT_EQ(store_.loadString(61298), res::StringTable::builtIn().text(61298));
}

// Every use call reaches the listener, and a moved subscription stays active in its new owner.
// Once that owner is destroyed, later changes are not heard. use(std::nullopt) switches to 0x0804.
TEST(LanguageListeners, HearEveryChangeUntilTheirSubscriptionEnds) {
  res::Language language;
  int heard = 0;
  std::uint16_t seen = 0;
  {
    auto subscription = language.subscribe([&] {
      ++heard;
      seen = language.langId();
    });
    language.use(res::StringTable::builtIn(0x0409));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(seen, 0x0409);
    auto moved = std::move(subscription);
    language.use(std::nullopt);
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(seen, 0x0804);
  }
  language.use(std::nullopt);
  EXPECT_EQ(heard, 2);
}

// A language that is neither Chinese nor English loads the Chinese table, as resourceFileFor says,
// and is stored as an empty text, so the next read follows the user's English locale again.
TEST_F(LanguageSelection, OtherLanguageIsStoredEmptyAndReadsAsTheUsersAgain) {
  installTables();
  ScopedEnv all("LC_ALL", "en_US.UTF-8");
  EXPECT_EQ(store_.selectResources(0x0407).text(57344), "Chinese vault");
  EXPECT_EQ(storedLangId(), "");
  EXPECT_EQ(store_.readLangId(), 1033);
}

}  // namespace
