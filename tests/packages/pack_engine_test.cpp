// Packing folders and files into packages.
#include "packages/pack_engine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "os/scripted_prompter.h"
#include "packages/archive_fixture.h"
#include "support/unprivileged.h"

namespace {

class PackEngineTest : public dvtest::ArchiveTest {
 protected:
  // Writes `bytes` to lib/<relative> under the test folder and returns the path; no test creates
  // the parent folders first.
  std::filesystem::path file(const std::string& relative, const std::string& bytes = "data") {
    const auto p = dir_ / "lib" / relative;
    dvtest::writeBytes(p, bytes);
    return p;
  }
  std::filesystem::path folder(const std::string& relative) {
    const auto p = dir_ / "lib" / relative;
    std::filesystem::create_directories(p);
    return p;
  }
  // Runs the whole command, packing and the closing message through prompter_; filter 0 keeps
  // every file.
  pkg::PackResult pack(std::vector<std::filesystem::path> paths, int filter = 0, const std::string& password = {}) {
    pkg::PackRequest r;
    r.archive = zipPath();
    r.paths = std::move(paths);
    r.filter = filter;
    r.password = password;
    return pkg::runPackCommand(r, prompter_);
  }
  // Entry names, directories marked with a trailing "\".
  std::vector<std::string> entries() {
    CMyZipArchive a;
    EXPECT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
    std::vector<std::string> names;
    for (int i = 0; i < a.GetCount(); ++i) {
      CZipFileHeader h;
      a.GetFileInfo(h, i);
      names.push_back(h.name + (a.IsFileDirectory(i) ? "\\" : ""));
    }
    return names;
  }
  std::string lastMessage() const {
    // Text of the last prompt shown, or empty when none was shown.
    return prompter_.records().empty() ? std::string() : prompter_.records().back().text;
  }

  os::ScriptedPrompter prompter_;
};

TEST_F(PackEngineTest, FolderIsPackedDepthFirstUnderItsOwnName) {
  file("Pumps/b.dwg");
  file("Pumps/a.dwg");
  file("Pumps/Valves/c.dwg");
  folder("Pumps/Empty");
  const auto result = pack({dir_ / "lib" / "Pumps"});
  // The packed folder gets no entry of its own; names begin with its name. Here a.dwg and b.dwg
  // precede both folder entries although b.dwg was written first, and a folder's entry precedes
  // its contents.
  EXPECT_EQ(entries(), (std::vector<std::string>{"Pumps\\a.dwg", "Pumps\\b.dwg", "Pumps\\Empty\\", "Pumps\\Valves\\",
                                                 "Pumps\\Valves\\c.dwg"}));
  // Only files are counted; the two folder entries are not.
  EXPECT_EQ(result.files, 3);
  EXPECT_EQ(lastMessage(), " 共 3 个文件打包成功。");
  EXPECT_EQ(prompter_.records().back().icon, os::Icon::Information);
}

// The packed folder itself is never an entry, even when empty, but an empty subfolder is.
TEST_F(PackEngineTest, EmptyFolderAndEmptySubFolderPackZeroFiles) {
  folder("Empty");
  EXPECT_EQ(pack({dir_ / "lib" / "Empty"}).files, 0);
  EXPECT_TRUE(entries().empty());
  EXPECT_EQ(lastMessage(), " 共 0 个文件打包成功。");
  folder("Outer/Inner");
  EXPECT_EQ(pack({dir_ / "lib" / "Outer"}).files, 0);
  EXPECT_EQ(entries(), (std::vector<std::string>{"Outer\\Inner\\"}));
}

TEST_F(PackEngineTest, FiltersTakeDrawingsAndTheirSlides) {
  // Filter 1 keeps .dwg in any case; filter 2 also keeps a .sld whose stem matches a kept drawing,
  // so c.sld, with no drawing, is dropped.
  file("F/A.DWG");
  file("F/A.sld");
  file("F/b.dwg");
  file("F/b.bak");
  file("F/c.sld");
  struct Case {
    int filter;
    std::vector<std::string> expected;
  } cases[] = {
      {0, {"F\\A.DWG", "F\\A.sld", "F\\b.bak", "F\\b.dwg", "F\\c.sld"}},
      {1, {"F\\A.DWG", "F\\b.dwg"}},              // capitals pass, ".bak" does not
      {2, {"F\\A.DWG", "F\\A.sld", "F\\b.dwg"}},  // b.dwg has no slide
  };
  for (const auto& c : cases) {
    pack({dir_ / "lib" / "F"}, c.filter);
    EXPECT_EQ(entries(), c.expected) << "filter " << c.filter;
  }
}

TEST_F(PackEngineTest, SelectedFilesGoInWithBareNamesAndTheirSlides) {
  const auto a = file("X/a.dwg");
  file("X/a.sld");
  const auto b = file("Y/b.dwg");
  // 3 = a.dwg, the a.sld found beside it, and b.dwg, which has no slide.
  EXPECT_EQ(pack({a, b}, 2).files, 3);
  EXPECT_EQ(entries(), (std::vector<std::string>{"a.dwg", "a.sld", "b.dwg"}));
}

TEST_F(PackEngineTest, UnreadableSelectedFileStopsWithZeroCount) {
  const auto a = file("a.dwg");
  // The missing second file ends the packing: a.dwg, already written, stays in the package, c.dwg
  // is never added, and the count reported is 0 rather than 1.
  EXPECT_EQ(pack({a, dir_ / "lib" / "missing.dwg", file("c.dwg")}).files, 0);
  EXPECT_EQ(lastMessage(), " 共 0 个文件打包成功。");
  EXPECT_EQ(entries(), (std::vector<std::string>{"a.dwg"}));
}

TEST_F(PackEngineTest, UnreadableFileInAFolderAsksAndNoAbandonsTheFolder) {
  file("F/a.dwg");
  const auto locked = file("F/b.dwg");
  file("F/c.dwg");
  // With no permission bits at all, even the owner cannot read b.dwg.
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  // Root reads every file: the packing runs as an ordinary user, who must reach the folders.
  for (const auto& folder : {dir_.path(), dir_ / "lib", dir_ / "lib" / "F"}) ::chmod(folder.c_str(), 0777);
  dvtest::runUnprivileged([&] {
    // Yes carries on past b.dwg and packs a and c; No, on the second run, abandons the rest of the
    // folder after a.
    prompter_.queue(os::ScriptedAnswer::press(os::Answer::Yes));
    EXPECT_EQ(pack({dir_ / "lib" / "F"}).files, 2);
    ASSERT_FALSE(prompter_.records().empty());
    // The unreadable file raises a Yes/No question rather than a plain message.
    EXPECT_EQ(prompter_.records()[0].buttons, os::Buttons::YesNo);
    prompter_.queue(os::ScriptedAnswer::press(os::Answer::No));
    EXPECT_EQ(pack({dir_ / "lib" / "F"}).files, 1);
    EXPECT_EQ(entries(), (std::vector<std::string>{"F\\a.dwg"}));
  });
}

TEST_F(PackEngineTest, PackageWrittenInsideThePackedFolderDoesNotPackItself) {
  file("F/a.dwg");
  pkg::PackRequest r;
  // The package lives inside the folder being packed; both runs count only a.dwg, so self.zip is
  // skipped whether or not it already exists when the folder is read.
  r.archive = dir_ / "lib" / "F" / "self.zip";
  r.paths = {dir_ / "lib" / "F"};
  EXPECT_EQ(pkg::packFiles(r, prompter_).files, 1);
  EXPECT_EQ(pkg::packFiles(r, prompter_).files, 1) << "the old package is not packed either";
}

TEST_F(PackEngineTest, ParallelPackingWritesTheSameBytesAsSerial) {
  // Sizes differ per file (20000 + 977·i bytes, so d39 has 58103); with Sub/x.dwg that makes 41
  // files.
  for (int i = 0; i < 40; ++i) file("F/d" + std::to_string(i) + ".dwg", dvtest::sampleData(20000 + 977 * i, i));
  folder("F/Sub");
  file("F/Sub/x.dwg", dvtest::sampleData(70000, 99));
  std::string serial;
  // The one-thread run sets the reference bytes; two and three threads must give identical
  // archives, so neither entry order nor compressed data may depend on thread timing.
  for (int threads : {1, 2, 3}) {
    pkg::PackRequest r;
    r.archive = zipPath();
    r.paths = {dir_ / "lib" / "F"};
    r.threads = threads;
    r.comment = "c";
    ASSERT_EQ(pkg::packFiles(r, prompter_).files, 41);
    if (threads == 1) serial = dvtest::readBytes(zipPath());
    else EXPECT_EQ(dvtest::readBytes(zipPath()), serial) << threads << " threads";
  }
}

TEST_F(PackEngineTest, PasswordEncryptsEveryFileEntry) {
  file("F/a.dwg", dvtest::sampleData(1000));
  folder("F/Sub");
  pack({dir_ / "lib" / "F"}, 0, "pw");
  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  CZipFileHeader h;
  a.GetFileInfo(h, 0);
  // 0x9: the file entry is encrypted and uses a data descriptor, as in the archive tests.
  EXPECT_EQ(h.flags, 0x9);
  a.GetFileInfo(h, 1);
  EXPECT_FALSE(h.isEncrypted()) << "a folder carries nothing to protect";
  a.SetPassword("pw");
  EXPECT_EQ(dvtest::readEntry(a, 0), dvtest::sampleData(1000));
}

}  // namespace
