// Damaged and hostile archives: refused cleanly, nothing half-written left behind.
#include <gtest/gtest.h>

#include "packages/archive_fixture.h"
#include "packages/zip_builder.h"

namespace {

using dvtest::RawEntry;

// SetUp creates out() empty. Every test extracts there, so outIsEmpty() shows whether anything was
// left behind.
class ZipDamageTest : public dvtest::ArchiveTest {
 protected:
  void SetUp() override { std::filesystem::create_directories(out()); }
  std::filesystem::path out() const { return dir_ / "out"; }
  bool outIsEmpty() const { return std::filesystem::is_empty(out()); }

  // A package with one deflated entry "a.dwg"; answers its bytes.
  std::string deflatedPackage(const std::string& password = {}) {
    CMyZipArchive a;
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void.
    EXPECT_TRUE(a.Open(zipPath(), CMyZipArchive::zipCreate));
    a.SetPassword(password);
    CZipFileHeader h;
    h.name = "a.dwg";
    EXPECT_TRUE(a.AddPreparedFile(h, prepareBytes(dvtest::sampleData(50000), -1), -1));
    EXPECT_TRUE(a.Close());
    return dvtest::readBytes(zipPath());
  }

  // Extracting entry 0 of the archive at zipPath(): the container error code, or 0.
  int extractError(const std::string& password = {}) {
    CMyZipArchive a;
    try {
      // -1 and -2 tell a false Open apart from a false ExtractFile. A CZipException yields its
      // code after Close(true) on the archive.
      if (!a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly)) return -1;
      a.SetPassword(password);
      if (!a.ExtractFile(0, out())) return -2;
      return 0;
    } catch (const CZipException& e) {
      a.Close(true);
      return static_cast<int>(e.code());
    }
  }
};

TEST_F(ZipDamageTest, WrongPasswordIsRefusedAndLeavesNoFile) {
  deflatedPackage("right");
  // A wrong password makes ExtractFile answer false rather than throw.
  EXPECT_EQ(extractError("wrong"), -2);
  EXPECT_TRUE(outIsEmpty());
  EXPECT_EQ(extractError("right"), 0);
  EXPECT_EQ(dvtest::readBytes(out() / "a.dwg"), dvtest::sampleData(50000));
}

TEST_F(ZipDamageTest, CrcMismatchLeavesNoPartialFileAndKeepsTheOldOne) {
  std::string bytes = deflatedPackage();
  bytes[14] ^= 0x01;  // the CRC in the local header is not used; spoil the central one
  const auto central = bytes.find("PK\x01\x02");
  // Offset 16 of a central header is the CRC.
  bytes[central + 16] ^= 0x01;
  dvtest::writeBytes(zipPath(), bytes);
  // An older a.dwg already in place must survive the failed extraction untouched.
  dvtest::writeBytes(out() / "a.dwg", "previous");
  EXPECT_EQ(extractError(), static_cast<int>(ZipError::BadCrc));
  EXPECT_EQ(dvtest::readBytes(out() / "a.dwg"), "previous");
  // Exactly one item may remain, so no temporary is left beside a.dwg.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out()), {}), 1);
}

TEST_F(ZipDamageTest, DataThatDoesNotInflateToItsDeclaredSizeLeavesNoFile) {
  for (std::int64_t declared : {49999, 50001}) {
    SCOPED_TRACE(declared);
    std::string bytes = deflatedPackage();
    const auto central = bytes.find("PK\x01\x02");
    // Offset 24 of a central header holds the uncompressed size, written here little-endian. 49999
    // and 50001 lie one below and one above the 50000 bytes the stream inflates to.
    for (int i = 0; i < 4; ++i) bytes[central + 24 + i] = static_cast<char>(declared >> (8 * i));
    dvtest::writeBytes(zipPath(), bytes);
    EXPECT_EQ(extractError(), static_cast<int>(ZipError::SizeMismatch));
    EXPECT_TRUE(outIsEmpty());
  }
}

TEST_F(ZipDamageTest, DamagedDeflateDataRaisesAndLeavesNoFile) {
  std::string bytes = deflatedPackage();
  // The deflate data starts at 30 + 5 = 35, so the 0xFF bytes begin at its sixth byte.
  for (std::size_t i = 40; i < 400; ++i) bytes[i] = static_cast<char>(0xFF);
  dvtest::writeBytes(zipPath(), bytes);
  EXPECT_NE(extractError(), 0);
  EXPECT_TRUE(outIsEmpty());
}

TEST_F(ZipDamageTest, DeclaredSizesOrCountsBeyondTheFileAreRefusedAtOpen) {
  // The cases are a compressed size of 0x7FFFFFFF for 4 stored bytes, a count of 60000 for a
  // one-entry directory, a local signature with no end record, and an empty file.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"compressed size beyond the file", dvtest::buildZip({dvtest::raw("a", "data", 0, 20, 0, "", -1, 0x7FFFFFFF)})},
      {"count beyond the directory", dvtest::buildZip({dvtest::raw("a", "data")}, "", 60000)},
      {"no end record", "PK\x03\x04 not really an archive at all"},
      {"empty file", ""},
  };
  for (const auto& c : cases) {
    dvtest::writeBytes(zipPath(), c.bytes);
    CMyZipArchive a;
    EXPECT_THROW(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly), CZipException) << c.what;
    // A failed Open must leave the object closed.
    EXPECT_TRUE(a.IsClosed()) << c.what;
  }
}

TEST_F(ZipDamageTest, EndRecordIsFoundBehindAComment) {
  // The comment lies after the real end record and contains its signature. Open must still find
  // the real record and read the whole comment.
  dvtest::writeBytes(zipPath(), dvtest::buildZip({dvtest::raw("a.txt", "hello")}, "comment with PK\x05\x06 inside"));
  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  const char comment[] = "comment with PK\x05\x06 inside";
  // sizeof comment − 1 drops the array's terminating NUL.
  EXPECT_EQ(a.GetGlobalComment(), std::string(comment, sizeof comment - 1));
  EXPECT_EQ(dvtest::readEntry(a, 0), "hello");
}

TEST_F(ZipDamageTest, UnsafeNamesAreNotExtractedAnywhere) {
  // These names resolve to the target folder itself or its parent. They must fail even when
  // ExtractFile is called without its third argument.
  for (const char* name : {"..", "a/..", "sub/."}) {
    SCOPED_TRACE(name);
    dvtest::writeBytes(zipPath(), dvtest::buildZip({dvtest::raw(name, "data")}));
    EXPECT_NE(extractError(), 0);
    EXPECT_TRUE(outIsEmpty());
  }
  // With the whole path, names must stay inside the folder.
  for (const char* name : {"../escape.txt", "/abs.txt", "C:/drive.txt", "a/../../x.txt"}) {
    SCOPED_TRACE(name);
    dvtest::writeBytes(zipPath(), dvtest::buildZip({dvtest::raw(name, "data")}));
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
    EXPECT_THROW(a.ExtractFile(0, out(), true), CZipException);
    EXPECT_TRUE(outIsEmpty());
    // out() lies in dir_, so "../escape.txt" would land at dir_/escape.txt.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "escape.txt"));
  }
}

TEST_F(ZipDamageTest, DirectoriesAreKnownByAttributeOrTrailingSlash) {
  // The entries show four markings: attribute 0x10, a trailing slash, a Unix mode 040755 in the
  // high 16 bits with made-by host 3, and a plain file with only attribute 0x20.
  dvtest::writeBytes(zipPath(), dvtest::buildZip({
                                    dvtest::raw("Pumps/Valves", "", 0, 20, 0x10),      // original platform
                                    dvtest::raw("Pumps/Gears/", "", 0, 0x317, 0),      // Python, Info-ZIP
                                    dvtest::raw("Pumps/Unix", "", 0, 0x31E, 040755u << 16),
                                    dvtest::raw("Pumps/file", "x", 0, 20, 0x20),
                                }));
  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  EXPECT_TRUE(a.IsFileDirectory(0));
  EXPECT_TRUE(a.IsFileDirectory(1));
  EXPECT_TRUE(a.IsFileDirectory(2));
  EXPECT_FALSE(a.IsFileDirectory(3));
  CZipFileHeader h;
  a.GetFileInfo(h, 1);
  // The name comes back with a backslash separator and without its trailing slash.
  EXPECT_EQ(h.name, "Pumps\\Gears");
}

}  // namespace
