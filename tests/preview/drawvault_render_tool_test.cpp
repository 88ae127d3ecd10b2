// The drawvault subcommands that draw pictures from the geometry, run as the desktop and
// scripts run them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCorpus = fs::path(DV_CORPUS_DIR);

using dvtest::quote;
using dvtest::ToolRun;

// Runs drawvault with the desktop's thumbnail cache under `cacheHome`.
ToolRun drawvault(const std::string& args, const fs::path& cacheHome) {
  static const dvtest::ToolHome home;
  return home.run(args, "XDG_CACHE_HOME=" + quote(cacheHome));
}

bool haveIdentify() { return std::system("command -v identify >/dev/null 2>&1") == 0; }

// The desktop's thumbnailer: a PNG no larger than asked that ImageMagick reads, for a DXF
// part by path and a 2018 drawing by URI; a file that is no drawing gives no file.
TEST(DrawvaultThumbnail, WritesAPngTheDesktopReads) {
  if (!fs::is_directory(kCorpus / "dxf")) GTEST_SKIP() << "no corpus";
  dvtest::TempDir dir;
  const struct {
    std::string input;
    int size;
  } cases[] = {
      {(kCorpus / "dxf" / "fv13.dxf").string(), 128},
      {"file://" + (kCorpus / "dwg-newer" / "2018__Line.dwg").string(), 256},
      {(kCorpus / "dwg" / "example_r14.dwg").string(), 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const fs::path out = dir / "out.png";
    fs::remove(out);
    const ToolRun run = drawvault("thumbnail " + quote(c.input) + " " + quote(out) + " " + std::to_string(c.size), dir.path());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const QImage png(QString::fromStdString(out.string()), "PNG");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(std::max(png.width(), png.height()), c.size);
    if (haveIdentify()) {
      const std::string cmd = "identify -format '%m %w %h' " + quote(out) + " | grep -q '^PNG '";
      EXPECT_EQ(std::system(cmd.c_str()), 0);
    }
  }
  const fs::path text = dir.write("notes.dwg", "no drawing here, just text\n");
  EXPECT_NE(drawvault("thumbnail " + quote(text) + " " + quote(dir / "n.png") + " 128", dir.path()).exitCode, 0);
  EXPECT_FALSE(fs::exists(dir / "n.png"));
  EXPECT_NE(drawvault("thumbnail " + quote(text) + " " + quote(dir / "n.png") + " 0", dir.path()).exitCode, 0);
}

// The batch tool draws DXF parts once: the second run takes every picture from the cache.
TEST(DrawvaultThumbs, SecondRunTakesRenderedPicturesFromTheCache) {
  if (!fs::is_directory(kCorpus / "dxf")) GTEST_SKIP() << "no corpus";
  dvtest::TempDir dir;
  fs::create_directories(dir / "lib");
  for (const auto& e : fs::directory_iterator(kCorpus / "dxf")) fs::copy_file(e.path(), dir / "lib" / e.path().filename());
  const std::string args = "thumbs " + quote(dir / "lib") + " -o " + quote(dir / "out") + " --jobs 2";
  const ToolRun first = drawvault(args, dir / "cache");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("3 thumbnails written (3 drawn from the geometry, 0 from the cache)"), std::string::npos)
      << first.output;
  const ToolRun second = drawvault(args, dir / "cache");
  EXPECT_NE(second.output.find("(0 drawn from the geometry, 3 from the cache)"), std::string::npos) << second.output;
  const ToolRun never = drawvault(args + " --render never", dir / "cache2");
  EXPECT_NE(never.output.find("3 thumbnails written\n"), std::string::npos) << never.output;
  EXPECT_FALSE(fs::exists(dir / "cache2" / "thumbnails"));
}

// Image export keeps its rule (no picture, no file) unless asked to draw.
TEST(DrawvaultExportImages, RendersDrawingsWithoutPictureOnlyWhenAsked) {
  const fs::path drawing = kCorpus / "dwg" / "r11__entities-2d.dwg";
  if (!fs::exists(drawing)) GTEST_SKIP() << "no corpus";
  dvtest::TempDir dir;
  fs::copy_file(drawing, dir / "old.dwg");
  fs::copy_file(kCorpus / "dxf" / "ve16.dxf", dir / "part.dxf");
  ToolRun run = drawvault("export-images " + quote(dir.path()), dir / "cache");
  EXPECT_NE(run.output.find("0 written, 0 skipped, 1 without a picture"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(dir / "old.bmp"));
  run = drawvault("export-images " + quote(dir.path()) + " --render missing", dir / "cache");
  EXPECT_NE(run.output.find("2 written"), std::string::npos) << run.output;
  // Fitted as previews are: one side fills the size, the other keeps the drawing's ratio.
  for (const char* name : {"old.bmp", "part.bmp"}) {
    const QImage bmp(QString::fromStdString((dir / name).string()));
    EXPECT_TRUE(bmp.width() == 180 || bmp.height() == 150) << name;
    EXPECT_TRUE(bmp.width() <= 180 && bmp.height() <= 150) << name;
  }
}

}  // namespace
