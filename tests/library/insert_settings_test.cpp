// The insertion record of section "Insert Settings" and the value formats it is written in.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "library/insert_settings.h"
#include "library/insert_settings_rules.h"
#include "library/settings_values.h"
#include "settings_fixture.h"

namespace {

using dvtest::SettingsFileTest;

TEST(InsertSettingsRecord, FreshRecordAsksForAttributesButMissingFileDoesNot) {
  const library::InsertSettings fresh;
  EXPECT_TRUE(fresh.attReq);
  EXPECT_EQ(fresh.times, 1);
  EXPECT_DOUBLE_EQ(fresh.scaleX, 1.0);

  dvtest::TempDir home;
  library::InsertSettings expected = fresh;
  // The fresh record asks for attributes, but reading a file that does not exist gives the same
  // record with attReq off.
  expected.attReq = false;
  EXPECT_EQ(library::settings::readInsertSettings(os::IniFile(home / "Vello.ini")), expected);
}

TEST(SettingsValues, RealsAreWrittenWithoutTrailingZerosOrPoint) {
  const struct {
    double value;
    const char* real;
    const char* ratio;
  } cases[] = {
      {1.0, "1", "1."},        {2.5, "2.5", "2.5"},   {0.25, "0.25", "0.25"},
      {100.0, "100", "100."},  {-0.5, "-0.5", "-0.5"}, {0.0, "0", "0."},
      {0.4, "0.4", "0.4"},     {1.0 / 3, "0.333333", "0.333"}, {1e-7, "0", "0."},
      {1234567.125, "1234567.125", "1234567.125"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // formatReal drops trailing zeros and the point, giving six decimals for 1/3 and "0" for 1e-7;
    // formatRatio keeps the point on whole numbers and gives three decimals for 1/3.
    EXPECT_EQ(library::settings::formatReal(c.value), c.real);
    EXPECT_EQ(library::settings::formatRatio(c.value), c.ratio);
  }
  EXPECT_EQ(library::settings::formatHex32(0x1116), "0x00001116");
  // 0x and eight lowercase hex digits, zero-padded.
  EXPECT_EQ(library::settings::formatHex32(0xFFFFFFFFu), "0xffffffff");
}

TEST(SettingsValues, RealsParseAsTheCLibraryDoesAndUnusableTextReadsZero) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"2.5", 2.5}, {"  -3", -3}, {"+4", 4}, {"1e2", 100}, {".5", 0.5}, {"7abc", 7},
      {"abc", 0},   {"", 0},      {"+-1", 0}, {"nan", 0}, {"inf", 0},   {"1e999", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Leading spaces, a sign and trailing junk are accepted as the C library takes them, but nan,
    // inf, an overflowing 1e999 and text with no number all read 0.
    EXPECT_DOUBLE_EQ(library::settings::parseReal(c.text), c.expected);
  }
}

TEST(SettingsValues, FormatsIgnoreTheProcessLocale) {
  // A Qt application switches to the user's locale; German writes a decimal comma.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  dvtest::TempDir locales;
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    // Most machines carry only C.UTF-8; build the German locale when its sources are there.
    const std::string build = "localedef -i de_DE -f UTF-8 '" + (locales / "de_DE.UTF-8").string() +
                              "' >/dev/null 2>&1";
    if (std::system(build.c_str()) == 0) {
      // LOCPATH makes the C library look in the freshly built folder; it only needs to be set
      // while setlocale loads the locale.
      dvtest::ScopedEnv locPath("LOCPATH", locales.path().c_str());
      std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    }
  }
  if (std::string(std::setlocale(LC_NUMERIC, nullptr)) != "de_DE.UTF-8") {
    GTEST_SKIP() << "no German locale here";
  }
  const std::string real = library::settings::formatReal(2.5);
  const double parsed = library::settings::parseReal("2.5");
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(real, "2.5");
  EXPECT_DOUBLE_EQ(parsed, 2.5);
}

TEST_F(SettingsFileTest, ScalesAndSizesOutsideTheirRangesReadAsDefaults) {
  const struct {
    const char* stored;
    double scale;
    double length;
  } cases[] = {
      {"0", 1.0, 0.0},     {"-2", 1.0, 0.0},    {"abc", 1.0, 0.0},
      {"nan", 1.0, 0.0},   {"2.5", 2.5, 2.5},   {"0.001", 0.001, 0.001},
      {"1e6", 1e6, 1e6},   {"1000001", 1.0, 1000001}, {"1e-6", 1e-6, 1e-6},
      {"1e-7", 1.0, 1e-7}, {"1e9", 1.0, 1e9},   {"1e300", 1.0, 0.0},
  };
  // Scales accept 1e-6 to 1e6 and read 1 otherwise, including 0, negatives and text that is no
  // number; Length keeps 1e-7, 1000001 and 1e9 but reads 0 for 0, negatives, text and 1e300.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const std::string v = c.stored;
    writeIni("[Insert Settings]\nScaleX=" + v + "\nScaleY=" + v + "\nScaleZ=" + v +
             "\nLength=" + v + "\n");
    const library::InsertSettings r = store_.insertSettings();
    EXPECT_DOUBLE_EQ(r.scaleX, c.scale);
    EXPECT_DOUBLE_EQ(r.scaleY, c.scale);
    EXPECT_DOUBLE_EQ(r.scaleZ, c.scale);
    EXPECT_DOUBLE_EQ(r.length, c.length);
  }
}

// What the dialog keeps is what every later insertion reads back from the file.
TEST_F(SettingsFileTest, DialogValuesOutsideTheirKeysRangeKeepTheDefaultTheFileWouldGive) {
  namespace insert = library::settings::insert;
  const struct {
    const char* typed;
    double scale, length, rotation;
  } cases[] = {
      {"2.5", 2.5, 2.5, 2.5},     {"-90", 1.0, 0.0, -90},      {"1e7", 1.0, 1e7, 0.0},
      {"1e10", 1.0, 0.0, 0.0},    {"361", 361, 361, 0.0},      {"-360", 1.0, 0.0, -360},
  };
  // scaleFromText and realFromText apply the same ranges as reading the file, so each typed value
  // is read back unchanged: 1e7 keeps its length but not its scale, 1e10 is out of Length's range,
  // and Rotation keeps -360 but not 361.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    library::InsertSettings r;
    r.scaleX = library::scaleFromText(c.typed);
    r.length = library::realFromText(c.typed, insert::kLength);
    r.rotation = library::realFromText(c.typed, insert::kRotation);
    EXPECT_DOUBLE_EQ(r.scaleX, c.scale);
    EXPECT_DOUBLE_EQ(r.length, c.length);
    EXPECT_DOUBLE_EQ(r.rotation, c.rotation);
    ASSERT_TRUE(store_.setInsertSettings(r));
    const library::InsertSettings back = store_.insertSettings();
    EXPECT_DOUBLE_EQ(back.scaleX, r.scaleX);
    EXPECT_DOUBLE_EQ(back.length, r.length);
    EXPECT_DOUBLE_EQ(back.rotation, r.rotation);
  }
}

TEST_F(SettingsFileTest, RealsAreReadFromAtMost64Characters) {
  // 64 characters of "1.", then a digit that only a longer read would see.
  writeIni("[Insert Settings]\nRotation=1." + std::string(62, '0') + "5\n");
  EXPECT_DOUBLE_EQ(store_.insertSettings().rotation, 1.0);
}

TEST_F(SettingsFileTest, BySizeOtherThanZeroOrOneReadsZero) {
  const std::pair<const char*, int> cases[] = {{"5", 0}, {"-3", 0}, {"1", 1}, {"0", 0}};
  for (const auto& [stored, expected] : cases) {
    SCOPED_TRACE(stored);
    // Only 0 and 1 are kept; any other value reads 0.
    writeIni(std::string("[Insert Settings]\nBy Size=") + stored + "\n");
    EXPECT_EQ(store_.insertSettings().bySize, expected);
  }
}

TEST_F(SettingsFileTest, BaseNameThatCannotNameABlockForcesUseNameOff) {
  const struct {
    std::string onDisk;  // code page 936
    std::string name;
    bool useName;
  } cases[] = {
      {"Door", "Door", true}, {"\xC3\xC5-01", "门-01", true}, {"", "", false}, {"a;b", "a;b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The stored name is converted from code page 936; an empty name or one holding ";" turns
    // UseName off, but the name is still returned.
    writeIni("[Insert Settings]\nUseName=1\nBaseName=" + c.onDisk + "\n");
    const library::InsertSettings r = store_.insertSettings();
    EXPECT_EQ(r.useName, c.useName);
    EXPECT_EQ(r.baseName, c.name);
  }
  for (char c : std::string(",';=/\\:*?\"<>|")) {
    SCOPED_TRACE(std::string(1, c));
    // Each of these characters inside a name makes it unusable.
    EXPECT_FALSE(library::settings::isUsableBlockName(std::string("ab") + c + "cd"));
  }
}

TEST_F(SettingsFileTest, BaseNameIsCutTo132Bytes) {
  writeIni("[Insert Settings]\nUseName=1\nBaseName=" + std::string(200, 'N') + "\n");
  // 200 bytes are cut to their first 132.
  EXPECT_EQ(store_.insertSettings().baseName, std::string(132, 'N'));
}

TEST_F(SettingsFileTest, RecordRoundTripsAndWritesTheFileFormats) {
  library::InsertSettings r;
  r.bySize = 1;
  r.useDimscale = true;
  r.uniformScale = false;
  r.scaleX = 0.25;
  r.scaleY = 2.5;
  r.scaleZ = 1.0;
  r.proportional = false;
  r.length = 1200;
  r.width = 0.5;
  r.height = 3;
  r.rotation = 90;
  r.explode = true;
  r.useName = true;
  r.baseName = "门框";
  r.attReq = false;
  r.times = 10;
  ASSERT_TRUE(store_.setInsertSettings(r));
  EXPECT_EQ(store_.insertSettings(), r);
  // Keys are written in this fixed order with CRLF line ends, reals through formatReal and the
  // base name as code page 936 bytes.
  EXPECT_EQ(iniBytes(),
            "[Insert Settings]\r\nBy Size=1\r\nUseDimscale=1\r\nUniform Scale=0\r\n"
            "ScaleX=0.25\r\nScaleY=2.5\r\nScaleZ=1\r\nProportional=0\r\nLength=1200\r\n"
            "Width=0.5\r\nHeight=3\r\nExplode=1\r\nRotation=90\r\nUseName=1\r\n"
            "BaseName=\xC3\xC5\xBF\xF2\r\nAttReq=0\r\nTimes=10\r\n");
  EXPECT_TRUE(store_.insertExplodes());
  // Both single-key readers agree with the record just written.
  EXPECT_EQ(store_.insertTimes(), 10);
}

TEST_F(SettingsFileTest, PresetOutsideOneByteReadsOffAndIsWrittenAsItsLowByte) {
  const std::pair<const char*, int> cases[] = {
      {"1", 1}, {"255", 255}, {"0x101", 0}, {"256", 0}, {"-1", 0}, {"0", 0}};
  for (const auto& [stored, expected] : cases) {
    SCOPED_TRACE(stored);
    // Values 0 to 255 read as written, while 256, -1 and "0x101" read 0.
    writeIni(std::string("[Insert Settings]\nPreset=") + stored + "\n");
    EXPECT_EQ(store_.preset(), expected);
  }
  ASSERT_TRUE(store_.setPreset(0x1FF));
  EXPECT_EQ(iniBytes(), "[Insert Settings]\nPreset=255\n");
}

}  // namespace
