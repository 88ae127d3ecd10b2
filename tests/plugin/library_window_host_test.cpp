// The library window driven through the host: QQ opens it on the folder stored as
// LastPath, and closing it writes the window's settings.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "os/codepage.h"
#include "support/module_home.h"
#include "support/cadhost_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Each test runs its own host on a fresh temporary home. SetUp copies the string tables there and
// creates three library folders, so a LastPath naming 电气\开关 resolves and one naming 电气\旧开关 does
// not.
class LibraryWindowHost : public ::testing::Test {
 protected:
  void SetUp() override {
    dvtest::copyStringTables(home_.path());
    for (const char* folder : {"Lib/电气/开关", "Lib/门窗", "Lib/紧固件"}) fs::create_directories(home_ / folder);
  }
  // The host reads the INI in code page 936. Tests write UTF-8 and convert it here, so the Chinese
  // folder names in LastPath reach the host intact.
  void writeIni(const std::string& utf8) { home_.write("Vello.ini", os::toCp936(utf8)); }
  // Reads the raw bytes and converts them back to UTF-8, so find() can match the Chinese paths the
  // window wrote when it closed.
  std::string iniText() const {
    std::ifstream in(home_ / "Vello.ini", std::ios::binary);
    return os::fromCp936(std::string(std::istreambuf_iterator<char>(in), {}));
  }

  dvtest::TempDir home_;
};

TEST_F(LibraryWindowHost, QQOpensOnLastPathAndClosingWritesTheSettings) {
  writeIni("[General]\r\nLastPath=我的图库\\电气\\开关\r\nRatio=0.35\r\nListStyle=0x00000001\r\n");
  // Closing the window by its title is what writes the settings, and the file is read only after
  // the host has exited.
  auto r = dvtest::runCadhost("@load\nQQ\n@windows\n@messages\n@close-window Drawvault\n@windows\n", home_.path());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.count("window \"Drawvault\""), 1) << r.output;
  EXPECT_FALSE(r.has("message 61378")) << r.output;
  const std::string ini = iniText();
  EXPECT_NE(ini.find("LastPath=我的图库\\电气\\开关"), std::string::npos) << ini;
  // Neither FrameSize nor the [BlockBar-Summary] section was in the INI written above, so finding
  // them shows the close rewrote the file.
  EXPECT_NE(ini.find("FrameSize="), std::string::npos) << ini;
  EXPECT_NE(ini.find("ListStyle=0x00000001"), std::string::npos) << ini;
  EXPECT_NE(ini.find("[BlockBar-Summary]"), std::string::npos) << ini;
}

TEST_F(LibraryWindowHost, VanishedLastPathIsReportedOnceAndTheParentKept) {
  writeIni("[General]\r\nLastPath=我的图库\\电气\\旧开关\r\n");
  auto r = dvtest::runCadhost("@load\nQQ\n@messages\n@close-window Drawvault\n", home_.path());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.count("message 61378"), 1) << r.output;
  // The CRLF right after 电气 means the stored value ends at the parent, rather than still holding
  // 旧开关 after it.
  EXPECT_NE(iniText().find("LastPath=我的图库\\电气\r\n"), std::string::npos) << iniText();
}

TEST_F(LibraryWindowHost, BrokenLibraryDatStillOpensTheWindow) {
  // Five shortcut entries announced, the file ends inside the first.
  home_.write("Lib.dat", std::string("KBX\0\0\0\0\0\1\0\0\0", 12) + std::string(16, '\0') + std::string("\x05\x00\x01", 3));
  // Only survival is checked: exit code 0 and one window line show that QQ still opened the window
  // despite the truncated Lib.dat.
  auto r = dvtest::runCadhost("@load\nQQ\n@windows\n@close-window Drawvault\n", home_.path());
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.count("window \"Drawvault\""), 1) << r.output;
}

}  // namespace
