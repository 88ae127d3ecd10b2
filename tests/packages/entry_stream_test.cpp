// Reading an entry through its layers (window, decrypt, inflate, check): every failure has
// its own code, and no layer lets through more than the entry declares.
#include <gtest/gtest.h>

#include "packages/archive_fixture.h"
#include "packages/entry_reader.h"
#include "packages/zip_builder.h"

namespace {

class EntryStreamTest : public dvtest::ArchiveTest {
 protected:
  // Reads entry 0 of `bytes` to its end with `password`: the bytes delivered, and the code
  // of the failure (0 for none).
  std::pair<std::string, int> readAll(const std::string& bytes, const std::string& password = {}) {
    dvtest::writeBytes(zipPath(), bytes);
    CMyZipArchive a;
    EXPECT_TRUE(a.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
    std::string out;
    try {
      OpenedEntry opened = a.OpenStream(0, password);
      // A failed open returns before any read, with the EntryOpen status negated; the cases table
      // builds its expected codes the same way, so the two sides compare directly.
      if (opened.status != EntryOpen::Ok) return {out, -static_cast<int>(opened.status)};
      char buffer[4096];
      // Reading stops at the first read that returns 0; a layer that finds a fault throws
      // mid-loop, and the bytes already appended are returned together with the exception's code.
      for (std::size_t n; (n = opened.stream->read(buffer, sizeof buffer)) > 0;) out.append(buffer, n);
    } catch (const CZipException& e) {
      return {out, static_cast<int>(e.code())};
    }
    return {out, 0};
  }

  std::string encryptedPackage(const std::string& data) {
    CMyZipArchive a;
    EXPECT_TRUE(a.Open(zipPath(), CMyZipArchive::zipCreate));
    // The password set before AddPreparedFile encrypts the entry with "right", which the no, wrong
    // and right password cases depend on.
    a.SetPassword("right");
    CZipFileHeader h;
    h.name = "a.dwg";
    EXPECT_TRUE(a.AddPreparedFile(h, prepareBytes(data, -1), -1));
    EXPECT_TRUE(a.Close());
    return dvtest::readBytes(zipPath());
  }
};

// Method 8 marks the data as deflated; `plain` is what the builder checks the entry against, so
// changing only `plain` spoils the CRC.
dvtest::RawEntry deflated(const std::string& name, const std::string& plain) {
  dvtest::RawEntry e = dvtest::raw(name, prepareBytes(plain, 6).bytes);
  e.method = 8;
  e.plain = plain;
  return e;
}

int code(ZipError e) { return static_cast<int>(e); }

TEST_F(EntryStreamTest, EveryFailureHasItsOwnCode) {
  const std::string plain = dvtest::sampleData(20000);
  dvtest::RawEntry badCrc = deflated("a", plain);
  badCrc.plain = plain + "!";  // the CRC of other bytes
  // The declared size is pinned back to the true 20000 bytes, so the CRC is the only thing wrong.
  badCrc.declaredSize = static_cast<std::int64_t>(plain.size());
  dvtest::RawEntry longer = deflated("a", plain);
  // Declaring 19000 makes inflate run past the size; declaring 21000 makes the stream end 1000
  // bytes short. Both give SizeMismatch.
  longer.declaredSize = 19000;
  dvtest::RawEntry shorter = deflated("a", plain);
  shorter.declaredSize = 21000;
  dvtest::RawEntry damaged = deflated("a", plain);
  // Bytes 20 to 59 of the compressed stream are overwritten with 0xFF, and the cut-short copy
  // keeps only half the stream. Both fail inside inflate as DataError, not as a size error.
  for (std::size_t i = 20; i < 60; ++i) damaged.data[i] = static_cast<char>(0xFF);
  dvtest::RawEntry truncated = deflated("a", plain);
  truncated.data.resize(truncated.data.size() / 2);
  dvtest::RawEntry aes = dvtest::raw("a", "0123456789abcdef", 1);
  aes.method = 99;
  dvtest::RawEntry bzip2 = dvtest::raw("a", "BZh9");
  bzip2.method = 12;
  const std::string encrypted = encryptedPackage(plain);
  struct Case {
    const char* what;
    std::string bytes;
    std::string password;
    int code;
  } cases[] = {
      {"CRC mismatch", dvtest::buildZip({badCrc}), "", code(ZipError::BadCrc)},
      {"inflates past its size", dvtest::buildZip({longer}), "", code(ZipError::SizeMismatch)},
      {"inflates short of its size", dvtest::buildZip({shorter}), "", code(ZipError::SizeMismatch)},
      {"stored sizes disagree", dvtest::buildZip({dvtest::raw("a", "abc", 0, 20, 0, "", 4)}), "",
       code(ZipError::SizeMismatch)},
      {"damaged deflate data", dvtest::buildZip({damaged}), "", code(ZipError::DataError)},
      {"deflate data cut short", dvtest::buildZip({truncated}), "", code(ZipError::DataError)},
      {"AES", dvtest::buildZip({aes}), "pw", code(ZipError::AesEncryption)},
      {"other method", dvtest::buildZip({bzip2}), "", code(ZipError::UnsupportedMethod)},
      {"no password", encrypted, "", -static_cast<int>(EntryOpen::NeedsPassword)},
      {"wrong password", encrypted, "wrong", -static_cast<int>(EntryOpen::WrongPassword)},
      {"right password", encrypted, "right", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [bytes, failure] = readAll(c.bytes, c.password);
    EXPECT_EQ(failure, c.code);
    // Only the successful case checks content, because failed reads may return a partial prefix.
    if (c.code == 0) {
      EXPECT_EQ(bytes, plain);
    }
  }
}

TEST_F(EntryStreamTest, NothingPastTheDeclaredSizeIsDelivered) {
  // One megabyte of zeros declared as 100 bytes: the reader stops at the first read past it.
  const std::string zeros(1 << 20, '\0');
  dvtest::RawEntry bomb = deflated("a", zeros);
  bomb.declaredSize = 100;
  // One MiB of zeros declared as 100 bytes: the result must be SizeMismatch with at most 100 bytes
  // out. The output is cut at the declared size rather than checked after everything has been
  // inflated.
  const auto [bytes, failure] = readAll(dvtest::buildZip({bomb}));
  EXPECT_EQ(failure, code(ZipError::SizeMismatch));
  EXPECT_LE(bytes.size(), 100u);
}

TEST_F(EntryStreamTest, StreamsOfOneArchiveReadIndependently) {
  const std::string a = dvtest::sampleData(30000, 1), b = dvtest::sampleData(30000, 2);
  dvtest::writeBytes(zipPath(), dvtest::buildZip({deflated("a", a), deflated("b", b)}));
  CMyZipArchive archive;
  ASSERT_TRUE(archive.Open(zipPath(), CMyZipArchive::zipOpenReadOnly));
  // Both streams are opened before either is read, so each must keep its own position in the one
  // archive.
  OpenedEntry first = archive.OpenStream(0, {}), second = archive.OpenStream(1, {});
  std::string gotA, gotB;
  char buffer[1000];
  // Interleaved, as two threads would read them.
  for (bool more = true; more;) {
    const std::size_t n = first.stream->read(buffer, sizeof buffer);
    gotA.append(buffer, n);
    const std::size_t m = second.stream->read(buffer, sizeof buffer);
    gotB.append(buffer, m);
    // The loop ends only when both reads return 0 in the same round, so a stream already at its
    // end is read again and must keep returning 0.
    more = n > 0 || m > 0;
  }
  EXPECT_EQ(gotA, a);
  EXPECT_EQ(gotB, b);
}

}  // namespace
