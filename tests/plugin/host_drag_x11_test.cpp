// A library drawing dragged with a real pointer from the library window into the host's
// drawing, on a real X server (an Xvfb of this program's own) driven by xdotool: the host's
// window, held modal while the library window is open, takes the drop and the block is
// inserted where the pointer let go. Skipped without Xvfb or xdotool.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/wait.h>

#include "os/codepage.h"
#include "support/module_home.h"
#include "support/temp_dir.h"
#include "support/x11_display.h"

namespace {

namespace fs = std::filesystem;

::testing::Environment* const display = ::testing::AddGlobalTestEnvironment(new dvtest::X11Display({"xdotool"}));

// Reads `cadhost --script FILE --window` line by line while it runs, so the test can act
// on what it prints (where things are on the screen) before the script goes on.
class LiveHost {
 public:
  LiveHost(const fs::path& home, const fs::path& script) {
    const std::string cmd = "DRAWVAULT_HOME='" + home.string() + "' LC_ALL= LC_MESSAGES= LANG=zh_CN.UTF-8 QT_QPA_PLATFORM=xcb '" +
                            std::string(DV_BIN_DIR) + "/cadhost' --script '" + script.string() + "' --window 2>&1";
    pipe_ = popen(cmd.c_str(), "r");
  }
  ~LiveHost() {
    if (pipe_) pclose(pipe_);
  }
  // The text after `prefix` on the next line that starts with it; empty at the end.
  std::string waitFor(const std::string& prefix) {
    std::string line;
    while (readLine(line))
      if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return {};
  }
  int finish() {
    std::string line;
    while (readLine(line)) {
    }
    const int status = pclose(pipe_);
    pipe_ = nullptr;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  const std::string& output() const { return output_; }

 private:
  bool readLine(std::string& line) {
    if (!pipe_) return false;
    char buf[4096];
    if (!fgets(buf, sizeof buf, pipe_)) return false;
    line = buf;
    output_ += line;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return true;
  }
  FILE* pipe_ = nullptr;
  std::string output_;
};

bool parsePoint(const std::string& text, int& x, int& y) { return std::sscanf(text.c_str(), "%d,%d", &x, &y) == 2; }

TEST(HostDragX11, DrawingDraggedFromTheLibraryListIsInsertedWhereThePointerLetsGo) {
  if (!dvtest::X11Display::ready) GTEST_SKIP() << "needs Xvfb and xdotool";
  dvtest::TempDir home;
  dvtest::copyStringTables(home.path());
  fs::create_directories(home.path() / "Lib" / "t");
  // The library window on the right of the screen, beside the host's drawing.
  home.write("Vello.ini", os::toCp936("[General]\r\nListStyle=0x00000001\r\nFrameSize=1150,1590,40,700\r\n"));
  const fs::path door = home.path() / "Lib" / "t" / "door.dwg";
  const fs::path dropped = home.path() / "dropped";
  const fs::path shown = home.path() / "shown";
  std::ofstream(home.path() / "drag.scr")
      << "@load\n"
      << "LINE 0,0 50,0 50,20\n@enter\nSAVEAS " << door.string() << "\nNEW\n"
      << "LINE 0,0 200,150\n@enter\nZOOM E\n"
      << "QQ\n@library-folder 我的图库\\t\n@wait 300\n@library-select door\n@wait 300\n"
      // Lines are ended by the next one printed: the windows' states end the two points'.
      << "@library-row-point door\n@screen-point 100,50\n@windows\n"
      << "@wait-for-file " << dropped.string() << " 60000\n"
      // The drawing is drawn again after each line: a second wait keeps it on the screen.
      << "@wait-for-file " << shown.string() << " 60000\n"
      << "@windows\nLIST\nALL\n@enter\n";
  LiveHost host(home.path(), home.path() / "drag.scr");
  int rowX = 0, rowY = 0, dropX = 0, dropY = 0;
  const bool row = parsePoint(host.waitFor("library row point "), rowX, rowY);
  const bool drop = parsePoint(host.waitFor("screen point "), dropX, dropY);
  if (!row || !drop || dropX >= 1150) {
    std::ofstream(dropped) << "not dragged\n";
    std::ofstream(shown) << "not dragged\n";
    host.finish();
    FAIL() << "no row or drop point, or the drop point lies under the library window: " << host.output();
  }

  // Press on the row, move past the drag distance, across to the drawing, and let go.
  const std::string drag = "xdotool mousemove " + std::to_string(rowX) + " " + std::to_string(rowY) +
                           " sleep 0.3 mousedown 1 sleep 0.2 mousemove " + std::to_string(rowX - 20) + " " +
                           std::to_string(rowY) + " sleep 0.2 mousemove " + std::to_string(rowX - 200) + " " +
                           std::to_string(rowY + 20) + " sleep 0.3 mousemove " + std::to_string(dropX) + " " +
                           std::to_string(dropY) + " sleep 0.3 mousemove " + std::to_string(dropX) + " " +
                           std::to_string(dropY) + " sleep 0.3 mouseup 1 sleep 0.8";
  EXPECT_EQ(std::system(drag.c_str()), 0);
  std::ofstream(dropped) << "done\n";
  // A picture of the screen when asked for one (the documentation's).
  if (const char* shot = std::getenv("DV_DRAG_SCREENSHOT")) {
    std::system("sleep 1");
    std::system(("import -window root '" + std::string(shot) + "'").c_str());
  }
  std::ofstream(shown) << "done\n";
  const int rc = host.finish();
  const std::string& out = host.output();
  EXPECT_EQ(rc, 0) << out;

  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex(R"re(2="door"  10=\((-?[0-9.]+),(-?[0-9.]+),)re"))) << out;
  // Where the pointer let go, to the pixel: the view shows 200 units in about 800.
  EXPECT_NEAR(std::stod(m[1]), 100.0, 3.0) << out;
  EXPECT_NEAR(std::stod(m[2]), 50.0, 3.0) << out;
  // The library window holds the host modal before the drag and again once it is over.
  const std::regex disabledHost(R"re(window "cadhost[^"]*"[^\n]* disabled)re");
  EXPECT_EQ(std::distance(std::sregex_iterator(out.begin(), out.end(), disabledHost), std::sregex_iterator()), 2) << out;
}

}  // namespace
