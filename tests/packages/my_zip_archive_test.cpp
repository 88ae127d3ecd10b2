// Writing and reading entries through CMyZipArchive.
#include "packages/my_zip_archive.h"

#include <gtest/gtest.h>

#include "packages/archive_fixture.h"

namespace {

using dvtest::readBytes;
using dvtest::u16At;
using dvtest::u32At;

class CMyZipArchiveTest : public dvtest::ArchiveTest {
 protected:
  // Writes one entry named `name` with `data` through the piecewise interface.
  void writeEntry(CMyZipArchive& a, const std::string& name, const std::string& data, int level = -1) {
    // Feeds `data` in 1000-byte pieces, so 200000 bytes take 200 WriteNewFile calls and an empty
    // entry none; `level` is passed through unchanged, and 0 gives a stored entry.
    CZipFileHeader h;
    h.name = name;
    ASSERT_TRUE(a.OpenNewFile(h, level));
    for (std::size_t at = 0; at < data.size(); at += 1000)
      ASSERT_TRUE(a.WriteNewFile(data.data() + at, std::min<std::size_t>(1000, data.size() - at)));
    ASSERT_TRUE(a.CloseNewFile());
  }
};

TEST_F(CMyZipArchiveTest, StoredDeflatedAndDirectoryEntriesRoundTrip) {
  const std::string data = dvtest::sampleData(200000);
  {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipCreate));
    writeEntry(a, "Pumps\\a.dwg", data);
    writeEntry(a, "Pumps\\b.dwg", data, 0);
    CZipFileHeader dir;
    dir.name = "Pumps\\Valves";
    // 0x10 is the DOS directory attribute; the archive marks the entry as a directory from it.
    dir.externalAttributes = 0x10;
    ASSERT_TRUE(a.OpenNewFile(dir, 9));
    ASSERT_TRUE(a.CloseNewFile());
    a.SetGlobalComment("库 comment");
    ASSERT_TRUE(a.Close());
  }
  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  ASSERT_EQ(a.GetCount(), 3);
  EXPECT_EQ(a.GetGlobalComment(), "库 comment");
  CZipFileHeader h;
  ASSERT_TRUE(a.GetFileInfo(h, 0));
  EXPECT_EQ(h.name, "Pumps\\a.dwg");
  // rawName is the name as stored, with "/" separators; name gives the same path with "\"
  // separators.
  EXPECT_EQ(h.rawName, "Pumps/a.dwg");
  // Method 8 is deflate; the level-0 entry below is stored (method 0) with its compressed size
  // equal to the data size.
  EXPECT_EQ(h.method, 8);
  EXPECT_EQ(h.flags, 0);
  EXPECT_EQ(h.versionMadeBy, 20);
  EXPECT_LT(h.compressedSize, data.size());
  EXPECT_EQ(dvtest::readEntry(a, 0), data);
  ASSERT_TRUE(a.GetFileInfo(h, 1));
  EXPECT_EQ(h.method, 0);
  EXPECT_EQ(h.compressedSize, data.size());
  EXPECT_EQ(dvtest::readEntry(a, 1), data);
  // A directory: stored, no option bits even at level 9, trailing "/" and attribute 0x10.
  ASSERT_TRUE(a.GetFileInfo(h, 2));
  EXPECT_EQ(h.method, 0);
  EXPECT_EQ(h.flags, 0);
  EXPECT_EQ(h.rawName, "Pumps/Valves/");
  EXPECT_EQ(h.name, "Pumps\\Valves");
  EXPECT_TRUE(a.IsFileDirectory(2));
  // FindFile ignores case and leading and trailing "\": "\pumps\A.DWG\" finds index 0, while an
  // absent name gives -1.
  EXPECT_EQ(a.FindFile("\\pumps\\A.DWG\\"), 0);
  EXPECT_EQ(a.FindFile("Pumps\\c.dwg"), -1);
}

TEST_F(CMyZipArchiveTest, EncryptedEntryCarriesFlags9DescriptorAndTrueLocalSizes) {
  const std::string data = dvtest::sampleData(5000);
  {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipCreate));
    ASSERT_TRUE(a.SetPassword("pw"));
    writeEntry(a, "a.dwg", data);
    ASSERT_TRUE(a.Close());
  }
  const std::string bytes = readBytes(zipPath());
  // 0x9 = bit 0 (encrypted) + bit 3 (CRC and sizes repeated in a data descriptor after the data).
  EXPECT_EQ(u16At(bytes, 6), 0x9);                       // local flags
  const std::uint32_t compressed = u32At(bytes, 18);
  const std::uint32_t crc = u32At(bytes, 14);
  // Even with the descriptor, the local header carries the real uncompressed size rather than
  // zero.
  EXPECT_EQ(u32At(bytes, 22), data.size());              // local uncompressed size
  // 30-byte fixed header plus the 5-byte name "a.dwg", with no extra field.
  const std::size_t dataStart = 30 + 5;
  // The data descriptor follows the 12-byte header and the deflated data.
  EXPECT_EQ(u32At(bytes, dataStart + compressed), 0x08074b50u);
  EXPECT_EQ(u32At(bytes, dataStart + compressed + 4), crc);
  // The descriptor holds four 4-byte fields (signature, CRC, compressed size, uncompressed size),
  // and each must match the local header.
  EXPECT_EQ(u32At(bytes, dataStart + compressed + 8), compressed);
  EXPECT_EQ(u32At(bytes, dataStart + compressed + 12), data.size());

  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  CZipFileHeader h;
  ASSERT_TRUE(a.GetFileInfo(h, 0));
  EXPECT_EQ(h.flags, 0x9);
  EXPECT_TRUE(CMyZipArchive::IsEncrypted(h));
  EXPECT_EQ(h.compressedSize, compressed);
  // Deflated data + 12: deflating the same bytes alone gives the rest.
  EXPECT_EQ(compressed, prepareBytes(data, -1).bytes.size() + 12);
  // With no password set, the encrypted entry cannot be opened; with a wrong one TestFile fails,
  // since the decrypted data does not check out.
  EXPECT_FALSE(a.OpenFile(0)) << "no password";
  ASSERT_TRUE(a.SetPassword("wrong"));
  EXPECT_FALSE(a.TestFile(0));
  ASSERT_TRUE(a.SetPassword("pw"));
  EXPECT_TRUE(a.TestFile(0));
  EXPECT_EQ(dvtest::readEntry(a, 0), data);
}

TEST_F(CMyZipArchiveTest, PreparedAndPiecewiseEntriesAreTheSameBytes) {
  // 300000 bytes cross many write pieces: the piecewise loop below makes five 65535-byte calls,
  // the last of which carries only 300000 − 4 × 65535 = 37860 bytes.
  const std::string data = dvtest::sampleData(300000, 7);
  dir_.write("src.dwg", data);
  const auto source = dir_ / "src.dwg";
  std::string piecewise, prepared;
  // Both passes use the same header, level 6 and source path, so the only difference is prepared
  // versus streamed data.
  for (bool usePrepared : {false, true}) {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipCreate));
    CZipFileHeader h;
    h.name = "src.dwg";
    if (usePrepared) {
      ASSERT_TRUE(a.AddPreparedFile(h, prepareBytes(data, 6), 6, &source));
    } else {
      ASSERT_TRUE(a.OpenNewFile(h, 6, &source));
      for (std::size_t at = 0; at < data.size(); at += 65535)
        a.WriteNewFile(data.data() + at, std::min<std::size_t>(65535, data.size() - at));
      ASSERT_TRUE(a.CloseNewFile());
    }
    ASSERT_TRUE(a.Close());
    (usePrepared ? prepared : piecewise) = readBytes(zipPath());
  }
  // Whole-archive equality means prepareBytes compresses exactly as the streaming path does and
  // both write the same headers.
  EXPECT_EQ(prepared, piecewise);
}

TEST_F(CMyZipArchiveTest, NamesOf65536BytesRaiseAContainerError) {
  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipCreate));
  CZipFileHeader h;
  // 65536 is one more than a 16-bit name-length field can hold (65535).
  h.name = std::string(65536, 'n');
  try {
    // OpenNewFile throws here rather than returning false; reaching the next line means the name
    // was accepted.
    a.OpenNewFile(h);
    ADD_FAILURE() << "accepted";
  } catch (const CZipException& e) {
    EXPECT_EQ(e.code(), ZipError::TooLong);
  }
  a.Close(true);
}

TEST_F(CMyZipArchiveTest, RefusesWhileAnEntryIsOpen) {
  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipCreate));
  CZipFileHeader h;
  h.name = "a";
  ASSERT_TRUE(a.OpenNewFile(h));
  CZipFileHeader other;
  // While "a" is open, a second OpenNewFile and a password change are both refused, and "a" stays
  // the entry in progress.
  EXPECT_FALSE(a.OpenNewFile(other));
  EXPECT_FALSE(a.SetPassword("x"));
  ASSERT_TRUE(a.Close());  // finishes the open entry
  CMyZipArchive back;
  ASSERT_TRUE(back.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  EXPECT_EQ(back.GetCount(), 1);
  // TestFile passing shows Close wrote a complete entry even though no data was ever written to
  // it.
  EXPECT_TRUE(back.TestFile(0));
}

TEST_F(CMyZipArchiveTest, ExtractedFileGetsTheEntrysTimeAndReadOnlyAttribute) {
  const auto source = dir_.write("ro.dwg", "read only");
  // Dating the source 48 hours back makes a copy stamped with the extraction time fail the
  // 2-second check below.
  std::filesystem::last_write_time(source, std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
  // Owner and group may read and nobody may write, which AddNewFile records as the read-only
  // attribute.
  std::filesystem::permissions(source, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipCreate));
    ASSERT_TRUE(a.AddNewFile(source));
    ASSERT_TRUE(a.Close());
  }
  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  CZipFileHeader h;
  a.GetFileInfo(h, 0);
  // 0x21 = DOS archive bit 0x20 + read-only bit 0x01.
  EXPECT_EQ(h.externalAttributes, 0x21u);
  std::filesystem::create_directories(dir_ / "out");
  ASSERT_TRUE(a.ExtractFile(0, dir_ / "out"));
  const auto out = dir_ / "out" / "ro.dwg";
  EXPECT_EQ(dvtest::readBytes(out), "read only");
  const auto delta = std::filesystem::last_write_time(source) - std::filesystem::last_write_time(out);
  // DOS timestamps keep only even seconds, so up to 2 seconds of difference is allowed.
  EXPECT_LE(std::chrono::abs(delta), std::chrono::seconds(2));
  EXPECT_EQ(std::filesystem::status(out).permissions() & std::filesystem::perms::owner_write,
            std::filesystem::perms::none);
}

TEST_F(CMyZipArchiveTest, DeleteClosesTheGap) {
  {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipCreate));
    writeEntry(a, "a", dvtest::sampleData(10000, 1));
    writeEntry(a, "b", dvtest::sampleData(10000, 2));
    writeEntry(a, "c", dvtest::sampleData(10000, 3));
    ASSERT_TRUE(a.Close());
  }
  const auto before = std::filesystem::file_size(zipPath());
  {
    CMyZipArchive a;
    // zipOpen opens for change; the smaller file afterwards shows b's bytes were removed, not just
    // dropped from the directory.
    ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpen));
    ASSERT_TRUE(a.DeleteFile(a.FindFile("b")));
    ASSERT_TRUE(a.Close());
  }
  EXPECT_LT(std::filesystem::file_size(zipPath()), before);
  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  ASSERT_EQ(a.GetCount(), 2);
  // a and c keep their order and contents once b is gone.
  EXPECT_EQ(dvtest::readEntry(a, 0), dvtest::sampleData(10000, 1));
  EXPECT_EQ(dvtest::readEntry(a, 1), dvtest::sampleData(10000, 3));
}

TEST_F(CMyZipArchiveTest, CreatingOverAnExistingFileReplacesItOnlyWhenComplete) {
  dvtest::writeBytes(zipPath(), "old package");
  {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipCreate));
    writeEntry(a, "a", "new");
    EXPECT_EQ(readBytes(zipPath()), "old package") << "replaced before it was complete";
    // Close(true) abandons the entry: the old bytes must survive untouched.
    a.Close(true);  // as after an exception
  }
  EXPECT_EQ(readBytes(zipPath()), "old package");
  // dir_ holds only the package, so the abandoned write left no file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1) << "temporary file left";
  {
    CMyZipArchive a;
    ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipCreate));
    writeEntry(a, "a", "new");
    ASSERT_TRUE(a.Close());
  }
  CMyZipArchive a;
  ASSERT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  EXPECT_EQ(dvtest::readEntry(a, 0), "new");
}

}  // namespace
