// Packages made to fill the disk or to write outside the target: entries that share bytes,
// data outside their place, expansion past the ratio, links planted in the target.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "os/scripted_prompter.h"
#include "packages/archive_fixture.h"
#include "packages/import_engine.h"
#include "support/tool_run.h"
#include "packages/zip_builder.h"

namespace fs = std::filesystem;

namespace {

class HostileArchiveTest : public dvtest::ArchiveTest {
 protected:
  fs::path target() const { return dir_ / "target"; }
  bool targetIsEmpty() const { return !fs::exists(target()) || fs::is_empty(target()); }

  os::ScriptedPrompter prompter_;
};

// One deflate stream that every entry claims as its own: each inflates it again.
std::string sharedStreamBomb(int entries) {
  const std::string plain(1 << 20, '\0');
  dvtest::RawEntry first = dvtest::raw("0.dwg", prepareBytes(plain, 9).bytes);
  first.method = 8;
  first.plain = plain;
  std::vector<dvtest::RawEntry> all{first};
  for (int i = 1; i < entries; ++i) {
    dvtest::RawEntry again = first;
    again.name = "0.dwg";  // the same local header, so the same name
    again.declaredOffset = 0;
    again.data.clear();  // nothing of its own in the file
    again.declaredCompressed = static_cast<std::int64_t>(first.data.size());
    all.push_back(again);
  }
  return dvtest::buildZip(all);
}

TEST_F(HostileArchiveTest, EntriesOutsideTheirPlaceAreRefusedBeforeAnythingIsWritten) {
  // Entry a's data are declared 40 bytes longer: they run over b's local header.
  std::string intoNext = dvtest::buildZip({dvtest::raw("a.dwg", "aaaa", 0, 20, 0, "", -1, 44), dvtest::raw("b.dwg", "bbbb")});
  dvtest::RawEntry inDirectory = dvtest::raw("c.dwg", "cccc");
  inDirectory.declaredOffset = 100;  // its header would run into the directory at 114
  struct Case {
    const char* what;
    std::string bytes;
    ZipError code;
  } cases[] = {
      {"every entry on one deflate stream", sharedStreamBomb(50), ZipError::Overlap},
      {"data running over the next header", intoNext, ZipError::Overlap},
      {"a local header inside the directory", dvtest::buildZip({dvtest::raw("a.dwg", std::string(40, 'a')), inDirectory}),
       ZipError::OutsidePlace},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dvtest::writeBytes(zipPath(), c.bytes);
    CMyZipArchive a;
    try {
      a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly);
      ADD_FAILURE() << "opened";
    } catch (const CZipException& e) {
      EXPECT_EQ(e.code(), c.code) << e.what();
    }
    const auto r = pkg::runImportCommand(zipPath(), target(), prompter_);
    EXPECT_FALSE(r.opened);
    EXPECT_TRUE(targetIsEmpty());
  }
}

TEST_F(HostileArchiveTest, ALocalHeaderLongerThanTheDirectorySaysCannotReachPastItsPlace) {
  // The local header of a.dwg carries a 100-byte extra field the directory knows nothing of:
  // its data, read from behind that field, would run into b.dwg.
  std::string bytes = dvtest::buildZip({dvtest::raw("a.dwg", std::string(150, 'a')), dvtest::raw("b.dwg", "b")});
  bytes[28] = 100;
  dvtest::writeBytes(zipPath(), bytes);
  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  try {
    a.OpenFile(0);
    ADD_FAILURE() << "opened";
  } catch (const CZipException& e) {
    EXPECT_EQ(e.code(), ZipError::OutsidePlace);
  }
}

TEST_F(HostileArchiveTest, ImportThatWouldExpandPastTheRatioIsRefusedWithNothingWritten) {
  // 300 MiB of zeros deflate to about 300 KB: past 1000 to 1 and past the floor.
  const std::string zeros(300u << 20, '\0');
  dvtest::RawEntry big = dvtest::raw("zeros.dwg", prepareBytes(zeros, 9).bytes);
  big.method = 8;
  big.plain = zeros;
  dvtest::writeBytes(zipPath(), dvtest::buildZip({dvtest::raw("small.dwg", "x"), big}));
  dvtest::ToolHome home;
  const auto run = home.run("import " + dvtest::quote(zipPath()) + " " + dvtest::quote(target()));
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("would expand to 301 MB, more than 1000 times its size"), std::string::npos) << run.output;
  EXPECT_TRUE(targetIsEmpty());
}

TEST_F(HostileArchiveTest, ImportThatWouldLeaveLessThanTheFreeSpaceReserveIsRefused) {
  // The target is a file system of 1 MiB, mounted for the tool's run alone.
  fs::create_directories(target());
  const std::string mount = "unshare -m sh -c 'mount -t tmpfs -o size=1m tmpfs " + target().string();
  if (std::system((mount + "' >/dev/null 2>&1").c_str()) != 0) GTEST_SKIP() << "no small file system can be mounted here";
  dvtest::writeBytes(zipPath(), dvtest::buildZip({dvtest::raw("a.dwg", "abc")}));
  dvtest::ToolHome home;
  const auto run = home.run("import " + dvtest::quote(zipPath()) + " " + dvtest::quote(target()),
                            mount + " && exec \"$0\" \"$@\"'");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("Not enough free space in '" + target().string() +
                            "': the package needs 65 MB and 1 MB are free. Nothing was imported."),
            std::string::npos)
      << run.output;
}

TEST_F(HostileArchiveTest, DiskFullPartWayNamesTheFileAndLeavesNoHalfWrittenFile) {
  // The target has room to spare, but its folder Full is a file system of 64 KiB: the check
  // before the import passes and the disk fills while an entry is written.
  fs::create_directories(target());
  const std::string mount = "unshare -m sh -c 'mount -t tmpfs -o size=100m tmpfs " + target().string() +
                            " && mkdir " + (target() / "Full").string() + " && mount -t tmpfs -o size=64k tmpfs " +
                            (target() / "Full").string();
  if (std::system((mount + "' >/dev/null 2>&1").c_str()) != 0) GTEST_SKIP() << "no small file system can be mounted here";
  std::string noise(300 * 1024, '\0');
  std::uint32_t x = 12345;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
  dvtest::writeBytes(zipPath(), dvtest::buildZip({dvtest::raw("Full/big.dwg", noise)}));
  dvtest::ToolHome home;
  const fs::path big = target() / "Full" / "big.dwg";
  // The listing of Full is taken inside the same mount namespace, before it goes away.
  const auto run = home.run("import " + dvtest::quote(zipPath()) + " " + dvtest::quote(target()),
                            mount + " && \"$0\" \"$@\"; status=$?; ls -A " + (target() / "Full").string() +
                                "; exit $status'");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("Disk full writing '" + big.string() + "'."), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find(".big.dwg.~"), std::string::npos) << "a half-written file was left: " << run.output;
}

TEST_F(HostileArchiveTest, DeclaredSizesWhoseSumWouldWrapAreRefusedAsExpansion) {
  std::vector<dvtest::RawEntry> entries;
  for (const char* name : {"a.dwg", "b.dwg"}) {
    dvtest::RawEntry e = dvtest::raw(name, "x");
    e.zip64 = true;
    e.declaredSize = INT64_MAX;  // two of them and c.dwg's 2 bytes make 2^64
    entries.push_back(e);
  }
  entries.push_back(dvtest::raw("c.dwg", "x", 0, 20, 0, "", 2));  // brings the sum round past 2^64
  dvtest::writeBytes(zipPath(), dvtest::buildZip(entries));
  const auto r = pkg::importPackage(zipPath(), target(), prompter_);
  EXPECT_TRUE(r.failed);
  ASSERT_FALSE(prompter_.records().empty());
  EXPECT_NE(prompter_.records().back().text.find("超过其自身大小的 1000 倍"), std::string::npos)
      << prompter_.records().back().text;
  EXPECT_TRUE(targetIsEmpty());
}

TEST_F(HostileArchiveTest, ALinkedFolderInTheTargetIsNotFollowed) {
  const fs::path outside = dir_ / "outside";
  fs::create_directories(outside);
  fs::create_directories(target());
  fs::create_directory_symlink(outside, target() / "Pumps");
  dvtest::writeBytes(zipPath(), dvtest::buildZip({dvtest::raw("Pumps/evil.dwg", "evil"), dvtest::raw("ok.dwg", "ok")}));
  dvtest::ToolHome home;
  const auto run = home.run("import " + dvtest::quote(zipPath()) + " " + dvtest::quote(target()));
  EXPECT_NE(run.exitCode, 0);
  EXPECT_NE(run.output.find("Pumps' is a symbolic link"), std::string::npos) << run.output;
  EXPECT_TRUE(fs::is_empty(outside));
  EXPECT_TRUE(fs::is_symlink(target() / "Pumps"));
}

TEST_F(HostileArchiveTest, ALinkInPlaceOfAFileIsReplacedNotWrittenThrough) {
  const fs::path outside = dir_ / "outside.dwg";
  dvtest::writeBytes(outside, "precious");
  fs::create_directories(target());
  fs::create_symlink(outside, target() / "a.dwg");
  dvtest::writeBytes(zipPath(), dvtest::buildZip({dvtest::raw("a.dwg", "from the package")}));
  prompter_.queue(os::ScriptedAnswer::press(os::Answer::Yes));  // overwrite a.dwg
  const auto r = pkg::importPackage(zipPath(), target(), prompter_);
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(dvtest::readBytes(outside), "precious");
  EXPECT_FALSE(fs::is_symlink(target() / "a.dwg"));
  EXPECT_EQ(dvtest::readBytes(target() / "a.dwg"), "from the package");
}

}  // namespace
