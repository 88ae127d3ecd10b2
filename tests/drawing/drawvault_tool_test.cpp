// The drawvault subcommands of the drawing layer, run as a user or a script runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "dwg_fixture.h"
#include "slide_fixture.h"
#include "support/temp_dir.h"

namespace {

struct ToolRun {
  int exitCode = -1;
  std::string output;
};

ToolRun drawvault(const std::string& args) {
  const std::string cmd = "QT_QPA_PLATFORM=offscreen '" + std::string(DV_BIN_DIR) + "/drawvault' " + args + " 2>&1";
  ToolRun run;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return run;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
  const int status = pclose(p);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// The worked example: from points in (10, 10)-(200, 100), drawn on 150 × 150. The fitted
// world is (-15, -7.5)-(215, 107.5), the scale 150 / 230, the pixel offset (10, 85), so a
// point maps to (10 + trunc(x × 150/230), 85 - trunc(y × 150/230)).
TEST(DrawvaultSlide, DrawsTheExamplePixelForPixel) {
  dvtest::TempDir dir;
  const auto slide = dir.write("example.sld", dvtest::SlideBuilder()
                                                  .vector(10, 10, 200, 100)   // red diagonal
                                                  .color(3)
                                                  .vector(100, 50, 110, 50)   // green, from the centre
                                                  .color(7)
                                                  .vector(200, 100, 10, 100)  // white, leftwards
                                                  .end()
                                                  .bytes());
  const auto png = dir / "out.png";
  const ToolRun run = drawvault("slide " + quote(slide) + " -o " + quote(png) + " --size 150x150");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const QImage image(QString::fromStdString(png.string()));
  ASSERT_EQ(image.size(), QSize(150, 150));
  auto px = [](double v) { return static_cast<int>(v * 150.0 / 230.0); };
  const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
  // The centre of the world is pixel (75, 53); the green line runs right from it to the
  // pixel of (110, 50), which is left out.
  for (int x = 75; x < 10 + px(110); ++x) EXPECT_EQ(image.pixel(x, 53), green) << x;
  EXPECT_EQ(image.pixel(10 + px(110), 53), black);
  EXPECT_EQ(image.pixel(74, 53), black);
  // The red diagonal starts at the pixel of (10, 10), (16, 79), and runs up to (140, 20),
  // whose pixel it leaves out.
  EXPECT_EQ(image.pixel(10 + px(10), 85 - px(10)), red);
  EXPECT_TRUE(image.pixel(138, 20) == red || image.pixel(138, 21) == red);
  // The white line starts at that pixel and runs leftwards along y = 100 to (16, 20), whose
  // pixel it leaves out.
  const int y = 85 - px(100);
  EXPECT_EQ(image.pixel(10 + px(200), y), white);
  EXPECT_EQ(image.pixel(10 + px(10) + 1, y), white);
  EXPECT_EQ(image.pixel(10 + px(10), y), black);
  // Below the 150 × 106 target nothing is drawn.
  for (int yy = 106; yy < 150; ++yy)
    for (int x = 0; x < 150; ++x) ASSERT_EQ(image.pixel(x, yy), black) << x << "," << yy;
}

TEST(DrawvaultSlide, MissingSlideFails) {
  dvtest::TempDir dir;
  EXPECT_EQ(drawvault("slide " + quote(dir / "none.sld") + " -o " + quote(dir / "o.png")).exitCode, 1);
  EXPECT_EQ(drawvault("slide " + quote(dir / "none.sld")).exitCode, 2);
}

TEST(DrawvaultSlide, WhatIsNotASlideIsRefusedAndNoPictureWritten) {
  dvtest::TempDir dir;
  dvtest::DwgFixture drawing;
  drawing.stamp = "AC1014";
  const std::pair<const char*, std::string> notSlides[] = {
      {"empty.sld", ""},
      {"random.sld", std::string("\x13\x9a\x00\xff random bytes \x01\x02", 21)},
      {"drawing.sld", drawing.build()},
      {"short.sld", std::string(dvtest::SlideBuilder().end().bytes()).substr(0, 20)},
  };
  for (const auto& [name, bytes] : notSlides) {
    const auto file = dir.write(name, bytes);
    const auto png = dir / (std::string(name) + ".png");
    const ToolRun run = drawvault("slide " + quote(file) + " -o " + quote(png));
    EXPECT_EQ(run.exitCode, 1) << name;
    EXPECT_NE(run.output.find("not a slide file"), std::string::npos) << name << ": " << run.output;
    EXPECT_FALSE(std::filesystem::exists(png)) << name;
  }
}

TEST(DrawvaultProbe, SetnameThenProbeAndList) {
  dvtest::TempDir dir;
  dvtest::DwgFixture f;
  f.stamp = "AC1015";
  f.entries = {{1, dvtest::record({"Pump", "1.5", "2", "3", "note"})}, {2, dvtest::tinyBitmap()}};
  const auto drawing = dir.write("pump.dwg", f.build());
  ASSERT_EQ(drawvault("setname " + quote(drawing) + " 阀门").exitCode, 0);

  const ToolRun probe = drawvault("probe " + quote(drawing));
  EXPECT_EQ(probe.exitCode, 0);
  for (const char* line : {"version: 1015", "release: R2000", "preview bitmap: 2x1", "block name: \"阀门\"",
                           "first number: \"1.5\"", "free text: \"note\""})
    EXPECT_NE(probe.output.find(line), std::string::npos) << line << "\n" << probe.output;

  const ToolRun ls = drawvault("ls " + quote(dir.path()) + " --json");
  ASSERT_EQ(ls.exitCode, 0);
  const QJsonArray items = QJsonDocument::fromJson(QByteArray::fromStdString(ls.output)).array();
  ASSERT_EQ(items.size(), 1);
  const QJsonObject item = items[0].toObject();
  EXPECT_EQ(item["blockName"].toString().toStdString(), "阀门");
  EXPECT_EQ(item["version"].toInt(), 1015);
  EXPECT_EQ(item["release"].toString().toStdString(), "R2000");

  const auto png = dir / "p.png";
  EXPECT_EQ(drawvault("preview " + quote(drawing) + " -o " + quote(png)).exitCode, 0);
  EXPECT_EQ(QImage(QString::fromStdString(png.string())).size(), QSize(2, 1));
  EXPECT_EQ(drawvault("probe " + quote(dir / "none.dwg")).exitCode, 1);
}

// A name written in code page 936 on another system ("阀门" is B7 A7 C3 C5) is not UTF-8.
TEST(DrawvaultList, JsonStaysValidForNamesInAnotherEncodingAndKeepsTheirBytes) {
  dvtest::TempDir dir;
  dvtest::DwgFixture f;
  f.stamp = "AC1014";
  dir.write("\xB7\xA7\xC3\xC5.dwg", f.build());
  dir.write("plain.dwg", f.build());
  const ToolRun ls = drawvault("ls " + quote(dir.path()) + " --json");
  ASSERT_EQ(ls.exitCode, 0);
  QJsonParseError error;
  const QJsonArray items = QJsonDocument::fromJson(QByteArray::fromStdString(ls.output), &error).array();
  ASSERT_EQ(error.error, QJsonParseError::NoError) << ls.output;
  ASSERT_EQ(items.size(), 2);
  int foreign = 0;
  for (const auto& value : items) {
    const QJsonObject item = value.toObject();
    if (item["fileName"].toString() == "plain.dwg") {
      EXPECT_FALSE(item.contains("fileNameBytes"));
      continue;
    }
    ++foreign;
    EXPECT_EQ(item["fileName"].toString(), QString::fromUtf8("\uFFFD\uFFFD\uFFFD\uFFFD.dwg"));
    EXPECT_EQ(item["fileNameBytes"].toString(), "b7a7c3c52e647767");
  }
  EXPECT_EQ(foreign, 1);
}

// Columns are counted on the terminal: a Chinese character takes two, and a name wider than
// the block column is cut with a mark, never silently.
TEST(DrawvaultList, ColumnsStayAlignedWithChineseNamesAndLongNamesShowTheirCut) {
  dvtest::TempDir dir;
  const std::string longName(45, 'W');
  const struct {
    const char* file;
    std::string block;  // as the record holds it: code page 936
  } drawings[] = {{"a.dwg", "Pump"}, {"b.dwg", "\xB7\xA7\xC3\xC5"}, {"c.dwg", longName}};
  for (const auto& d : drawings) {
    dvtest::DwgFixture f;
    f.stamp = "AC1015";
    f.entries = {{1, dvtest::record({d.block})}};
    dir.write(d.file, f.build());
  }
  const ToolRun ls = drawvault("ls " + quote(dir.path()));
  ASSERT_EQ(ls.exitCode, 0) << ls.output;
  // Where "1015" starts on each row, in terminal columns.
  std::vector<std::size_t> versionColumn;
  std::istringstream lines(ls.output);
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find(" 1015 ");
    if (at == std::string::npos) continue;
    const QString before = QString::fromUtf8(line.substr(0, at + 1));
    std::size_t columns = 0;
    for (QChar c : before) columns += c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF ? 2 : 1;
    versionColumn.push_back(columns);
    if (line.find("W") != std::string::npos) {
      EXPECT_NE(line.find(std::string(39, 'W') + "\u2026"), std::string::npos) << line;
      EXPECT_EQ(line.find(std::string(40, 'W')), std::string::npos) << line;
    }
  }
  ASSERT_EQ(versionColumn.size(), 3u) << ls.output;
  EXPECT_EQ(versionColumn[0], versionColumn[1]) << ls.output;
  EXPECT_EQ(versionColumn[0], versionColumn[2]) << ls.output;
  EXPECT_NE(ls.output.find("阀门"), std::string::npos) << ls.output;
}

// A disk that fills while thumbnails are written (here a file-size limit) must leave no
// empty or cut picture under a real name, and no temporary file either.
TEST(DrawvaultThumbs, AWriteThatFailsLeavesNoPictureBehind) {
  dvtest::TempDir dir;
  dvtest::DwgFixture f;
  f.stamp = "AC1014";
  f.entries = {{2, dvtest::tinyBitmap()}};
  std::filesystem::create_directories(dir / "lib");
  for (const char* name : {"a.dwg", "b.dwg"}) dir.write(std::string("lib/") + name, f.build());
  const auto out = dir / "out";
  // 1 KiB at most per file: a 180 x 150 thumbnail does not fit. SIGXFSZ is ignored so that
  // the write fails with EFBIG instead of ending the process.
  const ToolRun run = drawvault("thumbs " + quote(dir / "lib") + " -o " + quote(out) + " --size 180x150");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string limited = "sh -c \"trap '' XFSZ; ulimit -f 2; QT_QPA_PLATFORM=offscreen '" +
                              std::string(DV_BIN_DIR) + "/drawvault' thumbs " + quote(dir / "lib") + " -o " +
                              quote(dir / "full") + " --size 180x150\" 2>&1";
  EXPECT_NE(std::system(limited.c_str()), 0);
  ASSERT_TRUE(std::filesystem::is_directory(dir / "full"));
  for (const auto& entry : std::filesystem::directory_iterator(dir / "full"))
    ADD_FAILURE() << "left behind: " << entry.path().filename() << " (" << entry.file_size() << " bytes)";
  // The same run without the limit writes whole pictures.
  for (const char* name : {"a.bmp", "b.bmp"})
    EXPECT_EQ(QImage(QString::fromStdString((out / name).string())).size(), QSize(180, 150)) << name;
}

}  // namespace
