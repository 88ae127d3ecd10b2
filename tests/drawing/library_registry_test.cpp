// The library registry file "Lib.dat": its exact bytes, round trips, and damaged files.

#include "drawing/library_registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path) {
  // Binary mode keeps the NUL and CR bytes the format holds, so the comparisons see the exact file
  // image.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Builds file images by hand, independently of the writer under test.
class RawFile {
 public:
  // Appends raw bytes unchanged; every builder method returns *this so calls chain.
  RawFile& bytes(std::string_view b) {
    data_ += b;
    return *this;
  }
  // Little-endian 16-bit value, low byte first; any bits above 0xFFFF are dropped.
  RawFile& u16(unsigned v) {
    data_ += static_cast<char>(v & 0xFF);
    data_ += static_cast<char>((v >> 8) & 0xFF);
    return *this;
  }
  // A length-prefixed text: the byte count as u16, then the bytes with no terminator, so an empty
  // text is just two zero bytes.
  RawFile& text(std::string_view b) { return u16(static_cast<unsigned>(b.size())).bytes(b); }
  // The 28-byte head: four magic bytes, a 32-bit 0, a 32-bit 1 and 16 reserved zero bytes, the
  // same bytes the writer is expected to produce; passing another magic builds a foreign file.
  RawFile& header(std::string_view magic = std::string_view("KBX\0", 4)) {
    return bytes(magic).bytes(std::string("\0\0\0\0\1\0\0\0", 8)).bytes(std::string(16, '\0'));
  }
  // 64 zero bytes that end every file image.
  RawFile& trailer() { return bytes(std::string(64, '\0')); }
  const std::string& str() const { return data_; }
  std::size_t size() const { return data_.size(); }

 private:
  std::string data_;
};

// Two shortcuts and one server, with the offsets of their fields.
struct SampleFile {
  std::string bytes;
  std::size_t shortcutCount = 0;           // the shortcut count's offset
  std::size_t secondAliasLength = 0;       // the second shortcut's alias length
  std::size_t serverCount = 0;             // the server count's offset
  std::vector<std::size_t> shortcutEnds;   // where each shortcut entry ends
  std::size_t serverEnd = 0;               // where the server entry ends
  std::size_t entriesEnd = 0;              // where the trailer starts
};

// Builds the sample in order: the header, the shortcut count at offset 28, two shortcuts (id,
// alias, target path, third text), then the server count and one server (id and four texts). Each
// offset is recorded as the bytes are appended, so the damage tests can corrupt or cut the image
// at exact fields.
SampleFile sampleFile() {
  SampleFile sample;
  RawFile f;
  f.header();
  sample.shortcutCount = f.size();
  f.u16(2);
  f.u16(3).text("Pumps").text("C:\\Lib\\Pumps").text("");
  sample.shortcutEnds.push_back(f.size());
  // The second entry begins with its two-byte id, so its alias length sits two bytes past the
  // first entry's end.
  sample.secondAliasLength = f.size() + 2;
  f.u16(9).text("\xB5\xE7\xC6\xF8").text("D:\\\xCD\xBC\xBF\xE2").text("note");  // 电气, D:\图库
  sample.shortcutEnds.push_back(f.size());
  sample.serverCount = f.size();
  // Server count 1, then the server with id 4 and its four texts; kSampleServer must hold the same
  // values.
  f.u16(1).u16(4).text("\\\\srv\\Lib.000").text("").text("x").text("fourth");
  // No field follows the server, so its end is also where the trailer begins.
  sample.serverEnd = sample.entriesEnd = f.size();
  sample.bytes = f.trailer().str();
  return sample;
}

// Byte corruption of a file image.
std::string setU16(std::string bytes, std::size_t offset, unsigned value) {
  // Overwrites the little-endian 16-bit value at offset in a copy; offset + 1 must lie inside the
  // string.
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
  return bytes;
}
// Keeps the first length bytes; a length at or past the end keeps everything.
std::string truncated(const std::string& bytes, std::size_t length) { return bytes.substr(0, length); }
// Inverts every bit of one byte, so the byte there always changes.
std::string flipped(std::string bytes, std::size_t offset) {
  bytes[offset] = static_cast<char>(~bytes[offset]);
  return bytes;
}

// The sample's server as the reader must return it: flags 0, id 4, then the four texts in file
// order.
const dwg::LibraryServerEntry kSampleServer{0, 4, "\\\\srv\\Lib.000", "", "x", "fourth"};

// The files kept aside beside `file`.
std::vector<fs::path> keptAside(const fs::path& file) {
  // Any file in the same folder whose name starts with "<name>.damaged-" counts, whatever stamp or
  // number follows.
  std::vector<fs::path> kept;
  const std::string prefix = file.filename().string() + ".damaged-";
  for (const auto& e : fs::directory_iterator(file.parent_path())) {
    if (e.path().filename().string().rfind(prefix, 0) == 0) kept.push_back(e.path());
  }
  return kept;
}

constexpr dwg::RegistryState kLoaded = dwg::RegistryState::Loaded;
constexpr dwg::RegistryState kDamaged = dwg::RegistryState::Damaged;

std::vector<dwg::ShortcutEntry> sampleShortcuts() {
  // The sample's shortcuts in memory: the Chinese texts are UTF-8 here while the file holds them
  // in code page 936, and flags always read back as 0.
  return {{0, 3, "Pumps", "C:\\Lib\\Pumps", ""}, {0, 9, "电气", "D:\\图库", "note"}};
}

// The first `count` shortcuts of the sample.
std::vector<dwg::ShortcutEntry> firstShortcuts(std::size_t count) {
  // resize only shrinks here, since count never exceeds the sample's two shortcuts.
  auto all = sampleShortcuts();
  all.resize(count);
  return all;
}

class LibraryRegistryTest : public ::testing::Test {
 protected:
  fs::path libDat() const { return dir_ / "Lib.dat"; }

  // A registry bound to Lib.dat in the test folder (the file need not exist).
  dwg::LibraryRegistry boundRegistry() {
    // Loading a path that does not exist still binds it, so a later save writes Lib.dat; the load
    // status is ignored on purpose.
    dwg::LibraryRegistry registry;
    registry.load(libDat());
    return registry;
  }

  // Each test gets its own temporary folder.
  dvtest::TempDir dir_;
};

TEST_F(LibraryRegistryTest, EmptyRegistryIsNinetySixExactBytes) {
  dwg::LibraryRegistry registry = boundRegistry();
  // An empty, unmodified registry writes nothing, so setModified is what makes this save produce a
  // file.
  registry.setModified();
  ASSERT_TRUE(registry.save());

  std::string expected("KBX\0", 4);
  expected += std::string("\0\0\0\0", 4);    // 0
  expected += std::string("\1\0\0\0", 4);    // 1
  expected += std::string(16, '\0');         // reserved
  expected += std::string("\0\0\0\0", 4);    // two empty counts
  expected += std::string(64, '\0');         // trailer
  // 28 header bytes, two 2-byte counts and the 64-byte trailer: 28 + 4 + 64 = 96.
  ASSERT_EQ(expected.size(), 96u);
  EXPECT_EQ(readAll(libDat()), expected);
}

TEST_F(LibraryRegistryTest, ShortcutEntryIsWrittenWithLengthsAndNoTerminators) {
  dwg::LibraryRegistry registry = boundRegistry();
  // The 0xFF00 flags leave no trace on disk: the entry written starts with the id.
  ASSERT_NE(registry.addShortcut({0xFF00, 3, "Pumps", "C:\\Lib\\Pumps", ""}), nullptr);
  ASSERT_TRUE(registry.save());

  const std::string file = readAll(libDat());
  const std::string entry = RawFile().u16(3).text("Pumps").text("C:\\Lib\\Pumps").text("").str();
  // The id, then each text's length prefix and bytes: 2 + (2 + 5) + (2 + 12) + (2 + 0) = 25.
  ASSERT_EQ(entry.size(), 2u + 2 + 5 + 2 + 12 + 2);
  // Header 28, shortcut count 2, the entry, server count 2 and trailer 64, which puts the single
  // entry at offset 30.
  ASSERT_EQ(file.size(), 28u + 2 + entry.size() + 2 + 64);
  EXPECT_EQ(file.substr(28, 2), std::string("\1\0", 2));
  EXPECT_EQ(file.substr(30, entry.size()), entry);
  // The server count directly after the entry is 0.
  EXPECT_EQ(file.substr(30 + entry.size(), 2), std::string("\0\0", 2));
  EXPECT_EQ(file.substr(32 + entry.size()), std::string(64, '\0'));
}

TEST_F(LibraryRegistryTest, ReadsHandMadeFile) {
  const SampleFile sample = sampleFile();
  dir_.write("Lib.dat", sample.bytes);
  dwg::LibraryRegistry registry;
  // The status holds the state and how many shortcuts and servers were read.
  EXPECT_EQ(registry.load(libDat()), (dwg::RegistryLoadStatus{kLoaded, 2, 1}));
  EXPECT_EQ(registry.shortcuts(), sampleShortcuts());
  EXPECT_EQ(registry.servers(), std::vector<dwg::LibraryServerEntry>{kSampleServer});
  // Loading alone leaves the registry unmodified.
  EXPECT_FALSE(registry.isModified());
}

TEST_F(LibraryRegistryTest, RoundTripKeepsChineseTextsAsCodePage936OnDisk) {
  dwg::LibraryRegistry registry = boundRegistry();
  registry.addShortcut({0, 5, "电气开关", "D:\\图库\\电气", "备注"});
  // A shortcut whose texts are all empty must survive the round trip too.
  registry.addShortcut({0, 6, "", "", ""});
  registry.addServer({0, 2, "\\\\服务器\\Lib.000", "目标", "三", "四"});
  ASSERT_TRUE(registry.save());

  const std::string file = readAll(libDat());
  // 电气开关 in code page 936, preceded by its byte length.
  EXPECT_NE(file.find(std::string("\x08\x00\xB5\xE7\xC6\xF8\xBF\xAA\xB9\xD8", 10)), std::string::npos);
  EXPECT_EQ(file.find("电"), std::string::npos);  // no UTF-8 on disk

  // A fresh registry reading the file back must get the same UTF-8 texts and entry order.
  dwg::LibraryRegistry reread;
  ASSERT_EQ(reread.load(libDat()).state, kLoaded);
  EXPECT_EQ(reread.shortcuts(), registry.shortcuts());
  EXPECT_EQ(reread.servers(), registry.servers());
}

TEST_F(LibraryRegistryTest, FlagsAreNotStored) {
  dwg::LibraryRegistry registry = boundRegistry();
  // Flags 0xFF00 and 0x800 exist only in memory; the file has no field for them, so every entry
  // reloads with flags 0.
  registry.addShortcut({0xFF00, 1, "a", "b", ""});
  registry.addShortcut({0x800, 2, "c", "d", ""});
  registry.addServer({0x800, 3, "e", "f", "", ""});
  ASSERT_TRUE(registry.save());

  dwg::LibraryRegistry reread;
  ASSERT_EQ(reread.load(libDat()).state, kLoaded);
  ASSERT_EQ(reread.shortcuts().size(), 2u);
  for (const auto& e : reread.shortcuts()) EXPECT_EQ(e.flags, 0u);
  EXPECT_EQ(reread.servers().at(0).flags, 0u);
}

TEST_F(LibraryRegistryTest, ForeignFileIsKeptAsideWhenTheFirstSaveReplacesIt) {
  // Inverting the third magic byte makes the file something other than a registry.
  const std::string foreign = flipped(sampleFile().bytes, 2);
  dir_.write("Lib.dat", foreign);

  dwg::LibraryRegistry registry;
  // A file with the wrong magic loads as Damaged with no entries.
  EXPECT_EQ(registry.load(libDat()), (dwg::RegistryLoadStatus{kDamaged, 0, 0}));
  EXPECT_TRUE(registry.shortcuts().empty());
  EXPECT_TRUE(registry.servers().empty());

  ASSERT_TRUE(registry.save());  // not modified: the foreign file stays where it is
  EXPECT_EQ(readAll(libDat()), foreign);
  EXPECT_TRUE(keptAside(libDat()).empty());

  // On the empty registry nextFreeId is 1; this change makes the next save replace the foreign
  // file, which is kept aside first instead of being lost.
  registry.addShortcut({0, registry.nextFreeId(), "Pumps", "C:\\Lib\\Pumps", ""});
  ASSERT_TRUE(registry.save());
  const auto kept = keptAside(libDat());
  ASSERT_EQ(kept.size(), 1u);
  // keptDamagedFile reports the path that this save kept aside.
  EXPECT_EQ(kept[0], registry.keptDamagedFile());
  EXPECT_EQ(readAll(kept[0]), foreign);
  dwg::LibraryRegistry reread;
  ASSERT_EQ(reread.load(libDat()).state, kLoaded);
  EXPECT_EQ(reread.shortcuts(), (std::vector<dwg::ShortcutEntry>{{0, 1, "Pumps", "C:\\Lib\\Pumps", ""}}));
}

TEST_F(LibraryRegistryTest, SaveWritesNothingUnlessModified) {
  dir_.write("Lib.dat", sampleFile().bytes);
  dwg::LibraryRegistry registry;
  ASSERT_EQ(registry.load(libDat()).state, kLoaded);
  // With the file removed, any write would show up as a new Lib.dat.
  fs::remove(libDat());
  EXPECT_TRUE(registry.save());
  EXPECT_FALSE(fs::exists(libDat()));

  registry.findShortcut(3)->flags = 0x800;  // in-place edits need setModified()
  EXPECT_TRUE(registry.save());
  EXPECT_FALSE(fs::exists(libDat()));

  registry.setModified();
  EXPECT_TRUE(registry.save());
  EXPECT_TRUE(fs::exists(libDat()));
  // A successful save clears the modified mark.
  EXPECT_FALSE(registry.isModified());
}

TEST_F(LibraryRegistryTest, TruncatedFileKeepsEveryEntryCompleteBeforeTheCut) {
  const SampleFile sample = sampleFile();
  // Cuts the sample at every length from 0, the empty file, up to its full size.
  for (std::size_t length = 0; length <= sample.bytes.size(); ++length) {
    SCOPED_TRACE(length);
    dir_.write("Lib.dat", truncated(sample.bytes, length));
    dwg::LibraryRegistry registry;
    const dwg::RegistryLoadStatus status = registry.load(libDat());
    // The trailer is padding, so a file cut inside it has lost nothing.
    EXPECT_EQ(status.state, length >= sample.entriesEnd ? kLoaded : kDamaged);
    // Only shortcuts whose bytes all lie before the cut survive: at length shortcutEnds[0] one is
    // kept, and one byte less keeps none.
    const auto shortcuts = static_cast<std::size_t>(
        std::count_if(sample.shortcutEnds.begin(), sample.shortcutEnds.end(), [&](std::size_t end) { return end <= length; }));
    EXPECT_EQ(registry.shortcuts(), firstShortcuts(shortcuts));
    // serverEnd equals entriesEnd, so the server is present exactly when the state is Loaded.
    EXPECT_EQ(registry.servers().size(), length >= sample.serverEnd ? 1u : 0u);
    // The status counts match what was kept, even for damaged files.
    EXPECT_EQ(status.shortcuts, registry.shortcuts().size());
    EXPECT_EQ(status.servers, registry.servers().size());
    // Recovering entries does not mark the registry modified, so nothing is saved unless asked.
    EXPECT_FALSE(registry.isModified());
  }
}

TEST_F(LibraryRegistryTest, DamagedFilesKeepTheEntriesBeforeTheDamage) {
  const SampleFile sample = sampleFile();
  // Each case names the damage, gives the file bytes, and says how many of the sample's shortcuts
  // and servers must survive, always counted from the front. A wrong shortcut count, whether too
  // high, too low or negative, still yields both shortcuts and the server. A bad text length in
  // the second shortcut stops the reader after the first.
  const struct {
    const char* what;
    std::string bytes;
    std::size_t shortcuts;  // of the sample's, from the first
    std::size_t servers;
  } cases[] = {
      {"empty file", "", 0, 0},
      {"magic only", std::string("KBX\0", 4), 0, 0},
      {"binary garbage", std::string(4096, '\xA5'), 0, 0},
      {"damaged magic", flipped(sample.bytes, 1), 0, 0},
      {"shortcut count beyond the file", setU16(sample.bytes, sample.shortcutCount, 0x7FFF), 2, 1},
      {"shortcut count one too many", setU16(sample.bytes, sample.shortcutCount, 3), 2, 1},
      {"shortcut count one too few", setU16(sample.bytes, sample.shortcutCount, 1), 2, 1},
      {"negative shortcut count", setU16(sample.bytes, sample.shortcutCount, 0xFFFF), 2, 1},
      {"server count beyond the file", setU16(sample.bytes, sample.serverCount, 30000), 2, 1},
      {"text length beyond the file", setU16(sample.bytes, sample.secondAliasLength, 0x7FFF), 1, 0},
      {"shortcut count beyond a file without its trailer",
       truncated(setU16(sample.bytes, sample.shortcutCount, 0x7FFF), sample.entriesEnd), 2, 0},
      {"cut inside the second shortcut", truncated(sample.bytes, sample.shortcutEnds[1] - 3), 1, 0},
      {"cut inside the server", truncated(sample.bytes, sample.serverEnd - 1), 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.write("Lib.dat", c.bytes);
    dwg::LibraryRegistry registry;
    // Every case here is Damaged, and its status counts equal the entries kept.
    EXPECT_EQ(registry.load(libDat()), (dwg::RegistryLoadStatus{kDamaged, c.shortcuts, c.servers}));
    EXPECT_EQ(registry.shortcuts(), firstShortcuts(c.shortcuts));
    // The only server that can be kept is the sample's, so the list is either that one entry or
    // empty.
    EXPECT_EQ(registry.servers(), std::vector<dwg::LibraryServerEntry>(c.servers, kSampleServer));
    EXPECT_FALSE(registry.isModified());
  }
}

TEST_F(LibraryRegistryTest, DamagedFileIsKeptAsideOnceAndTheRecoveredEntriesAreSavedWithTheChange) {
  // A server count of 30000 damages the file, but both shortcuts and the server are still
  // recovered.
  const std::string damaged = setU16(sampleFile().bytes, sampleFile().serverCount, 30000);
  dir_.write("Lib.dat", damaged);
  dwg::LibraryRegistry registry;
  ASSERT_EQ(registry.load(libDat()), (dwg::RegistryLoadStatus{kDamaged, 2, 1}));
  registry.addShortcut({0, registry.nextFreeId(), "New", "E:\\New", ""});
  // The first save after a Damaged load keeps the damaged bytes aside, then writes the recovered
  // entries plus the new one.
  ASSERT_TRUE(registry.save());

  const auto kept = keptAside(libDat());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(readAll(kept[0]), damaged);
  // <name>.damaged-YYYYMMDD-HHMMSS
  const std::string stamp = kept[0].filename().string().substr(std::string("Lib.dat.damaged-").size());
  // Fifteen characters: eight digits, a dash at index 8, then six digits.
  ASSERT_EQ(stamp.size(), 15u) << stamp;
  for (std::size_t i = 0; i < stamp.size(); ++i) {
    EXPECT_TRUE(i == 8 ? stamp[i] == '-' : std::isdigit(static_cast<unsigned char>(stamp[i]))) << stamp;
  }

  dwg::LibraryRegistry reread;
  // The recovered shortcuts 3 and 9 plus the new one with id 10, and the server, now loading as
  // Loaded.
  ASSERT_EQ(reread.load(libDat()), (dwg::RegistryLoadStatus{kLoaded, 3, 1}));
  EXPECT_EQ(reread.shortcuts().back().alias, "New");

  // The file is sound now: later saves keep nothing more.
  reread.removeShortcut(3);
  ASSERT_TRUE(reread.save());
  // Still only the file kept by the first save, because a sound file is never kept aside.
  EXPECT_EQ(keptAside(libDat()).size(), 1u);
  // keptDamagedFile is empty on a registry whose load found the file sound.
  EXPECT_TRUE(reread.keptDamagedFile().empty());
}

TEST_F(LibraryRegistryTest, FileDamagedAfterLoadingIsKeptAsideTooAndNoKeptFileIsReplaced) {
  dir_.write("Lib.dat", sampleFile().bytes);
  dwg::LibraryRegistry registry;
  ASSERT_EQ(registry.load(libDat()).state, kLoaded);
  // Two different garbage images are written over Lib.dat after the load, each followed by a save.
  const std::string garbage[] = {std::string(300, '\x5A'), std::string(200, '\x11')};
  for (const std::string& bytes : garbage) {
    dir_.write("Lib.dat", bytes);
    registry.setModified();
    // Each save finds Lib.dat no longer sound and keeps it aside before writing the loaded
    // entries.
    ASSERT_TRUE(registry.save());
  }
  // Both saves may fall into one second; the second name then carries a number.
  std::vector<std::string> kept;
  for (const auto& path : keptAside(libDat())) kept.push_back(readAll(path));
  // Sorting makes the check independent of the kept file names; byte 0x11 sorts before 0x5A, so
  // garbage[1] comes first.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{garbage[1], garbage[0]}));
}

TEST_F(LibraryRegistryTest, NegativeCountsAndLengthsReadAsNothing) {
  // A negative count holds no entries and a negative length is an empty text without bytes.
  dir_.write("Lib.dat", RawFile().header().u16(0x8000).u16(0xFFFF).trailer().str());
  dwg::LibraryRegistry counts;
  EXPECT_EQ(counts.load(libDat()).state, kLoaded);
  EXPECT_TRUE(counts.shortcuts().empty());
  EXPECT_TRUE(counts.servers().empty());

  dir_.write("Lib.dat",
             RawFile().header().u16(1).u16(5).u16(0xFFFE).text("C:\\x").u16(0x8000).u16(0).trailer().str());
  dwg::LibraryRegistry lengths;
  ASSERT_EQ(lengths.load(libDat()).state, kLoaded);
  ASSERT_EQ(lengths.shortcuts().size(), 1u);
  EXPECT_EQ(lengths.shortcuts()[0].id, 5);
  EXPECT_EQ(lengths.shortcuts()[0].alias, "");
  EXPECT_EQ(lengths.shortcuts()[0].targetPath, "C:\\x");
  EXPECT_EQ(lengths.shortcuts()[0].thirdText, "");
}

TEST_F(LibraryRegistryTest, MissingOrUnreadablePathReadsEmpty) {
  dwg::LibraryRegistry registry;
  // A path that does not exist is Missing and a directory is Unreadable; both leave the lists
  // empty.
  EXPECT_EQ(registry.load(dir_ / "missing.dat"), (dwg::RegistryLoadStatus{dwg::RegistryState::Missing, 0, 0}));
  EXPECT_EQ(registry.load(dir_.path()), (dwg::RegistryLoadStatus{dwg::RegistryState::Unreadable, 0, 0}));
  EXPECT_TRUE(registry.shortcuts().empty());
  // path() keeps the last path given to load, even when it could not be read.
  EXPECT_EQ(registry.path(), dir_.path());
}

TEST_F(LibraryRegistryTest, LoadReplacesEarlierEntries) {
  dir_.write("Lib.dat", sampleFile().bytes);
  dwg::LibraryRegistry registry;
  // This unsaved entry must be dropped by the load, not merged into it.
  registry.addShortcut({0, 70, "old", "old", ""});
  ASSERT_EQ(registry.load(libDat()).state, kLoaded);
  EXPECT_EQ(registry.shortcuts(), sampleShortcuts());
  EXPECT_FALSE(registry.isModified());
  // A later load of a missing file clears the lists as well.
  EXPECT_EQ(registry.load(dir_ / "missing.dat").state, dwg::RegistryState::Missing);
  EXPECT_TRUE(registry.shortcuts().empty());
}

TEST_F(LibraryRegistryTest, LongTextsAreCutTo299BytesAtACharacterBoundary) {
  dwg::LibraryRegistry registry = boundRegistry();
  std::string chinese;
  // 图 takes 3 bytes in UTF-8 and 2 in code page 936, so the 200 copies are 600 bytes in memory and
  // 400 on disk.
  for (int i = 0; i < 200; ++i) chinese += "图";  // 400 bytes in code page 936
  registry.addShortcut({0, 1, std::string(400, 'a'), chinese, "a" + chinese});
  ASSERT_TRUE(registry.save());

  dwg::LibraryRegistry reread;
  ASSERT_EQ(reread.load(libDat()).state, kLoaded);
  const dwg::ShortcutEntry& e = reread.shortcuts().at(0);
  // 400 ASCII bytes are cut to 299, one byte per character.
  EXPECT_EQ(e.alias, std::string(299, 'a'));
  EXPECT_EQ(e.targetPath, chinese.substr(0, 149 * 3));  // 298 bytes: 299 would split a character
  // With the leading "a", 1 + 149 × 2 = 299 bytes fit exactly, so the same 149 characters survive.
  EXPECT_EQ(e.thirdText, "a" + chinese.substr(0, 149 * 3));
}

TEST_F(LibraryRegistryTest, OverlongTextOnDiskIsCutAndTheFollowingFieldsStillRead) {
  const std::string longText(1000, 'p');
  // The first alias is 1000 bytes, then comes target "x" and a second shortcut, so the reader must
  // skip the bytes past the cut to stay aligned with the fields after it.
  dir_.write("Lib.dat",
             RawFile().header().u16(2).u16(1).text(longText).text("x").text("").u16(2).text("b").text("").text("")
                 .u16(0).trailer().str());
  dwg::LibraryRegistry registry;
  ASSERT_EQ(registry.load(libDat()).state, kLoaded);
  ASSERT_EQ(registry.shortcuts().size(), 2u);
  EXPECT_EQ(registry.shortcuts()[0].alias, std::string(299, 'p'));
  EXPECT_EQ(registry.shortcuts()[0].targetPath, "x");
  EXPECT_EQ(registry.shortcuts()[1].alias, "b");
}

TEST_F(LibraryRegistryTest, UndecodableBytesReadAsTheQuestionMarkASaveWrites) {
  // Byte 0xFF cannot be decoded and becomes '?'; the target's five bytes hold a NUL at the third.
  dir_.write("Lib.dat", RawFile().header().u16(1).u16(1).text("A\xFF" "B").text(std::string("ab\0cd", 5)).text("")
                            .u16(0).trailer().str());
  dwg::LibraryRegistry registry;
  ASSERT_EQ(registry.load(libDat()).state, kLoaded);
  EXPECT_EQ(registry.shortcuts().at(0).alias, "A?B");
  EXPECT_EQ(registry.shortcuts().at(0).targetPath, "ab");  // the buffer ended at its NUL

  registry.setModified();
  ASSERT_TRUE(registry.save());
  dwg::LibraryRegistry reread;
  ASSERT_EQ(reread.load(libDat()).state, kLoaded);
  // The '?' written in place of the undecodable byte reads back the same, so a second round trip
  // changes nothing.
  EXPECT_EQ(reread.shortcuts(), registry.shortcuts());
}

TEST_F(LibraryRegistryTest, FailedSaveKeepsThePreviousFileAndStaysModified) {
  // The target's folder is gone.
  {
    dwg::LibraryRegistry registry;
    // The parent folder does not exist, so this save must fail.
    registry.load(dir_ / "gone" / "Lib.dat");
    registry.addShortcut({0, 1, "a", "b", ""});
    EXPECT_FALSE(registry.save());
    // A failed save keeps the modified mark, so a later save can try again.
    EXPECT_TRUE(registry.isModified());
  }
  // The target is a directory holding a file: both stay, and nothing but the lock file is
  // left beside it.
  {
    // Here Lib.dat is a directory.
    fs::create_directory(libDat());
    dir_.write("Lib.dat/keep.txt", "keep");
    dwg::LibraryRegistry registry = boundRegistry();
    registry.addShortcut({0, 1, "a", "b", ""});
    EXPECT_FALSE(registry.save());
    EXPECT_TRUE(registry.isModified());
    EXPECT_EQ(readAll(libDat() / "keep.txt"), "keep");
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(dir_.path())) left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<fs::path>{"Lib.dat", "Lib.dat.lock"}));
  }
}

TEST_F(LibraryRegistryTest, SaveKeepsTheFilePermissions) {
  dir_.write("Lib.dat", sampleFile().bytes);
  // Owner read and write only; the rewritten file must carry exactly these bits.
  fs::permissions(libDat(), fs::perms::owner_read | fs::perms::owner_write);
  dwg::LibraryRegistry registry;
  ASSERT_EQ(registry.load(libDat()).state, kLoaded);
  registry.setModified();
  ASSERT_TRUE(registry.save());
  EXPECT_EQ(fs::status(libDat()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(LibraryRegistryTest, NextFreeIdIsOneMoreThanTheLargestAndNeverWraps) {
  dwg::LibraryRegistry registry;
  // An empty registry gives 1.
  EXPECT_EQ(registry.nextFreeId(), 1);
  registry.addShortcut({0, 3, "", "", ""});
  registry.addShortcut({0, 7, "", "", ""});
  EXPECT_EQ(registry.nextFreeId(), 8);
  registry.addServer({0, 20, "", "", "", ""});
  // Server ids count as well: the largest across both lists is 20.
  EXPECT_EQ(registry.nextFreeId(), 21);
  registry.addShortcut({0, 65535, "", "", ""});
  registry.addShortcut({0, 1, "", "", ""});
  // Once 65535 is taken the result no longer follows the largest id: with 1, 3, 7, 20 and 65535 in
  // use it is 2, not a wrapped 0.
  EXPECT_EQ(registry.nextFreeId(), 2);
}

TEST_F(LibraryRegistryTest, AddFindRemoveKeepOrderAndMarkModified) {
  dwg::LibraryRegistry registry;
  registry.addShortcut({0, 1, "one", "", ""});
  registry.addShortcut({0, 2, "two", "", ""});
  registry.addShortcut({0, 3, "three", "", ""});
  registry.addServer({0, 1, "server", "", "", ""});
  // Adding entries marks the registry modified.
  EXPECT_TRUE(registry.isModified());

  // Clearing the mark lets the lookups and the failed removal below be seen to leave it clear.
  registry.setModified(false);
  ASSERT_NE(registry.findShortcut(2), nullptr);
  EXPECT_EQ(registry.findShortcut(2)->alias, "two");
  EXPECT_EQ(registry.findShortcut(4), nullptr);
  EXPECT_EQ(registry.findServer(1)->alias, "server");
  // Removing an absent id returns false and marks nothing.
  EXPECT_FALSE(registry.removeShortcut(4));
  EXPECT_FALSE(registry.isModified());

  EXPECT_TRUE(registry.removeShortcut(2));
  EXPECT_TRUE(registry.isModified());
  ASSERT_EQ(registry.shortcuts().size(), 2u);
  // Removal keeps the remaining entries in their order.
  EXPECT_EQ(registry.shortcuts()[0].alias, "one");
  EXPECT_EQ(registry.shortcuts()[1].alias, "three");
  EXPECT_TRUE(registry.removeServer(1));
  EXPECT_TRUE(registry.servers().empty());
}

TEST_F(LibraryRegistryTest, ListsStopAtTheLargestCountTheFileCanHold) {
  dwg::LibraryRegistry registry = boundRegistry();
  // kMaxEntries shortcuts with ids 1 upward all fit; one more add returns nullptr instead of an
  // entry.
  for (std::size_t i = 0; i < dwg::LibraryRegistry::kMaxEntries; ++i) {
    ASSERT_NE(registry.addShortcut({0, static_cast<std::uint16_t>(i + 1), "", "", ""}), nullptr);
  }
  EXPECT_EQ(registry.addShortcut({0, 40000, "", "", ""}), nullptr);
  ASSERT_TRUE(registry.save());
  dwg::LibraryRegistry reread;
  ASSERT_EQ(reread.load(libDat()).state, kLoaded);
  EXPECT_EQ(reread.shortcuts().size(), dwg::LibraryRegistry::kMaxEntries);
  // The ids run from 1 to kMaxEntries, so nextFreeId 32768 means kMaxEntries is 32767.
  EXPECT_EQ(reread.nextFreeId(), 32768);
}

// --- sessions sharing one file ------------------------------------------------------------

std::vector<std::string> aliases(const dwg::LibraryRegistry& registry) {
  // Aliases in list order, so the checks see the order on disk.
  std::vector<std::string> out;
  for (const auto& e : registry.shortcuts()) out.push_back(e.alias);
  return out;
}

bool idsAreUnique(const dwg::LibraryRegistry& registry) {
  // Shortcut and server ids are collected together because nextFreeId covers both lists; sorting
  // puts any duplicates next to each other.
  std::vector<std::uint16_t> ids;
  for (const auto& e : registry.shortcuts()) ids.push_back(e.id);
  for (const auto& e : registry.servers()) ids.push_back(e.id);
  std::sort(ids.begin(), ids.end());
  return std::adjacent_find(ids.begin(), ids.end()) == ids.end();
}

TEST_F(LibraryRegistryTest, TwoSessionsAddingShortcutsKeepBoth) {
  dir_.write("Lib.dat", sampleFile().bytes);
  dwg::LibraryRegistry first;
  dwg::LibraryRegistry second;
  ASSERT_EQ(first.load(libDat()).state, kLoaded);
  ASSERT_EQ(second.load(libDat()).state, kLoaded);
  // Both take the same next id.
  first.addShortcut({0, first.nextFreeId(), "First", "E:\\First", ""});
  second.addShortcut({0, second.nextFreeId(), "Second", "E:\\Second", ""});
  ASSERT_TRUE(first.save());
  // The second save must merge with what the first session wrote instead of overwriting it, and
  // both shortcuts started with the same id.
  ASSERT_TRUE(second.save());

  dwg::LibraryRegistry reread;
  ASSERT_EQ(reread.load(libDat()).state, kLoaded);
  // The sample's two shortcuts, then the first session's, then the second's.
  EXPECT_EQ(aliases(reread), (std::vector<std::string>{"Pumps", "电气", "First", "Second"}));
  EXPECT_TRUE(idsAreUnique(reread));
  EXPECT_EQ(reread.servers(), std::vector<dwg::LibraryServerEntry>{kSampleServer});
  // The later session now holds what it wrote.
  EXPECT_EQ(second.shortcuts(), reread.shortcuts());
}

TEST_F(LibraryRegistryTest, ASessionNeverUndoesAnotherSessionsChangeOrRemoval) {
  dir_.write("Lib.dat", sampleFile().bytes);
  dwg::LibraryRegistry first;
  dwg::LibraryRegistry second;
  ASSERT_EQ(first.load(libDat()).state, kLoaded);
  ASSERT_EQ(second.load(libDat()).state, kLoaded);

  // The first session edits an alias in place and saves it.
  first.findShortcut(3)->alias = "Pumps (new)";
  first.setModified();
  ASSERT_TRUE(first.save());
  // The second session, loaded before that save, removes shortcut 9.
  ASSERT_TRUE(second.removeShortcut(9));
  ASSERT_TRUE(second.save());
  // The first session still holds shortcut 9 and the old server; it changes only the server.
  first.findServer(4)->fourthText = "changed";
  first.setModified();
  // This save must keep the other session's removal and the alias change already on disk, and add
  // only the server change.
  ASSERT_TRUE(first.save());

  dwg::LibraryRegistry reread;
  ASSERT_EQ(reread.load(libDat()).state, kLoaded);
  // Only shortcut 3 remains, with the new alias: shortcut 9 stays removed.
  EXPECT_EQ(reread.shortcuts(), (std::vector<dwg::ShortcutEntry>{{0, 3, "Pumps (new)", "C:\\Lib\\Pumps", ""}}));
  ASSERT_EQ(reread.servers().size(), 1u);
  EXPECT_EQ(reread.servers()[0].fourthText, "changed");
}

TEST_F(LibraryRegistryTest, FileMissingOrDamagedAtSaveKeepsTheEntriesTheSessionStartedFrom) {
  dir_.write("Lib.dat", sampleFile().bytes);
  dwg::LibraryRegistry registry;
  ASSERT_EQ(registry.load(libDat()).state, kLoaded);
  registry.addShortcut({0, registry.nextFreeId(), "New", "E:\\New", ""});
  // Between load and save the file is cut after its first shortcut, so the save finds it damaged.
  dir_.write("Lib.dat", truncated(sampleFile().bytes, sampleFile().shortcutEnds[0]));
  // The save writes the entries loaded at the start plus the new one, and keeps the damaged file
  // aside.
  ASSERT_TRUE(registry.save());
  dwg::LibraryRegistry reread;
  ASSERT_EQ(reread.load(libDat()).state, kLoaded);
  EXPECT_EQ(aliases(reread), (std::vector<std::string>{"Pumps", "电气", "New"}));
  EXPECT_EQ(reread.servers().size(), 1u);
  EXPECT_EQ(keptAside(libDat()).size(), 1u);

  // This time the file is gone when the save runs.
  fs::remove(libDat());
  // Shortcut 3 is Pumps; the save must write the loaded entries without it, not an empty list.
  reread.removeShortcut(3);
  ASSERT_TRUE(reread.save());
  dwg::LibraryRegistry last;
  ASSERT_EQ(last.load(libDat()).state, kLoaded);
  EXPECT_EQ(aliases(last), (std::vector<std::string>{"电气", "New"}));
}

// Two processes adding shortcuts to one file in turns they do not choose: every one stays.
TEST_F(LibraryRegistryTest, TwoProcessesAddingShortcutsLoseNone) {
  // Each process loads, adds one shortcut and saves, kRounds times, so their saves interleave.
  constexpr int kRounds = 40;
  const auto addAll = [this](const std::string& who) {
    for (int i = 0; i < kRounds; ++i) {
      dwg::LibraryRegistry registry;
      registry.load(libDat());
      registry.addShortcut({0, registry.nextFreeId(), who + std::to_string(i), "C:\\" + who, ""});
      if (!registry.save()) return false;
    }
    return true;
  };
  // The child runs the same loop and exits with 1 as soon as a save fails; _exit skips the test
  // framework's exit handlers in the child.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(addAll("child") ? 0 : 1);
  const bool parentSaved = addAll("parent");
  int status = 0;
  // Waiting for the child ensures all its saves are done before the file is read.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(parentSaved);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  dwg::LibraryRegistry reread;
  ASSERT_EQ(reread.load(libDat()).state, kLoaded);
  std::vector<std::string> found = aliases(reread);
  std::vector<std::string> expected;
  for (const char* who : {"child", "parent"}) {
    for (int i = 0; i < kRounds; ++i) expected.push_back(who + std::to_string(i));
  }
  std::sort(found.begin(), found.end());
  std::sort(expected.begin(), expected.end());
  // Both lists are sorted, so neither the interleaving nor each process's order matters; all 80
  // aliases must appear exactly once.
  EXPECT_EQ(found, expected);
  EXPECT_TRUE(idsAreUnique(reread));
}

}  // namespace
