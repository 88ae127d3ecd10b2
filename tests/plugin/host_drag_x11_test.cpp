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

class HostDragX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!dvtest::X11Display::ready) GTEST_SKIP() << "needs Xvfb and xdotool";
    dvtest::copyStringTables(home_.path());
    fs::create_directories(home_.path() / "Lib" / "t");
    // The library window on the right of the screen, beside the host's drawing.
    home_.write("Vello.ini", os::toCp936("[General]\r\nListStyle=0x00000001\r\nFrameSize=1150,1590,40,700\r\n"));
  }

  // Runs `prepare` (which saves the library drawings and opens the library window on them),
  // prints where `grabVerb` finds the thing to grab, drags it with the pointer to the drawing
  // point (100,50) and lists the drawing. The whole output; `rc` the host's exit status.
  std::string dragIntoDrawing(const std::string& prepare, const std::string& grabVerb, const std::string& grabbed,
                              int& rc) {
    const fs::path dropped = home_.path() / "dropped";
    const fs::path shown = home_.path() / "shown";
    std::ofstream(home_.path() / "drag.scr")
        << "@load\n" << prepare << grabVerb << "\n@screen-point 100,50\n"
        // Lines are ended by the next one printed: the windows' states end the two points'.
        << "@windows\n"
        << "@wait-for-file " << dropped.string() << " 60000\n"
        // The drawing is drawn again after each line: a second wait keeps it on the screen.
        << "@wait-for-file " << shown.string() << " 60000\n"
        << "@windows\nLIST\nALL\n@enter\n";
    LiveHost host(home_.path(), home_.path() / "drag.scr");
    int fromX = 0, fromY = 0, dropX = 0, dropY = 0;
    const bool from = parsePoint(host.waitFor(grabbed), fromX, fromY);
    const bool drop = parsePoint(host.waitFor("screen point "), dropX, dropY);
    if (!from || !drop || dropX >= 1150) {
      std::ofstream(dropped) << "not dragged\n";
      std::ofstream(shown) << "not dragged\n";
      rc = host.finish();
      ADD_FAILURE() << "nothing to grab, or the drop point lies under the library window";
      return host.output();
    }
    // Press, move past the drag distance, across to the drawing, and let go.
    const auto at = [](int x, int y) { return " mousemove " + std::to_string(x) + " " + std::to_string(y); };
    const std::string drag = "xdotool" + at(fromX, fromY) + " sleep 0.3 mousedown 1 sleep 0.2" + at(fromX - 20, fromY) +
                             " sleep 0.2" + at(fromX - 200, fromY + 20) + " sleep 0.3" + at(dropX, dropY) +
                             " sleep 0.3" + at(dropX, dropY) + " sleep 0.3 mouseup 1 sleep 0.8";
    EXPECT_EQ(std::system(drag.c_str()), 0);
    std::ofstream(dropped) << "done\n";
    // A picture of the screen when asked for one (the documentation's).
    if (const char* shot = std::getenv("DV_DRAG_SCREENSHOT")) {
      std::system("sleep 1");
      std::system(("import -window root '" + std::string(shot) + "'").c_str());
    }
    std::ofstream(shown) << "done\n";
    rc = host.finish();
    return host.output();
  }

  // Where the block `name` was inserted, to the pixel: the view shows 200 units in about 800.
  static void expectInsertedAtTheDropPoint(const std::string& out, const std::string& name) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("2=\"" + name + R"re("  10=\((-?[0-9.]+),(-?[0-9.]+),)re"))) << out;
    EXPECT_NEAR(std::stod(m[1]), 100.0, 3.0) << out;
    EXPECT_NEAR(std::stod(m[2]), 50.0, 3.0) << out;
  }
  // The library window holds the host modal before the drag and again once it is over.
  static void expectHostHeldModalAroundTheDrag(const std::string& out) {
    const std::regex disabledHost(R"re(window "cadhost[^"]*"[^\n]* disabled)re");
    EXPECT_EQ(std::distance(std::sregex_iterator(out.begin(), out.end(), disabledHost), std::sregex_iterator()), 2) << out;
  }

  std::string libraryDrawing(const std::string& name) const { return (home_.path() / "Lib" / "t" / (name + ".dwg")).string(); }

  // A drawing to drop on: 200 units wide, shown whole.
  static constexpr const char* kTarget = "NEW\nLINE 0,0 200,150\n@enter\nZOOM E\n";
  static constexpr const char* kOpenLibrary = "QQ\n@library-folder 我的图库\\t\n@wait 300\n";

  dvtest::TempDir home_;
};

TEST_F(HostDragX11, DrawingDraggedFromTheLibraryListIsInsertedWhereThePointerLetsGo) {
  int rc = -1;
  const std::string out = dragIntoDrawing(
      "LINE 0,0 50,0 50,20\n@enter\nSAVEAS " + libraryDrawing("door") + "\n" + kTarget + kOpenLibrary +
          "@library-select door\n@wait 300\n",
      "@library-row-point door", "library row point ", rc);
  EXPECT_EQ(rc, 0) << out;
  expectInsertedAtTheDropPoint(out, "door");
  expectHostHeldModalAroundTheDrag(out);
}

TEST_F(HostDragX11, BlockDraggedFromTheBlockBarIsInsertedWhereThePointerLetsGo) {
  // A library drawing holding the block "leaf"; the bar lists it once the drawing is chosen.
  int rc = -1;
  const std::string out = dragIntoDrawing(
      "CIRCLE 15,5 10\nBLOCK leaf 0,0 L\n@enter\nSAVEAS " + libraryDrawing("doors") + "\n" + kTarget +
          kOpenLibrary + "@library-select doors\n@wait 1000\n",
      "@library-bar-point leaf", "library bar point ", rc);
  EXPECT_EQ(rc, 0) << out;
  expectInsertedAtTheDropPoint(out, "leaf");
  expectHostHeldModalAroundTheDrag(out);
}

}  // namespace
