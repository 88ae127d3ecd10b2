// drawvault search, run as a script runs it: exit codes, JSON rows, the index across runs,
// and a run killed while it fills the index.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <chrono>
#include <cstdio>
#include <thread>

#include "search_fixture.h"
#include "support/tool_run.h"

namespace {

using dvtest::quote;
using dvtest::ToolRun;

// Runs `drawvault search` with its index under `cache`; standard error joins the output.
ToolRun drawvault(const std::filesystem::path& cache, const std::string& args) {
  // As a function-local static, the ToolHome is made on the first call and then shared by every
  // run in the binary. Its module folder stays until the program exits.
  static const dvtest::ToolHome home;
  // The cache, where the index lives, goes to the test's own folder, so the runs of one test share
  // it.
  return home.run("search " + args, "XDG_CACHE_HOME=" + quote(cache));
}

class SearchTool : public ::testing::Test {
 protected:
  void SetUp() override {
    searchtest::writePropertiesDrawing(dir, "lib/gate.dwg", {"Gate Valve", "", "Li Wei", "", "", {"Owner=Smith"}});
    searchtest::writePropertiesDrawing(dir, "lib/sub/pump.dwg", {"Pump", "", "Zhang", "", "", {}});
    searchtest::writeDxfDrawing(dir, "lib/plan.dxf", {"WALLS"}, {"Gate G-1"});
  }
  dvtest::TempDir dir;
  std::filesystem::path cache() const { return dir / "cache"; }
};

TEST_F(SearchTool, ExitCodesTellFoundNothingFoundAndErrors) {
  const std::string lib = quote(dir / "lib");
  // The codes are 0 when something is found, 1 when nothing is, and 2 when the command line is
  // refused. "gate,zhang" on titles gives 1 because both words must match one drawing: "gate" is
  // in gate.dwg's title, and "Zhang" is only pump.dwg's author.
  struct Case {
    std::string args;
    int exit;
  } cases[] = {
      {lib, 0},
      {lib + " --fields title --words gate", 0},
      {lib + " --fields title --words nothing", 1},
      {lib + " --fields title --words gate,zhang", 1},
      {lib + " --recursive --fields title,author --words pump,zhang", 0},
      {quote((dir / "lib").string() + ";" + (dir / "missing").string()), 2},
      {lib + " --fields title", 2},  // content needed
      {lib + " --words gate", 2},    // and a place to look for it
      {lib + " --fields title --objects layers --words x", 2},
      {lib + " --fields colour --words x", 2},
      {"", 2},
  };
  for (const Case& c : cases) {
    const ToolRun r = drawvault(cache(), c.args);
    EXPECT_EQ(r.exitCode, c.exit) << c.args << "\n" << r.output;
  }
}

TEST_F(SearchTool, JsonListsEveryRowWithItsFields) {
  const ToolRun r = drawvault(cache(), quote(dir / "lib") + " --recursive --fields custom --words owner=smith --json");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const QJsonObject top = QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
  const QJsonArray hits = top["hits"].toArray();
  ASSERT_EQ(hits.size(), 1);
  const QJsonObject gate = hits[0].toObject();
  EXPECT_EQ(gate["fileName"].toString(), "gate.dwg");
  EXPECT_EQ(gate["location"].toString().toStdString(), (dir / "lib").string());
  EXPECT_EQ(gate["title"].toString(), "Gate Valve");
  EXPECT_EQ(gate["author"].toString(), "Li Wei");
  EXPECT_EQ(gate["custom"].toArray().first().toString(), "Owner=Smith");
  // Without --recursive only gate.dwg and plan.dxf, directly under lib, are tested. pump.dwg in
  // lib/sub is not, hence 2.
  EXPECT_EQ(top["stats"].toObject()["filesTested"].toInt(), 2);
}

TEST_F(SearchTool, TheIndexAnswersTheSecondRunAndNoIndexReadsAgain) {
  // The name filter leaves only plan.dxf. Its text holds "gate" and its layer holds "walls".
  const std::string args = quote(dir / "lib") + " --name '*.dxf' --objects text,layers --words gate,walls --json";
  auto stats = [](const ToolRun& r) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object()["stats"].toObject();
  };
  EXPECT_EQ(stats(drawvault(cache(), args))["drawingsRead"].toInt(), 1);
  // The second run is answered from the index filled by the first, so no drawing is read. With
  // --no-index the drawing is read again.
  EXPECT_EQ(stats(drawvault(cache(), args))["drawingsRead"].toInt(), 0);
  EXPECT_EQ(stats(drawvault(cache(), args + " --no-index"))["drawingsRead"].toInt(), 1);
  EXPECT_TRUE(std::filesystem::exists(cache() / "drawvault" / "search-index.sqlite"));
}

TEST_F(SearchTool, ARunKilledWhileFillingTheIndexLeavesItGivingTheSameHits) {
  // Enough drawings in enough folders (the index is written folder by folder) that the kill
  // comes while the index is being filled.
  for (int i = 0; i < 2000; ++i)
    searchtest::writeDxfDrawing(dir, "many/f" + std::to_string(i / 100) + "/d" + std::to_string(i) + ".dxf",
                                {i % 3 ? "WALLS" : "DOORS"}, {"Text " + std::to_string(i)});
  const std::string args = quote(dir / "many") + " --recursive --name '*.dxf' --objects layers --words doors";
  // The tool is started with fork and exec, not popen, so the test holds its pid and can kill it
  // during the run.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv("XDG_CACHE_HOME", cache().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string tool = std::string(DV_BIN_DIR) + "/drawvault";
    const std::string folder = (dir / "many").string();
    // The output is discarded. Only the index the killed run leaves behind matters.
    freopen("/dev/null", "w", stdout);
    execl(tool.c_str(), tool.c_str(), "search", folder.c_str(), "--recursive", "--name", "*.dxf", "--objects", "layers", "--words",
          "doors", static_cast<char*>(nullptr));
    // This is reached only if execl fails. _exit keeps the copied process from running the test
    // program's exit handlers.
    _exit(127);
  }
  // SIGKILL cannot be caught, so the tool stops wherever it is, with no cleanup of its own.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  const ToolRun indexed = drawvault(cache(), args);
  const ToolRun fresh = drawvault(cache(), args + " --no-index");
  EXPECT_EQ(indexed.exitCode, 0) << indexed.output;
  // A run reading the index left by the killed run must print exactly what a run that ignores the
  // index prints.
  EXPECT_EQ(indexed.output, fresh.output);
  // Drawings with i divisible by 3 (0, 3, …, 1998) are on DOORS, which makes 667 hits and so 667
  // lines of output.
  EXPECT_EQ(std::count(fresh.output.begin(), fresh.output.end(), '\n'), 667);
}

}  // namespace
