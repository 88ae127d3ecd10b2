/*
 * Exercises DrawingFileReader on drawings built by DwgFixture. Each drawing is either written to a
 * temporary directory and opened by path, or handed over as bytes through openMemory. Each test
 * opens a drawing first and then queries the version, the preview answer, the header record or the
 * preview bitmap, so those queries act on the drawing opened last. Messages go to a
 * ScriptedPrompter, whose records show which cases prompt the user. Writes are checked by
 * comparing the file's bytes before and after, so a test sees both the new entry and that nothing
 * else moved.
 */
#include "drawing/drawing_file_reader.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "drawing/dib_decoder.h"
#include "dwg_fixture.h"
#include "os/scripted_prompter.h"
#include "support/temp_dir.h"

namespace {

using dvtest::DwgFixture;
using dvtest::FixtureEntry;

// The file is read in binary mode, so byte comparisons see NULs exactly as stored.
std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Only the stamp and the entries are set; the directory offset and the trailer keep the fixture's
// defaults.
DwgFixture drawingWith(std::string stamp, std::vector<FixtureEntry> entries) {
  DwgFixture f;
  f.stamp = std::move(stamp);
  f.entries = std::move(entries);
  return f;
}

// Twenty-two header bytes come ahead of the payload, and the metafile tests expect only what
// follows them, "METAFILE-BITS", to be handed out.
const std::string kMetafile = std::string(22, 'h') + "METAFILE-BITS";

class ReaderTest : public ::testing::Test {
 protected:
  os::ScriptedPrompter prompter;
  dvtest::TempDir dir;
  // Every message the reader shows lands in prompter.records(). Members are initialised in
  // declaration order, so the prompter exists before the reader takes it.
  dwg::DrawingFileReader reader{dwg::DrawingMessages(prompter)};
};

// Stamp AC1012 opens as version 1012. Although the fixture carries both a record and a bitmap, the
// reader reports neither and shows no message.
TEST_F(ReaderTest, R13HasNoPreviewNoHeaderDataAndShowsNoMessage) {
  const auto path = dir.write("r13.dwg", drawingWith("AC1012", {{1, dvtest::record({"Pump"})}, {2, dvtest::tinyBitmap()}}).build());
  ASSERT_EQ(reader.open(path), 1012);
  EXPECT_EQ(reader.previewStatus(), dwg::PreviewStatus::Absent);
  EXPECT_FALSE(reader.hasPreview());
  EXPECT_TRUE(reader.readHeaderData().empty());
  EXPECT_TRUE(reader.previewBitmap().isNull());
  EXPECT_TRUE(prompter.records().empty());
}

// AC1013 is the lowest stamp here whose directory is read. The record comes back, and the 2×1
// bitmap decodes through its colour table to red then blue, yet hasPreview still answers false.
TEST_F(ReaderTest, Version1013GivesBitmapAndHeaderDataButNoPreviewAnswer) {
  const auto path = dir.write("r14a.dwg", drawingWith("AC1013", {{1, dvtest::record({"Pump"})}, {2, dvtest::tinyBitmap()}}).build());
  ASSERT_EQ(reader.open(path), 1013);
  EXPECT_FALSE(reader.hasPreview());
  EXPECT_EQ(reader.readHeaderData(), dvtest::record({"Pump"}));
  const QImage image = reader.previewBitmap();
  ASSERT_EQ(image.size(), QSize(2, 1));
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 255));
  EXPECT_TRUE(prompter.records().empty());
}

// A stamp past the supported range and a string that is no stamp at all raise the same information
// message. The reader is reused across the loop, so a failed open does not silence the next one.
TEST_F(ReaderTest, UnknownOrTooNewDrawingShowsMessage61218) {
  for (const std::string stamp : {"AC1021", "XXXXXX"}) {
    SCOPED_TRACE(stamp);
    const std::string bytes = drawingWith(stamp, {{2, dvtest::tinyBitmap()}}).build();
    reader.openMemory(bytes);
    EXPECT_FALSE(reader.hasPreview());
  }
  // There is one record per open: two stamps give two messages.
  ASSERT_EQ(prompter.records().size(), 2u);
  for (const auto& r : prompter.records()) {
    EXPECT_EQ(r.stringId, 61218);
    EXPECT_EQ(r.text, "未知图块文件或者其版本高于 R2004。");
    EXPECT_EQ(r.title, "Drawvault");
    EXPECT_EQ(r.icon, os::Icon::Information);
  }
}

// hasPreview is true only with an entry of code 2 (bitmap) or code 3 (metafile). A record alone,
// an unknown code or an empty directory answers false, and none of them prompts.
TEST_F(ReaderTest, PreviewAnswerNeedsBitmapOrMetafileEntry) {
  struct Case {
    std::vector<FixtureEntry> entries;
    bool expected;
  };
  const Case cases[] = {
      {{{1, dvtest::record({"A"})}}, false},
      {{{1, dvtest::record({"A"})}, {3, kMetafile}}, true},
      {{{2, dvtest::tinyBitmap()}}, true},
      {{{9, "other"}}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    const std::string bytes = drawingWith("AC1015", c.entries).build();
    reader.openMemory(bytes);
    EXPECT_EQ(reader.hasPreview(), c.expected);
  }
  EXPECT_TRUE(prompter.records().empty());
}

// A metafile listed before the bitmap is picked up on the way to it. The next test shows that the
// walk stops at the bitmap.
TEST_F(ReaderTest, MetafileBeforeBitmapYieldsBoth) {
  const std::string bytes = drawingWith("AC1015", {{3, kMetafile}, {2, dvtest::tinyBitmap()}}).build();
  reader.openMemory(bytes);
  std::string metafile;
  // kMetafile has 35 bytes; skipping its 22-byte header leaves 13, "METAFILE-BITS".
  EXPECT_FALSE(reader.previewBitmap(&metafile).isNull());
  EXPECT_EQ(metafile, "METAFILE-BITS");
}

TEST_F(ReaderTest, BitmapBeforeMetafileStopsTheWalk) {
  const std::string bytes = drawingWith("AC1015", {{2, dvtest::tinyBitmap()}, {3, kMetafile}}).build();
  reader.openMemory(bytes);
  std::string metafile = "untouched";
  EXPECT_FALSE(reader.previewBitmap(&metafile).isNull());
  EXPECT_EQ(metafile, "untouched");
}

// Ten bytes cannot hold the 22-byte header, so the caller's string keeps its value. With no bitmap
// either, the image is null.
TEST_F(ReaderTest, MetafileShorterThanItsPlaceableHeaderIsNotHandedOut) {
  const std::string bytes = drawingWith("AC1015", {{3, std::string(10, 'h')}}).build();
  reader.openMemory(bytes);
  std::string metafile = "untouched";
  EXPECT_TRUE(reader.previewBitmap(&metafile).isNull());
  EXPECT_EQ(metafile, "untouched");
}

// The record entry is 80 bytes and a write keeps that length. Text of 90 characters is cut to its
// first 80, text of 10 is padded with 70 NULs, and empty text leaves 80 NULs.
TEST_F(ReaderTest, HeaderDataWriteKeepsTheEntryLength) {
  const DwgFixture fixture = drawingWith("AC1015", {{1, dvtest::record({"Pump", "1.5", "2", "3", "note"})}});
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::string ninety = std::string(45, 'a') + std::string(45, 'b');
  const Case cases[] = {
      {ninety, ninety.substr(0, 80)},
      {"0123456789", "0123456789" + std::string(70, '\0')},
      {"", std::string(80, '\0')},
  };
  for (const auto& c : cases) {
    // The file is rewritten on each pass, so every case starts from the same record.
    const auto path = dir.write("w.dwg", fixture.build());
    const std::string before = readAll(path);
    ASSERT_EQ(reader.open(path, dwg::OpenMode::ReadWrite), 1015);
    EXPECT_EQ(reader.writeHeaderData(c.text), dwg::HeaderWriteStatus::Written);
    EXPECT_EQ(reader.readHeaderData(), c.expected);
    reader.close();
    const std::string after = readAll(path);
    ASSERT_EQ(after.size(), before.size());
    // Nothing outside the entry changed.
    const std::size_t start = before.find("Pump");
    // "Pump" first occurs at the start of the record data, so the bytes before it and from 80
    // bytes past it are everything outside the entry.
    EXPECT_EQ(after.substr(0, start), before.substr(0, start));
    EXPECT_EQ(after.substr(start + 80), before.substr(start + 80));
  }
}

// With no code-1 entry there is nothing to write into: the status is NoEntry and the file stays
// byte for byte the same.
TEST_F(ReaderTest, HeaderDataWriteWithoutEntryWritesNothing) {
  const auto path = dir.write("none.dwg", drawingWith("AC1015", {{2, dvtest::tinyBitmap()}}).build());
  const std::string before = readAll(path);
  ASSERT_EQ(reader.open(path, dwg::OpenMode::ReadWrite), 1015);
  EXPECT_EQ(reader.writeHeaderData("Valve"), dwg::HeaderWriteStatus::NoEntry);
  reader.close();
  EXPECT_EQ(readAll(path), before);
}

TEST_F(ReaderTest, HeaderDataEntryPastTheEndIsNeitherGrownNorWritten) {
  DwgFixture fixture = drawingWith("AC1015", {{1, dvtest::record({"Pump"})}});
  // The declared size of 100000 runs far past the end of the file.
  fixture.entries[0].sizeOverride = 100000;
  const auto path = dir.write("long.dwg", fixture.build());
  const std::string before = readAll(path);
  ASSERT_EQ(reader.open(path, dwg::OpenMode::ReadWrite), 1015);
  // Reading gives what the file holds; writing would grow the file and is refused.
  EXPECT_EQ(reader.readHeaderData().substr(0, 80), dvtest::record({"Pump"}));
  EXPECT_EQ(reader.writeHeaderData("Valve"), dwg::HeaderWriteStatus::Failed);
  reader.close();
  EXPECT_EQ(readAll(path), before);
}

// Bytes opened from memory have no file to write to, which gives NotSupported. A file opened
// ReadShared has one but cannot take the write, which gives Failed, and its bytes stay unchanged.
TEST_F(ReaderTest, HeaderDataWriteNeedsAWritableFile) {
  const std::string bytes = drawingWith("AC1015", {{1, dvtest::record({"Pump"})}}).build();
  reader.openMemory(bytes);
  EXPECT_EQ(reader.writeHeaderData("Valve"), dwg::HeaderWriteStatus::NotSupported);
  const auto path = dir.write("ro.dwg", bytes);
  ASSERT_EQ(reader.open(path, dwg::OpenMode::ReadShared), 1015);
  EXPECT_EQ(reader.writeHeaderData("Valve"), dwg::HeaderWriteStatus::Failed);
  reader.close();
  EXPECT_EQ(readAll(path), bytes);
}

TEST_F(ReaderTest, HeaderDataWriteCanKeepFileTimes) {
  const auto path = dir.write("t.dwg", drawingWith("AC1015", {{1, dvtest::record({"Pump"})}}).build());
  // utimensat takes the access time first and the modification time second, so the file gets atime
  // 1000000000 and mtime 1100000000. Passing true to writeHeaderData must leave both in place
  // after the write.
  const timespec old[2] = {{1000000000, 0}, {1100000000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
  ASSERT_EQ(reader.open(path, dwg::OpenMode::ReadWrite), 1015);
  ASSERT_EQ(reader.writeHeaderData("Valve", true), dwg::HeaderWriteStatus::Written);
  reader.close();
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1100000000);
  EXPECT_EQ(st.st_atim.tv_sec, 1000000000);
}

// Opening the same bytes by path and from memory must give the same record and image. Stamp AC1018
// reports version 1018 and release name R2004.
TEST_F(ReaderTest, MemoryAndFileReadTheSame) {
  const std::string bytes = drawingWith("AC1018", {{1, dvtest::record({"Pump"})}, {2, dvtest::tinyBitmap()}}).build();
  const auto path = dir.write("same.dwg", bytes);
  ASSERT_EQ(reader.open(path), 1018);
  const std::string fromFile = reader.readHeaderData();
  const QImage imageFromFile = reader.previewBitmap();
  ASSERT_EQ(reader.openMemory(bytes), 1018);
  EXPECT_EQ(reader.readHeaderData(), fromFile);
  EXPECT_EQ(reader.previewBitmap(), imageFromFile);
  EXPECT_EQ(reader.releaseName(), "R2004");
  // After detach the reader reports itself closed, with version 0.
  reader.detach();
  EXPECT_FALSE(reader.isOpen());
  EXPECT_EQ(reader.versionNumber(), 0);
}

// Damaged directories: nothing is read outside the drawing and nothing crashes.
TEST_F(ReaderTest, DamagedDirectoriesReadNothingOutside) {
  struct Case {
    const char* name;
    DwgFixture fixture;
  };
  // Each case damages one field of an otherwise valid AC1015 drawing. The checks only require that
  // the calls return and that nothing handed back is longer than the drawing itself.
  std::vector<Case> cases;
  {
    DwgFixture f = drawingWith("AC1015", {{2, dvtest::tinyBitmap()}});
    // 0xFFFFFFF0 is close to the 32-bit limit, so adding an entry size to it can wrap around.
    f.addressOverride = 0xFFFFFFF0;
    cases.push_back({"image address past the end", f});
  }
  {
    DwgFixture f = drawingWith("AC1015", {{2, dvtest::tinyBitmap()}});
    // The count is stored as one byte, so -3 is written as 253 entries.
    f.countOverride = -3;
    cases.push_back({"negative entry count", f});
  }
  {
    DwgFixture f = drawingWith("AC1015", {{2, dvtest::tinyBitmap()}});
    // 127 entries of 9 bytes need 1143 bytes after the directory head, while the file, with its
    // trailer removed, ends after about 150 bytes.
    f.countOverride = 127;
    f.trailer.clear();
    cases.push_back({"count larger than the entries held", f});
  }
  {
    DwgFixture f = drawingWith("AC1015", {{1, dvtest::record({"A"})}, {2, dvtest::tinyBitmap()}});
    // These sizes, near 4 GiB and 2 GiB, are set against a file of a few hundred bytes.
    f.entries[0].sizeOverride = 0xFFFFFFFF;
    f.entries[1].sizeOverride = 0x7FFFFFFF;
    cases.push_back({"entry sizes larger than the file", f});
  }
  {
    DwgFixture f = drawingWith("AC1015", {{1, dvtest::record({"A"})}, {2, dvtest::tinyBitmap()}, {3, kMetafile}});
    f.entries[0].startOverride = 0xFFFFFFF0;
    f.entries[1].startOverride = 0xFFFFFFF0;
    f.entries[2].startOverride = 0xFFFFFFF0;
    cases.push_back({"entry starts past the end", f});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.fixture.build();
    ASSERT_EQ(reader.openMemory(bytes), 1015);
    std::string metafile;
    // The answer of hasPreview is not checked; the call only has to complete.
    reader.hasPreview();
    EXPECT_LE(reader.readHeaderData().size(), bytes.size());
    reader.previewBitmap(&metafile);
    EXPECT_LE(metafile.size(), bytes.size());
  }
}

// Only a final .dwg, in any letter case, becomes a lowercase .sld on the unchanged stem. Another
// extension, a bare "dwg", an empty path, or .dwg followed by a further extension each give an
// empty string.
TEST(ReaderSlideName, DwgExtensionBecomesSld) {
  const std::pair<const char*, const char*> cases[] = {
      {"/lib/door.dwg", "/lib/door.sld"}, {"/lib/DOOR.DWG", "/lib/DOOR.sld"}, {"a.Dwg", "a.sld"},
      {"/lib/door.dxf", ""}, {"dwg", ""}, {"", ""}, {"/lib/x.dwg.bak", ""}};
  for (const auto& [path, slide] : cases) EXPECT_EQ(dwg::DrawingFileReader::slideName(path), slide) << path;
}

// open returns 0 for anything that is not an openable drawing and keeps the cause in openError:
// ENOENT for a missing file, and some nonzero code for a directory.
TEST(ReaderOpen, DirectoriesAndMissingFilesAreNoDrawings) {
  dvtest::TempDir dir;
  dwg::DrawingFileReader reader(dwg::DrawingMessages::silent());
  EXPECT_EQ(reader.open(dir.path()), 0);
  EXPECT_NE(reader.openError(), 0);
  EXPECT_EQ(reader.open(dir / "missing.dwg"), 0);
  EXPECT_EQ(reader.openError(), ENOENT);
}

}  // namespace
