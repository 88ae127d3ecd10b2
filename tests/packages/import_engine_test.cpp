// Importing packages into a library folder.
#include "packages/import_engine.h"

#include <gtest/gtest.h>

#include "os/scripted_prompter.h"
#include "packages/archive_fixture.h"
#include "packages/package_password.h"
#include "packages/zip_builder.h"

namespace {

using dvtest::RawEntry;

class ImportEngineTest : public dvtest::ArchiveTest {
 protected:
  // The shared password is kept between entries. Clearing it here stops a password from one test
  // from answering a prompt in the next.
  void SetUp() override { pkg::sharedPassword().clear(); }
  // The target is two levels below dir_, so dir_/lib is the folder that names escaping the target
  // would reach.
  std::filesystem::path target() const { return dir_ / "lib" / "Target"; }

  // name -> data ("<dir>" for a directory entry); per-entry passwords when given.
  void makePackage(const std::vector<std::pair<std::string, std::string>>& files,
                   const std::vector<std::string>& passwords = {}) {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipCreate));
    for (std::size_t i = 0; i < files.size(); ++i) {
      // Entries past the end of `passwords` get the empty password; these entries are imported
      // without a prompt, as a.dwg shows in the cancelled-password test.
      a.SetPassword(i < passwords.size() ? passwords[i] : "");
      CZipFileHeader h;
      h.name = files[i].first;
      if (files[i].second == "<dir>") {
        // Attribute 0x10 with no data written between OpenNewFile and CloseNewFile makes a
        // directory entry, which is not counted as a file.
        h.externalAttributes = 0x10;
        ASSERT_TRUE(a.OpenNewFile(h));
        ASSERT_TRUE(a.CloseNewFile());
      } else {
        ASSERT_TRUE(a.AddPreparedFile(h, prepareBytes(files[i].second, -1), -1));
      }
    }
    ASSERT_TRUE(a.Close());
  }
  std::string lastMessage() const {
    // An empty string when nothing was shown, so tests can check the final message directly.
    return prompter_.records().empty() ? std::string() : prompter_.records().back().text;
  }

  os::ScriptedPrompter prompter_;
};

TEST_F(ImportEngineTest, OneTopFolderIsSelected) {
  // Backslash names become nested folders. The directory entry is not counted, so files is 2. With
  // one top folder and no top-level files, that folder is selected and the list stays empty.
  makePackage({{"Pumps\\a.dwg", "a"}, {"Pumps\\Valves", "<dir>"}, {"Pumps\\Valves\\b.dwg", "b"}});
  const auto r = pkg::runImportCommand(zipPath(), target(), prompter_);
  EXPECT_EQ(r.files, 2);
  EXPECT_EQ(dvtest::readBytes(target() / "Pumps" / "Valves" / "b.dwg"), "b");
  EXPECT_EQ(r.topFolders, (std::vector<std::string>{"Pumps"}));
  EXPECT_EQ(r.folderToSelect, target() / "Pumps");
  EXPECT_TRUE(r.filesToShow.empty());
  EXPECT_EQ(lastMessage(), "成功导入 2 个文件。");
}

TEST_F(ImportEngineTest, TwoTopFoldersLeaveTheTargetSelectedAndListNoFiles) {
  makePackage({{"b\\x.dwg", "1"}, {"A\\y.dwg", "2"}});
  const auto r = pkg::importPackage(zipPath(), target(), prompter_);
  // The folders come out as A then b, not in package order.
  EXPECT_EQ(r.topFolders, (std::vector<std::string>{"A", "b"}));
  EXPECT_TRUE(r.folderToSelect.empty());
  EXPECT_TRUE(r.filesToShow.empty());
}

TEST_F(ImportEngineTest, TopLevelFilesAreHandedToTheList) {
  makePackage({{"a.dwg", "1"}, {"a.sld", "2"}});
  const auto r = pkg::importPackage(zipPath(), target(), prompter_);
  EXPECT_EQ(r.filesToShow, (std::vector<std::filesystem::path>{target() / "a.dwg", target() / "a.sld"}));
}

TEST_F(ImportEngineTest, OverwriteYesNoAndCancelKeepTheCount) {
  makePackage({{"a.dwg", "new a"}, {"b.dwg", "new b"}, {"c.dwg", "new c"}});
  dvtest::writeBytes(target() / "a.dwg", "old a");
  dvtest::writeBytes(target() / "b.dwg", "old b");
  dvtest::writeBytes(target() / "c.dwg", "old c");
  // The answers are used in entry order: a is overwritten, b is kept, and Cancel stops before c.
  // Only a counts, and the success message still appears with 1.
  prompter_.queue(os::ScriptedAnswer::press(os::Answer::Yes));
  prompter_.queue(os::ScriptedAnswer::press(os::Answer::No));
  prompter_.queue(os::ScriptedAnswer::press(os::Answer::Cancel));
  const auto r = pkg::runImportCommand(zipPath(), target(), prompter_);
  EXPECT_EQ(dvtest::readBytes(target() / "a.dwg"), "new a");
  EXPECT_EQ(dvtest::readBytes(target() / "b.dwg"), "old b");
  EXPECT_EQ(dvtest::readBytes(target() / "c.dwg"), "old c");
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.files, 1);
  // The first record is the question for a.dwg, with that string id and the quoted name.
  EXPECT_EQ(prompter_.records()[0].stringId, 61361);
  EXPECT_NE(prompter_.records()[0].text.find("'a.dwg'"), std::string::npos);
  EXPECT_EQ(lastMessage(), "成功导入 1 个文件。");
}

TEST_F(ImportEngineTest, CancelAtTheFirstQuestionStillReportsZero) {
  makePackage({{"a.dwg", "new"}});
  dvtest::writeBytes(target() / "a.dwg", "old");
  prompter_.queue(os::ScriptedAnswer::press(os::Answer::Cancel));
  // Cancelling the very first question still gives a count of 0 and the success message.
  EXPECT_EQ(pkg::runImportCommand(zipPath(), target(), prompter_).files, 0);
  EXPECT_EQ(lastMessage(), "成功导入 0 个文件。");
}

TEST_F(ImportEngineTest, PasswordIsAskedOnceAndKeptForLaterEntries) {
  makePackage({{"a.dwg", "1"}, {"b.dwg", "2"}, {"c.dwg", "3"}}, {"pw", "pw", "other"});
  // "wrong" fails and is asked again. "pw" then opens a and is kept, so b needs no prompt. c's
  // different password brings one more prompt. That makes 3 prompts plus the success message, 4
  // records.
  prompter_.queue(os::ScriptedAnswer::type("wrong"));
  prompter_.queue(os::ScriptedAnswer::type("pw"));
  prompter_.queue(os::ScriptedAnswer::type("other"));
  const auto r = pkg::runImportCommand(zipPath(), target(), prompter_);
  EXPECT_EQ(r.files, 3);
  EXPECT_EQ(prompter_.records().size(), 4u) << "wrong, pw, other, then the success message";
  EXPECT_EQ(dvtest::readBytes(target() / "c.dwg"), "3");
}

TEST_F(ImportEngineTest, CancelledPasswordNamesTheEntryAndReportsNoSuccess) {
  makePackage({{"a.dwg", "plain"}, {"b.dwg", "secret"}}, {"", "pw"});
  prompter_.queue(os::ScriptedAnswer::cancel());
  // a has no password and is imported; cancelling b's prompt sets both cancelled and failed. b is
  // not created, and the last message says b is encrypted but no password was given, instead of a
  // success message.
  const auto r = pkg::runImportCommand(zipPath(), target(), prompter_);
  EXPECT_TRUE(r.cancelled);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.files, 1);
  EXPECT_FALSE(std::filesystem::exists(target() / "b.dwg"));
  EXPECT_EQ(lastMessage(), "条目 'b.dwg' 已加密，但没有提供密码。");
}

TEST_F(ImportEngineTest, WrongPasswordThenCancelSaysTheWrongPassword) {
  makePackage({{"b.dwg", "secret"}}, {"pw"});
  prompter_.queue(os::ScriptedAnswer::cancel());
  // "wrong" is passed in as the starting password. Cancelling the prompt that follows gives the
  // wrong-password message, not the missing-password one.
  const auto r = pkg::runImportCommand(zipPath(), target(), prompter_, "wrong");
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(lastMessage(), "条目 'b.dwg' 的密码错误。");
}

TEST_F(ImportEngineTest, NamesThatEscapeTheTargetAreRefusedAndNotCounted) {
  dvtest::writeBytes(zipPath(), dvtest::buildZip({dvtest::raw("../escape.dwg", "x"), dvtest::raw("/abs.dwg", "x"),
                                                  dvtest::raw("C:/drive.dwg", "x"), dvtest::raw("a/../../up.dwg", "x"),
                                                  dvtest::raw("\\\\server\\share.dwg", "x"), dvtest::raw("ok.dwg", "fine")}));
  // Five names are refused: a parent step, an absolute path, a drive letter, an a/.. that climbs
  // past the root, and a UNC path. They count under refused, not files.
  const auto r = pkg::runImportCommand(zipPath(), target(), prompter_);
  EXPECT_EQ(r.files, 1);
  EXPECT_EQ(r.refused, 5);
  EXPECT_EQ(dvtest::readBytes(target() / "ok.dwg"), "fine");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "lib" / "escape.dwg"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "lib" / "up.dwg"));
  EXPECT_FALSE(std::filesystem::exists("/abs.dwg"));
  // Exactly one item in the target means no refused name was placed inside it either, not even a
  // folder a.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target()), {}), 1);
  EXPECT_EQ(lastMessage(), "成功导入 1 个文件。");
}

TEST_F(ImportEngineTest, DirectoryEntriesOfTheOriginalPlatformImport) {
  // No trailing separator, marked by the attribute only.
  dvtest::writeBytes(zipPath(), dvtest::buildZip({dvtest::raw("Pumps/Empty", "", 0, 20, 0x10),
                                                  dvtest::raw("Pumps/a.dwg", "a", 0, 20, 0x20)}));
  const auto r = pkg::importPackage(zipPath(), target(), prompter_);
  EXPECT_EQ(r.files, 1);
  EXPECT_TRUE(std::filesystem::is_directory(target() / "Pumps" / "Empty"));
}

TEST_F(ImportEngineTest, DamagedEntryNamesTheEntryAndTheCauseAndNoSuccessMessage) {
  std::string bytes = dvtest::buildZip({dvtest::raw("a.dwg", "abc"), dvtest::raw("b.dwg", "def")});
  // The local header's fixed part is 30 bytes and the name a.dwg is 5, so offset 35 is the first
  // byte of a.dwg's data.
  bytes[30 + 5] = 'X';  // a.dwg's data no longer matches its CRC
  dvtest::writeBytes(zipPath(), bytes);
  const auto r = pkg::runImportCommand(zipPath(), target(), prompter_);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(lastMessage(), "条目 'a.dwg'：数据与其校验和 (CRC) 不符，压缩包已损坏。");
  // The entry that failed its check leaves no file behind.
  EXPECT_FALSE(std::filesystem::exists(target() / "a.dwg"));
}

}  // namespace

namespace {

class ParallelImportTest : public ImportEngineTest {};

TEST_F(ParallelImportTest, QuestionsComeInEntryOrderAndTheFilesAreTheSameForAnyThreadCount) {
  std::vector<std::pair<std::string, std::string>> files;
  // Entry i goes to folder lib(i % 7). The existing files 150, 30 and 90 therefore sit in lib3,
  // lib2 and lib6, and they are asked about in entry order, 30, 90, 150, whatever the thread
  // count.
  for (int i = 0; i < 200; ++i)
    files.emplace_back("lib" + std::to_string(i % 7) + "\\" + std::to_string(i) + ".dwg", dvtest::sampleData(3000 + i, i));
  // This duplicate is entry 200. Its question comes only after entry 0 has been written, so it is
  // the fourth question and takes the fourth Yes.
  files.emplace_back("lib0\\0.dwg", "the same name again");  // asked about after the first copy is written
  makePackage(files);
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    os::ScriptedPrompter prompter;
    std::filesystem::remove_all(target());
    for (const int existing : {150, 30, 90}) dvtest::writeBytes(target() / ("lib" + std::to_string(existing % 7)) / (std::to_string(existing) + ".dwg"), "old");
    for (int i = 0; i < 4; ++i) prompter.queue(os::ScriptedAnswer::press(os::Answer::Yes));
    const auto r = pkg::importPackage(zipPath(), target(), prompter, {}, threads);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.files, 201);
    std::vector<std::string> asked;
    for (const auto& record : prompter.records()) {
      const auto open = record.text.find('\'');
      // Keeps the text up to and including the second quote: the leading word and the quoted name.
      asked.push_back(record.text.substr(0, record.text.find('\'', open + 1) + 1));
    }
    EXPECT_EQ(asked, (std::vector<std::string>{"文件 'lib2\\30.dwg'", "文件 'lib6\\90.dwg'", "文件 'lib3\\150.dwg'",
                                               "文件 'lib0\\0.dwg'"}));
    EXPECT_EQ(dvtest::readBytes(target() / "lib0" / "0.dwg"), "the same name again");
    // The check starts at 1 because 0.dwg was replaced by the duplicate.
    for (int i = 1; i < 200; ++i)
      ASSERT_EQ(dvtest::readBytes(target() / ("lib" + std::to_string(i % 7)) / (std::to_string(i) + ".dwg")),
                dvtest::sampleData(3000 + i, i))
          << i;
  }
}

TEST_F(ParallelImportTest, AFailureInAWorkerIsReportedForTheFirstFailedEntry) {
  std::vector<dvtest::RawEntry> entries;
  // The "[i]" prefix makes each entry's data unique, so find locates exactly that entry's bytes.
  auto data = [](int i) { return "[" + std::to_string(i) + "]" + std::string(1000, 'x'); };
  for (int i = 0; i < 40; ++i) entries.push_back(dvtest::raw(std::to_string(i) + ".dwg", data(i)));
  std::string bytes = dvtest::buildZip(entries);
  // Spoil the data of entries 25 and 31 (their CRCs no longer match).
  for (const int spoiled : {31, 25}) bytes[bytes.find(data(spoiled)) + 10] ^= 1;
  dvtest::writeBytes(zipPath(), bytes);
  const auto r = pkg::runImportCommand(zipPath(), target(), prompter_, {}, 4);
  EXPECT_TRUE(r.failed);
  // With 4 threads, 31 may fail before 25, yet the report names 25, the first failed entry in
  // package order.
  EXPECT_EQ(lastMessage(), "条目 '25.dwg'：数据与其校验和 (CRC) 不符，压缩包已损坏。");
  EXPECT_FALSE(std::filesystem::exists(target() / "25.dwg"));
}

}  // namespace
