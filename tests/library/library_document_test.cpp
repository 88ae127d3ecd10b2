// The library window's document: a damaged "Lib.dat" is reported to the user when the
// window opens it, and a sound or missing one is not.

#include "window/library_document.h"

#include <gtest/gtest.h>

#include <string>

#include "os/scripted_prompter.h"
#include "resources/language.h"
#include "resources/string_ids.h"
#include "support/temp_dir.h"

namespace {

// Two shortcuts whose count claims far more: both are recovered.
std::string damagedLibDat() {
  std::string bytes("KBX\0\0\0\0\0\1\0\0\0", 12);
  bytes += std::string(16, '\0');
  bytes += std::string("\xFF\x7F", 2);  // 32767 shortcuts
  char id = 0;
  for (const char* alias : {"Pumps", "Valves"}) {
    bytes += ++id;
    bytes += '\0';
    bytes += static_cast<char>(std::string(alias).size());
    bytes += '\0';
    bytes += alias;
    bytes += std::string("\x04\x00" "C:\\x" "\x00\x00", 8);
  }
  return bytes;
}

class LibraryDocumentTest : public ::testing::Test {
 protected:
  dvtest::TempDir home_;
  os::ScriptedPrompter prompter_;
  os::ScopedPrompter scoped_{prompter_};
};

TEST_F(LibraryDocumentTest, DamagedFileIsReportedWithTheEntriesRecovered) {
  const auto path = home_.write("Lib.dat", damagedLibDat());
  CZIRUdaDoc doc;
  const dwg::RegistryLoadStatus status = doc.open(path);
  EXPECT_EQ(status, (dwg::RegistryLoadStatus{dwg::RegistryState::Damaged, 2, 0}));
  EXPECT_EQ(doc.registry().shortcuts().size(), 2u);

  ASSERT_EQ(prompter_.records().size(), 1u);
  const auto& shown = prompter_.records()[0];
  EXPECT_EQ(shown.stringId, strid::kRegistryDamaged);
  EXPECT_EQ(shown.icon, os::Icon::Warning);
  EXPECT_EQ(shown.buttons, os::Buttons::Ok);
  EXPECT_NE(shown.text.find(path.string()), std::string::npos) << shown.text;
  // The table's text with the two counts in place of its placeholders.
  std::string expected = res::loadString(strid::kRegistryDamaged);
  expected.replace(expected.find("%1"), 2, path.string());
  expected.replace(expected.find("%d"), 2, "2");
  expected.replace(expected.find("%d"), 2, "0");
  EXPECT_EQ(shown.text, expected);
  EXPECT_TRUE(prompter_.failures().empty());
}

TEST_F(LibraryDocumentTest, SoundOrMissingFileOpensQuietly) {
  CZIRUdaDoc missing;
  EXPECT_EQ(missing.open(home_ / "Lib.dat").state, dwg::RegistryState::Missing);
  missing.registry().addShortcut({0, 1, "Pumps", "C:\\x", ""});
  ASSERT_TRUE(missing.close());

  CZIRUdaDoc sound;
  EXPECT_EQ(sound.open(home_ / "Lib.dat").state, dwg::RegistryState::Loaded);
  EXPECT_TRUE(prompter_.records().empty());
}

}  // namespace
