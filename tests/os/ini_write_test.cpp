// Writing and removing INI keys: other lines keep their bytes, the file is replaced
// atomically, and a failed write leaves it as it was.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "os/ini_file.h"
#include "temp_folder.h"

namespace {

using namespace std::string_literals;

// Each test gets a fresh folder and one INI path inside it. given() writes raw bytes and onDisk()
// reads raw bytes, so tests control and compare line ends, spaces and encoding exactly.
class IniWrite : public ::testing::Test {
 protected:
  std::filesystem::path ini() const { return folder_ / "Vello.ini"; }
  void given(std::string_view bytes) { ostest::writeBytes(ini(), bytes); }
  std::string onDisk() const { return ostest::readBytes(ini()); }
  ostest::TempFolder folder_;
};

TEST_F(IniWrite, ReplacingAKeyKeepsEveryOtherByte) {
  // The header has spaces around it and the key is lower case, with spaces around '=' and a
  // trailing comment. A second, differently spelled Options line follows. Together they show that
  // section and key are matched without case and without that padding.
  given("; settings\r\n  [General]  \r\n  options = 0x1 ; old\r\nOptions=second\r\n\r\n[Image]\r\nSize=1\r\n");
  os::IniFile file(ini());
  // "GENERAL" finds "[General]" because sections match without case. Only the name's spelling
  // survives the rewrite: the leading spaces, the spaces around '=' and the "; old" comment are
  // dropped.
  ASSERT_TRUE(file.write("GENERAL", "Options", "0x00001116"));
  // The first matching key is replaced; its spelling in the file is kept.
  EXPECT_EQ(onDisk(),
            "; settings\r\n  [General]  \r\noptions=0x00001116\r\nOptions=second\r\n\r\n[Image]\r\nSize=1\r\n");
  // value() on the same object returns the new text, so the object reads what it has just written.
  EXPECT_EQ(file.value("General", "Options"), "0x00001116");
}

TEST_F(IniWrite, NewKeyGoesAfterTheSectionsLastEntry) {
  given("[General]\r\nOptions=1\r\n\r\n[Image]\r\nSize=1\r\n");
  os::IniFile file(ini());
  ASSERT_TRUE(file.write("General", "Ratio", "0.4"));
  // Ratio goes straight after Options=1, ahead of the blank line, so the blank line still
  // separates [Image] from the section before it.
  EXPECT_EQ(onDisk(), "[General]\r\nOptions=1\r\nRatio=0.4\r\n\r\n[Image]\r\nSize=1\r\n");
}

TEST_F(IniWrite, MissingSectionIsAppended) {
  given("[General]\r\nOptions=1\r\n");
  os::IniFile file(ini());
  ASSERT_TRUE(file.write("Image", "Size", "0x009600b4"));
  // The file already ended in CRLF, so only a blank line is added before the new section header.
  EXPECT_EQ(onDisk(), "[General]\r\nOptions=1\r\n\r\n[Image]\r\nSize=0x009600b4\r\n");
}

TEST_F(IniWrite, MissingFileIsCreatedWithCrLfLineEnds) {
  os::IniFile file(ini());
  ASSERT_TRUE(file.write("General", "Options", "0x00001116"));
  // With no file to copy a line-end style from, CRLF is used.
  EXPECT_EQ(onDisk(), "[General]\r\nOptions=0x00001116\r\n");
}

TEST_F(IniWrite, FileWithLineFeedsKeepsThem) {
  // The line-end style comes from the file. The last line lacks an end, so the write first gives
  // it one, in LF like the rest, before the new key.
  given("[General]\nOptions=1");  // no line end after the last line
  os::IniFile file(ini());
  ASSERT_TRUE(file.write("General", "Ratio", "0.4"));
  EXPECT_EQ(onDisk(), "[General]\nOptions=1\nRatio=0.4\n");
  ASSERT_TRUE(file.write("BlockBar", "ShowAnony", "1"));
  // A section appended to an LF file also uses LF, including the blank line before it.
  EXPECT_EQ(onDisk(), "[General]\nOptions=1\nRatio=0.4\n\n[BlockBar]\nShowAnony=1\n");
}

TEST_F(IniWrite, ChineseIsStoredAsCp936Bytes) {
  os::IniFile file(ini());
  // Values are passed as UTF-8 and stored as code page 936 bytes. value() converts them back, as
  // the Path0 check shows.
  ASSERT_TRUE(file.write("ShortCut", "Alias0", "图块"));
  ASSERT_TRUE(file.write("ShortCut", "Path0", "D:\\图块库\\"));
  EXPECT_EQ(onDisk(), "[ShortCut]\r\nAlias0=\xCD\xBC\xBF\xE9\r\nPath0=D:\\\xCD\xBC\xBF\xE9\xBF\xE2\\\r\n");
  EXPECT_EQ(file.value("ShortCut", "Path0"), "D:\\图块库\\");
  // A character code page 936 lacks is written as '?', as the platform does.
  ASSERT_TRUE(file.write("ShortCut", "Alias1", "a\U0001F600"));
  EXPECT_EQ(file.value("ShortCut", "Alias1"), "a?");
}

TEST_F(IniWrite, TextThatWouldPlantLinesIsRefused) {
  given("[General]\r\nOptions=1\r\n");
  os::IniFile file(ini());
  struct Case {
    std::string section, key, value;
  };
  // Every case is refused because it would add lines, produce a name that reads back as a comment,
  // section or key=value split, be empty, or not fit code page 936. The "s" suffix keeps the
  // embedded NUL; without it the value would be just "a".
  const Case cases[] = {
      {"General", "LastPath", "C:\\a\r\n[General]\r\nOptions=0"},
      {"General", "LastPath", "a\nb"},
      {"General", "LastPath", "a\0b"s},
      {"General", "", "1"},
      {"General", "a=b", "1"},
      {"General", ";k", "1"},
      {"General", "[k]", "1"},
      {"", "k", "1"},
      {"a]b", "k", "1"},
      {"Gen\neral", "k", "1"},
      {"General", "\U0001F600", "1"},  // a name code page 936 cannot hold
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(file.write(c.section, c.key, c.value)) << c.section << "/" << c.key << "/" << c.value;
  }
  // None of the refused writes touched the file, not even partly.
  EXPECT_EQ(onDisk(), "[General]\r\nOptions=1\r\n");
}

TEST_F(IniWrite, RemoveDeletesOnlyTheKeysLine) {
  given("[General]\r\nOptions=1\r\nRatio=0.4\r\n[Image]\r\nRatio=2\r\n");
  os::IniFile file(ini());
  // Section and key match without case. Only [General]'s Ratio line goes, and [Image] keeps its
  // own Ratio.
  ASSERT_TRUE(file.remove("general", "ratio"));
  EXPECT_EQ(onDisk(), "[General]\r\nOptions=1\r\n[Image]\r\nRatio=2\r\n");
  // Removing a key or section that is absent counts as success and leaves the bytes as they were.
  EXPECT_TRUE(file.remove("General", "Missing"));
  EXPECT_TRUE(file.remove("Missing", "Ratio"));
  EXPECT_EQ(onDisk(), "[General]\r\nOptions=1\r\n[Image]\r\nRatio=2\r\n");
  // Removing from a file that does not exist succeeds without creating the file.
  EXPECT_TRUE(os::IniFile(folder_ / "none.ini").remove("General", "Options"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "none.ini"));
}

TEST_F(IniWrite, FileThatIsADirectoryIsNotReplaced) {
  std::filesystem::create_directory(ini());
  os::IniFile file(ini());
  // Both calls fail rather than replace the directory, and no "~kbx" temporary is left behind.
  EXPECT_FALSE(file.write("General", "Options", "1"));
  EXPECT_FALSE(file.remove("General", "Options"));
  EXPECT_TRUE(std::filesystem::is_directory(ini()));
  EXPECT_EQ(ostest::countTempFiles(folder_.path()), 0);
}

TEST_F(IniWrite, FolderThatIsAFileFailsCleanly) {
  ostest::writeBytes(folder_ / "notafolder", "x");
  os::IniFile file(folder_ / "notafolder" / "Vello.ini");
  // The parent path is a regular file, so the write fails and that file's byte is untouched.
  EXPECT_FALSE(file.write("General", "Options", "1"));
  EXPECT_EQ(ostest::readBytes(folder_ / "notafolder"), "x");
}

// The file-size limit makes writing the temporary file fail part-way, after it was created:
// the INI file must keep its old content and the partial temporary file must go.
TEST_F(IniWrite, FailedWriteLeavesTheFileAsItWasAndNoTemporaryFile) {
  // The original is over 8192 bytes, so any rewrite of it must pass the 4096-byte limit set below.
  const std::string original = "[General]\r\nOptions=1\r\n;" + std::string(8192, 'x') + "\r\n";
  given(original);
  os::IniFile file(ini());

  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Exceeding RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. With the signal
  // ignored, the over-limit write returns an error instead, which lets the test see write() fail.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(sigaction(SIGXFSZ, &ignore, &previous), 0);
  struct rlimit small = saved;
  // Only the soft limit is lowered, and a process may raise it back to the saved hard limit.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool written = file.write("General", "Options", "2");
  // The limit and handler are restored right after the call and before any assertion, so a failing
  // check cannot leave later tests limited.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_FALSE(written);
  EXPECT_EQ(onDisk(), original);
  EXPECT_EQ(ostest::countTempFiles(folder_.path()), 0);
}

// The temporary file must be made beside the INI file, not in the current folder: here the
// current folder no longer exists, so nothing can be created in it.
TEST_F(IniWrite, TemporaryFileIsMadeBesideTheIniFile) {
  const auto savedCwd = std::filesystem::current_path();
  const auto gone = folder_ / "gone";
  std::filesystem::create_directory(gone);
  // The working folder is removed while still current, so creating anything by a relative name
  // fails.
  std::filesystem::current_path(gone);
  std::filesystem::remove(gone);
  os::IniFile file(ini());
  const bool written = file.write("General", "Options", "1");
  // emptySection on a missing section appends a bare "[ShortCut]" header. Unlike the appends done
  // by write(), no blank line goes before it.
  const bool emptied = file.emptySection("ShortCut");
  // The working folder is restored before the checks, so a failed expectation does not leave later
  // tests in a deleted folder.
  std::filesystem::current_path(savedCwd);

  EXPECT_TRUE(written);
  EXPECT_TRUE(emptied);
  EXPECT_EQ(onDisk(), "[General]\r\nOptions=1\r\n[ShortCut]\r\n");
  EXPECT_EQ(ostest::countTempFiles(folder_.path()), 0);
}

TEST_F(IniWrite, ReplacedFileKeepsItsPermissions) {
  given("[General]\r\n");
  ASSERT_EQ(chmod(ini().c_str(), 0640), 0);
  os::IniFile file(ini());
  ASSERT_TRUE(file.write("General", "Options", "1"));
  struct stat info {};
  ASSERT_EQ(stat(ini().c_str(), &info), 0);
  // The 07777 mask keeps the permission, setuid, setgid and sticky bits and drops the file-type
  // bits of st_mode.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

TEST_F(IniWrite, WritingThroughASymbolicLinkReplacesItsTarget) {
  std::filesystem::create_directory(folder_ / "real");
  ostest::writeBytes(folder_ / "real" / "Vello.ini", "[General]\r\n");
  std::filesystem::create_symlink(folder_ / "real" / "Vello.ini", ini());
  os::IniFile file(ini());
  ASSERT_TRUE(file.write("General", "Options", "1"));
  // The link itself stays a link; the new content lands in its target.
  EXPECT_TRUE(std::filesystem::is_symlink(ini()));
  EXPECT_EQ(ostest::readBytes(folder_ / "real" / "Vello.ini"), "[General]\r\nOptions=1\r\n");
}

}  // namespace
