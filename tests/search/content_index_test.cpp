// The content index: a repeated search reads nothing, a changed drawing is read again, a
// removed one is never listed, and a damaged index file is rebuilt.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>

#include "search/content_index.h"
#include "search/search_engine.h"
#include "search_fixture.h"

namespace {

using namespace search;
using searchtest::RecordingListener;
using Names = std::vector<std::string>;

// Runs the search engine over three DXF drawings in lib, with an index file under cache that stays
// between the searches of one test.
class IndexedSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    // a and c share the layer WALLS, and b and c share the word Valve in their texts.
    searchtest::writeDxfDrawing(dir, "lib/a.dxf", {"WALLS"}, {"Pump P-101"});
    searchtest::writeDxfDrawing(dir, "lib/b.dxf", {"DOORS"}, {"Valve V-7"});
    searchtest::writeDxfDrawing(dir, "lib/c.dxf", {"WALLS"}, {"Valve V-8"});
  }
  // Page 1 by `words` over layers and texts.
  std::pair<Names, SearchStats> search(Names words) {
    // A fresh ContentIndex on the same file for every search, so each call opens the index file
    // again.
    ContentIndex index(dir / "cache" / "index.sqlite");
    // Messages are taken before the run, so only those the index gives when opened are seen.
    messages = index.messages();
    SearchCriteria c;
    c.locations = {dir / "lib"};
    c.namePattern = "*.dxf";
    c.page = Page::Objects;
    // Texts and layer names are both searched, so "walls" hits by layer and "valve" by text.
    c.objectMask = kObjText | kObjLayers;
    c.words = std::move(words);
    RecordingListener l;
    os::ManualResetEvent stop;
    const SearchStats s = SearchEngine(c, l, &index).run(stop);
    return {l.names(), s};
  }
  dvtest::TempDir dir;
  std::vector<std::string> messages;
  // Raw connection for the one test that checkpoints the index file directly.
  sqlite3* probe_ = nullptr;
};

TEST_F(IndexedSearch, ARepeatedSearchReadsNoDrawingAndFindsTheSame) {
  const auto [first, firstStats] = search({"walls"});
  EXPECT_EQ(first, (Names{"a.dxf", "c.dxf"}));
  // The first search reads all three drawings to fill the index.
  EXPECT_EQ(firstStats.drawingsRead, 3u);
  const auto [again, stats] = search({"valve"});
  EXPECT_EQ(again, (Names{"b.dxf", "c.dxf"}));
  // Different words, yet no drawing is read: the index holds their content, and all three answers
  // come from it.
  EXPECT_EQ(stats.drawingsRead, 0u);
  EXPECT_EQ(stats.indexAnswers, 3u);
  EXPECT_TRUE(messages.empty());
}

TEST_F(IndexedSearch, AChangedDrawingIsReadAgainAndARemovedOneIsNeverListed) {
  search({"walls"});
  // Same size, new text: only the stamp tells.
  searchtest::writeDxfDrawing(dir, "lib/a.dxf", {"WALLS"}, {"Pump P-102"});
  // The removed drawing must not come back from the index.
  std::filesystem::remove(dir / "lib" / "c.dxf");
  const auto [hits, stats] = search({"p-102"});
  EXPECT_EQ(hits, (Names{"a.dxf"}));
  // Only a.dxf is read again; b.dxf still answers from the index.
  EXPECT_EQ(stats.drawingsRead, 1u);
  EXPECT_EQ(search({"walls"}).first, (Names{"a.dxf"}));
  // A touch alone makes it read again.
  std::filesystem::last_write_time(dir / "lib" / "b.dxf", std::filesystem::file_time_type::clock::now());
  // b.dxf is read again only because its write time changed.
  EXPECT_EQ(search({"doors"}).second.drawingsRead, 1u);
}

TEST_F(IndexedSearch, ADamagedIndexFileIsRebuiltWithAMessage) {
  search({"walls"});
  const auto file = dir / "cache" / "index.sqlite";
  {
    // Garbage over the header and the first pages, as a crash of the disk might leave it.
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // 8192 bytes of one value over the start of the file, header included.
    const std::string junk(8192, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  // With the write-ahead log gone, sqlite has nothing to restore pages from, so the damage stands.
  std::filesystem::remove(file.string() + "-wal");
  const auto [hits, stats] = search({"walls"});
  EXPECT_EQ(hits, (Names{"a.dxf", "c.dxf"}));
  // A rebuilt index starts empty, so all three drawings are read again.
  EXPECT_EQ(stats.drawingsRead, 3u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("rebuilt"), std::string::npos) << messages[0];
  // The rebuilt index then serves the next search alone.
  EXPECT_EQ(search({"walls"}).second.drawingsRead, 0u);
}

TEST_F(IndexedSearch, AnIndexFolderThatCannotBeWrittenLeavesTheSearchWorking) {
  // A plain file named cache means the index folder cannot be created.
  dir.write("cache", "a file where the folder should be");
  const auto [hits, stats] = search({"walls"});
  EXPECT_EQ(hits, (Names{"a.dxf", "c.dxf"}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("without it"), std::string::npos) << messages[0];
}

TEST_F(IndexedSearch, AnIndexLockedByAnotherProgramLeavesTheSearchWorkingWithAMessage) {
  search({"walls"});
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "cache" / "index.sqlite").c_str(), &other), SQLITE_OK);
  // The other connection holds an exclusive lock until COMMIT, for the whole search below.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
  const auto [hits, stats] = search({"walls"});
  // The lock is released before the checks, so a failed expectation cannot leave it held.
  sqlite3_exec(other, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(hits, (Names{"a.dxf", "c.dxf"}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("locked"), std::string::npos) << messages[0];
  EXPECT_EQ(search({"walls"}).second.drawingsRead, 0u);  // the file itself was left as it was
}

TEST_F(IndexedSearch, DamageInsideTheIndexNeverChangesTheHits) {
  search({"walls"});
  const auto file = dir / "cache" / "index.sqlite";
  ASSERT_EQ(sqlite3_open(file.c_str(), &probe_), SQLITE_OK);
  // A TRUNCATE checkpoint moves the write-ahead log into the main file, so its size covers every
  // page written.
  sqlite3_exec(probe_, "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
  sqlite3_close(probe_);
  const auto size = std::filesystem::file_size(file);
  // 64 bytes every 1024 from offset 4096, leaving the first 4096 bytes, where the header lies, as
  // they are.
  for (std::uintmax_t at = 4096; at < size; at += 1024) {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(at));
    const std::string junk(64, '\xa5');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  // Whatever the damage, the hits are those of the drawings themselves, search after search.
  EXPECT_EQ(search({"walls"}).first, (Names{"a.dxf", "c.dxf"}));
  EXPECT_EQ(search({"valve"}).first, (Names{"b.dxf", "c.dxf"}));
  EXPECT_EQ(search({"walls"}).first, (Names{"a.dxf", "c.dxf"}));
}

}  // namespace
