// Renaming a block inside a package: the one entry is rewritten, every other byte of the
// archive that belongs to another entry stays as it was.
#include "packages/member_rewrite.h"

#include <gtest/gtest.h>

#include "drawing/drawing_file_reader.h"
#include "drawing/drawing_folder.h"
#include "drawing/dwg_fixture.h"
#include "os/scripted_prompter.h"
#include "packages/archive_fixture.h"
#include "packages/package_listing.h"
#include "packages/package_password.h"
#include "packages/package_services.h"

namespace {

using pkg::MemberRewriteStatus;

// Builds a minimal drawing whose record entry carries `name` first and is followed by a bitmap
// entry; blockNameOf reads that name back as the block name.
std::string drawingNamed(const std::string& name) {
  dvtest::DwgFixture f;
  f.entries.push_back({1, dvtest::record({name, "1", "1", "0", "note"})});
  f.entries.push_back({2, dvtest::tinyBitmap()});
  return f.build();
}

class MemberRewriteTest : public dvtest::ArchiveTest {
 protected:
  // Clears the shared password so one kept by an earlier test cannot unlock this test's package.
  void SetUp() override { pkg::sharedPassword().clear(); }

  // before.dwg, Pumps\door.dwg, after.txt; all encrypted with `password` when it is given.
  void makePackage(const std::string& password) {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipCreate));
    if (!password.empty()) a.SetPassword(password);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"before.dwg", drawingNamed("First")}, {"Pumps\\door.dwg", drawingNamed("Door")},
        {"after.txt", dvtest::sampleData(5000)}};
    for (const auto& [name, bytes] : files) {
      CZipFileHeader h;
      h.name = name;
      ASSERT_TRUE(a.AddPreparedFile(h, prepareBytes(bytes, -1), -1));
    }
    a.SetGlobalComment("kept");
    ASSERT_TRUE(a.Close());
  }

  // The raw bytes of each entry's local header and data, by name.
  std::map<std::string, std::string> entrySpans() {
    const std::string bytes = dvtest::readBytes(zipPath());
    CMyZipArchive a;
    EXPECT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
    std::map<std::string, std::string> spans;
    for (int i = 0; i < a.GetCount(); ++i) {
      const CZipFileHeader* h = a.header(i);
      const std::size_t start = h->localHeaderOffset;
      // Span = 30-byte fixed local header + name length (u16 at offset 26) + extra length (u16 at
      // 28) + compressed size; e.g. before.dwg with no extra field and 2000 compressed bytes gives
      // 30 + 10 + 0 + 2000 = 2040. A data descriptor after the data falls outside the span.
      const std::size_t len = 30 + dvtest::u16At(bytes, start + 26) + dvtest::u16At(bytes, start + 28) + h->compressedSize;
      spans[h->name] = bytes.substr(start, len);
    }
    return spans;
  }

  std::string blockNameOf(const std::string& entry, const std::string& password) {
    CMyZipArchive a;
    EXPECT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
    const int index = pkg::findEntryByName(a, entry);
    EXPECT_GE(index, 0);
    EXPECT_TRUE(a.SetPassword(password));
    EXPECT_TRUE(a.TestFile(index));  // the CRC of the new data holds
    // Reads at most 1 << 20 bytes; a wrong password or a larger entry gives no value, and the
    // helper then returns a marker string that matches no block name.
    auto bytes = pkg::readMember(a, index, password, 1 << 20);
    if (!bytes) return "<unreadable>";
    dwg::DrawingFileReader reader;
    reader.openMemory(*bytes);
    dwg::DrawingItem item;
    dwg::applyDrawingDetails(reader, item);
    reader.detach();
    return item.blockName;
  }

  os::ScriptedPrompter prompter_;
  // Installs prompter_ for the fixture's lifetime; declared after it, scoped_ is built after and
  // destroyed before the object it refers to.
  os::ScopedPrompter scoped_{prompter_};
};

TEST_F(MemberRewriteTest, RenameRewritesOnlyThatEntry) {
  // makePackage recreates the archive with zipCreate on each pass, so the encrypted pass does not
  // start from the plain pass's rewrite.
  for (const std::string password : {"", "secret"}) {
    SCOPED_TRACE(password.empty() ? "plain" : "encrypted");
    makePackage(password);
    const auto before = entrySpans();
    // Only the door entry may change: the byte spans prove the entries before and after it were
    // copied unchanged, and the comment and count checks show the end record and directory still
    // describe all three entries.
    ASSERT_EQ(pkg::rewriteMemberBlockName(zipPath(), "Pumps\\door.dwg", "新门", password), MemberRewriteStatus::Rewritten);
    const auto after = entrySpans();
    EXPECT_EQ(after.at("before.dwg"), before.at("before.dwg"));
    EXPECT_EQ(after.at("after.txt"), before.at("after.txt"));
    EXPECT_EQ(blockNameOf("Pumps\\door.dwg", password), "新门");
    EXPECT_EQ(blockNameOf("before.dwg", password), "First");
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
    EXPECT_EQ(a.GetGlobalComment(), "kept");
    EXPECT_EQ(a.GetCount(), 3);
  }
}

TEST_F(MemberRewriteTest, RefusalsLeaveTheArchiveUntouched) {
  // One encrypted package serves every case; each refusal must leave the file byte-identical to
  // `original`, so a case that wrote anything would also spoil the input of the cases after it.
  makePackage("secret");
  const std::string original = dvtest::readBytes(zipPath());
  struct Case {
    const char* entry;
    const char* name;
    const char* password;
    MemberRewriteStatus expected;
  };
  const Case cases[] = {
      {"Pumps\\door.dwg", "x", "wrong", MemberRewriteStatus::WrongPassword},
      {"Pumps\\none.dwg", "x", "secret", MemberRewriteStatus::NotFound},
      {"after.txt", "x", "secret", MemberRewriteStatus::NotADrawing},
      // Five fields that no longer fit in 80 bytes.
      {"Pumps\\door.dwg", "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijab", "secret",
       MemberRewriteStatus::NotADrawing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(pkg::rewriteMemberBlockName(zipPath(), c.entry, c.name, c.password), c.expected);
    EXPECT_EQ(dvtest::readBytes(zipPath()), original);
  }
}

TEST_F(MemberRewriteTest, DamagedDirectoryIsRefused) {
  makePackage("");
  std::string bytes = dvtest::readBytes(zipPath());
  std::string out;
  // A local offset that points at no local header.
  EXPECT_EQ(pkg::replaceEntryData(bytes, 7, "x", "", out), MemberRewriteStatus::Damaged);
  // A central directory offset past the end record.
  const std::size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
  ASSERT_NE(end, std::string::npos);
  // Bytes 16–19 of the end record hold the little-endian central directory offset; overwriting its
  // two low bytes with 0xff makes that offset at least 65535.
  bytes[end + 16] = '\xff';
  bytes[end + 17] = '\xff';
  // Offset 0 is the real first local header, so Damaged here can come only from the altered
  // directory offset.
  EXPECT_EQ(pkg::replaceEntryData(bytes, 0, "x", "", out), MemberRewriteStatus::Damaged);
  // Cut short.
  EXPECT_EQ(pkg::replaceEntryData(bytes.substr(0, 10), 0, "x", "", out), MemberRewriteStatus::Damaged);
}

}  // namespace
