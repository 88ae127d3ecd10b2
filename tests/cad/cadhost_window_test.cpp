// `cadhost --script FILE --window`: the script drives the host while its window shows the
// run, and @screenshot saves pictures of it for the documentation.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

#include "support/temp_dir.h"

namespace {

struct WindowRun {
  int exitCode = -1;
  std::string output;
  bool has(const std::string& s) const { return output.find(s) != std::string::npos; }
};

WindowRun runCadhost(const dvtest::TempDir& home, const std::string& script, const std::string& options) {
  const auto file = home / "run.scr";
  std::ofstream(file) << script;
  const std::string cmd = "cd '" + home.path().string() + "' && DRAWVAULT_HOME='" + home.path().string() +
                          "' QT_QPA_PLATFORM=offscreen '" + std::string(DV_BIN_DIR) + "/cadhost' --script '" +
                          file.string() + "' " + options + " 2>&1";
  WindowRun run;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
  const int status = pclose(p);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Width and height from a PNG's header; 0 × 0 when it is no PNG.
std::pair<unsigned, unsigned> pngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string head(24, '\0');
  if (!in.read(head.data(), 24) || head.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || head.compare(12, 4, "IHDR") != 0)
    return {0, 0};
  auto be32 = [&](size_t at) {
    unsigned v = 0;
    for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(head[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

TEST(CadhostWindow, ScreenshotsOfTheWindowWhileTheScriptPicksAKeyword) {
  dvtest::TempDir home;
  const WindowRun run = runCadhost(home, R"(LINE 0,0 100,0 100,50
@enter
ZOOM E
LAYER
@screenshot shots/options.png
M
WALLS
@enter
@getvar CLAYER
@expect CLAYER = "WALLS"
@screenshot "shots/after all.png"
)",
                             "--window");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  for (const char* name : {"shots/options.png", "shots/after all.png"}) {
    auto [w, h] = pngSize(home / name);
    EXPECT_GE(w, 400u) << name;
    EXPECT_GE(h, 300u) << name;
    EXPECT_LE(w, 4000u) << name;
  }
}

TEST(CadhostWindow, ScreenshotWithoutTheWindowNeedsAWindowTitle) {
  dvtest::TempDir home;
  const WindowRun run = runCadhost(home, "@screenshot a.png\n@screenshot b.png no-such-window\n", "");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.has("needs the host window")) << run.output;
  EXPECT_TRUE(run.has("no window \"no-such-window\"")) << run.output;
  EXPECT_FALSE(std::filesystem::exists(home / "a.png"));
}

TEST(CadhostWindow, ClickPicksInTheDrawingAsTheMouseDoes) {
  dvtest::TempDir home;
  // At the command prompt a click pre-selects for the next command (a second one on the same
  // object takes it out again); at "Select objects:" it selects; elsewhere it is the point.
  const WindowRun run = runCadhost(home, R"(LINE 0,0 100,0
@enter
CIRCLE 50,50 10
ZOOM E
@click 50,0
@click 60,50
@click 60,50
LIST
@expect Command: LIST
@expect LINE  Layer:
@expect-not CIRCLE  Layer:
LIST
@click 60,50
@enter
@expect 1 found
@expect CIRCLE  Layer:
LINE
@click 0,100
@click 20,100
@enter
LIST L
@enter
@expect 10=(0,100,0)  11=(20,100,0)
)",
                             "--window");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  const WindowRun headless = runCadhost(home, "@click 1,1\n@click x\n", "");
  EXPECT_EQ(headless.exitCode, 1);
  EXPECT_TRUE(headless.has("@click needs the host window")) << headless.output;
}

}  // namespace
