// Archives beyond the classic limits: more than 65,535 entries, sizes and offsets in the
// ZIP64 field, written by us and by the tools of a Linux desktop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "os/scripted_prompter.h"
#include "packages/archive_fixture.h"
#include "packages/import_engine.h"
#include "support/tool_run.h"
#include "packages/zip_builder.h"

namespace fs = std::filesystem;

namespace {

// This is above 65,535, the most that the 16-bit count of a classic end record holds, so these
// archives need the ZIP64 end record.
constexpr int kManyEntries = 70000;

// `command -v` exits with 0 only when the shell finds the tool.
bool have(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }
// Returns the shell's exit status, with all output discarded.
int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// What Info-ZIP, 7-Zip and Python say of an archive that should hold `count` entries; each
// missing tool is left out.
void expectOtherToolsAccept(const fs::path& archive, int count) {
  if (have("unzip")) {
    EXPECT_EQ(run("unzip -tq " + dvtest::quote(archive)), 0) << "unzip -t";
  }
  if (have("7z")) {
    EXPECT_EQ(run("7z t " + dvtest::quote(archive)), 0) << "7z t";
  }
  // testzip answers None when every entry's CRC checks out, and infolist must hold exactly `count`
  // entries. The script is wrapped in single quotes, so it must not contain any itself.
  if (have("python3")) {
    const std::string script = "import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                               "assert z.testzip() is None; assert len(z.infolist()) == int(sys.argv[2])";
    EXPECT_EQ(run("python3 -c '" + script + "' " + dvtest::quote(archive) + " " + std::to_string(count)), 0)
        << "python zipfile";
  }
}

class Zip64Test : public dvtest::ArchiveTest {};

TEST_F(Zip64Test, MoreThan65535EntriesAreWrittenAndReadBackInFull) {
  {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipCreate));
    // One prepared one-byte buffer is reused for all 70000 entries.
    const PreparedData one = prepareBytes("x", 0);
    for (int i = 0; i < kManyEntries; ++i) {
      CZipFileHeader h;
      h.name = "d\\" + std::to_string(i);
      ASSERT_TRUE(a.AddPreparedFile(h, one, 0)) << i;
    }
    ASSERT_TRUE(a.Close());
  }
  CMyZipArchive back;
  ASSERT_TRUE(back.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  // The last entry's index, name and data lie beyond what a 16-bit count reaches.
  ASSERT_EQ(back.GetCount(), kManyEntries);
  EXPECT_EQ(back.header(kManyEntries - 1)->name, "d\\" + std::to_string(kManyEntries - 1));
  EXPECT_EQ(dvtest::readEntry(back, kManyEntries - 1), "x");
  back.Close();
  expectOtherToolsAccept(zipPath(), kManyEntries);
}

TEST_F(Zip64Test, SizesAndOffsetsComeFromTheZip64Field) {
  const std::string plain = dvtest::sampleData(30000);
  dvtest::RawEntry stored = dvtest::raw("a.txt", "stored bytes");
  stored.zip64 = true;
  // With level 6, prepareBytes yields the raw deflate stream used as the entry's data. buildZip
  // then declares the CRC and uncompressed size of `plain`.
  dvtest::RawEntry deflated = dvtest::raw("b.dwg", prepareBytes(plain, 6).bytes);
  deflated.method = 8;
  deflated.plain = plain;
  deflated.zip64 = true;
  // The classic end record gets 0xFFFF counts and a 0xFFFFFFFF size and offset, so the reader must
  // follow the ZIP64 locator.
  dvtest::writeBytes(zipPath(), dvtest::buildZip({stored, deflated}, "", -1, true));
  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  ASSERT_EQ(a.GetCount(), 2);
  // Both 32-bit fields are saturated, so these values can only come from the ZIP64 extra field.
  EXPECT_EQ(a.header(1)->uncompressedSize, plain.size());
  EXPECT_GT(a.header(1)->localHeaderOffset, 0u);
  EXPECT_EQ(dvtest::readEntry(a, 0), "stored bytes");
  EXPECT_EQ(dvtest::readEntry(a, 1), plain);
  a.Close();
  expectOtherToolsAccept(zipPath(), 2);
}

TEST_F(Zip64Test, Zip64RecordsThatDoNotFitAreRefusedAtOpen) {
  dvtest::RawEntry lying = dvtest::raw("a", "data");
  lying.zip64 = true;
  std::string noField = dvtest::buildZip({lying}, "", -1, true);
  // Renames the ZIP64 field, so the saturated sizes have no 64-bit values.
  noField[noField.find("PK\x01\x02") + 46 + 1] = 0x7F;
  std::string endBeyondLocator = dvtest::buildZip({dvtest::raw("a", "data")}, "", -1, true);
  const auto locator = endBeyondLocator.find("PK\x06\x07");
  // The offset follows the locator's 4-byte signature and 4-byte disk number. The end record
  // starts at 35 + 47 = 82 and is 56 bytes long, so the locator sits at 138. Raising the low byte
  // from 0x52 to 0x7F gives 127, and a record read from there runs past 138.
  endBeyondLocator[locator + 8] = 0x7F;  // the ZIP64 end record's offset
  // The ZIP64 end record counts 0x7FFFFFFFFFFF entries, while the directory holds one.
  std::string hugeCount = dvtest::buildZip({dvtest::raw("a", "data")}, "", 0x7FFFFFFFFFFFll, true);
  for (const auto& [what, bytes] : {std::pair<const char*, std::string>{"saturated size without its field", noField},
                                    {"ZIP64 end record beyond its locator", endBeyondLocator},
                                    {"count beyond the directory", hugeCount}}) {
    dvtest::writeBytes(zipPath(), bytes);
    CMyZipArchive a;
    // Each kind of damage must throw from Open itself, before any entry is read.
    EXPECT_THROW(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly), CZipException) << what;
  }
}

TEST_F(Zip64Test, WeImportAPythonArchiveOfMoreThan65535Entries) {
  if (!have("python3")) GTEST_SKIP() << "python3 missing";
  // One entry forced to ZIP64 holds 'forced' × 1000 = 6000 bytes. The other count − 1 entries are
  // empty and spread over lib00 to lib19, making count entries in all.
  const std::string script =
      "import sys, zipfile\n"
      "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
      "    with z.open('big/forced.txt', 'w', force_zip64=True) as f: f.write(b'forced' * 1000)\n"
      "    for i in range(int(sys.argv[2]) - 1): z.writestr('lib%02d/%d.dwg' % (i % 20, i), '')\n";
  dvtest::writeBytes(dir_ / "write.py", script);
  ASSERT_EQ(run("python3 " + dvtest::quote(dir_ / "write.py") + " " + dvtest::quote(zipPath()) + " " +
                std::to_string(kManyEntries)), 0);
  // The engine runs in-process with a prompter that has no answers scripted.
  os::ScriptedPrompter prompter;
  const auto r = pkg::importPackage(zipPath(), dir_ / "out", prompter);
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(r.files, kManyEntries);
  EXPECT_EQ(dvtest::readBytes(dir_ / "out" / "big" / "forced.txt").size(), 6000u);
  // The last loop index is 69998, which gives lib18/69998.dwg. std::to_string does not zero-pad,
  // which still matches '%02d' because 18 already has two digits.
  const int last = kManyEntries - 2;
  EXPECT_TRUE(fs::exists(dir_ / "out" / ("lib" + std::to_string(last % 20)) / (std::to_string(last) + ".dwg")));
}

TEST_F(Zip64Test, ToolPacksAndImportsAFolderOfMoreThan65535Files) {
  const fs::path source = dir_ / "many";
  // The files are spread over g0 to g49 by i % 50, each holding its index as text. The first 50
  // rounds create the folders.
  for (int i = 0; i < kManyEntries; ++i) {
    const fs::path folder = source / ("g" + std::to_string(i % 50));
    if (i < 50) fs::create_directories(folder);
    std::ofstream(folder / (std::to_string(i) + ".dwg")) << i;
  }
  dvtest::ToolHome home;
  const fs::path archive = dir_ / "many.zip";
  const auto pack = home.run("pack " + dvtest::quote(archive) + " " + dvtest::quote(source));
  ASSERT_EQ(pack.exitCode, 0) << pack.output;
  EXPECT_NE(pack.output.find(std::to_string(kManyEntries) + " files"), std::string::npos) << pack.output;
  {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(archive, CMyZipArchive::zipOpenReadOnly));
    // The package also holds an entry for each folder, so the count is only compared as greater.
    // The exact count is what the other tools get.
    EXPECT_GT(a.GetCount(), kManyEntries);  // the files and their folders
    expectOtherToolsAccept(archive, a.GetCount());
  }
  const auto import = home.run("import " + dvtest::quote(archive) + " " + dvtest::quote(dir_ / "out"));
  EXPECT_EQ(import.exitCode, 0) << import.output;
  EXPECT_NE(import.output.find(std::to_string(kManyEntries) + " files imported"), std::string::npos) << import.output;
  // 69999 % 50 = 49, and the import keeps the source folder's name "many" at the top.
  EXPECT_EQ(dvtest::readBytes(dir_ / "out" / "many" / "g49" / "69999.dwg"), "69999");
}

TEST_F(Zip64Test, AFileOf4GiBIsRefusedBeforeAnythingIsWritten) {
  const fs::path source = dir_ / "src";
  dvtest::writeBytes(source / "a.dwg", "small");
  std::ofstream(source / "huge.dwg").close();
  // 0x100000000 is 4,294,967,296 bytes, one more than a 32-bit size field holds.
  fs::resize_file(source / "huge.dwg", 0x100000000ull);  // sparse: nothing is really written
  dvtest::ToolHome home;
  const fs::path archive = dir_ / "out.zip";
  const auto run = home.run("pack " + dvtest::quote(archive) + " " + dvtest::quote(source));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("huge.dwg' is 4 GiB or larger: a package holds smaller files only."), std::string::npos)
      << run.output;
  // The refusal comes before the archive is created, even though a.dwg alone would fit.
  EXPECT_FALSE(fs::exists(archive));
}

}  // namespace
