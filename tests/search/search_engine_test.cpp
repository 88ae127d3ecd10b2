// The walk of a search: name-only listing, the content rule on real files, recycle bins,
// the 999-row limit, stopping, and encrypted package entries with their questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "packages/my_zip_archive.h"
#include "search/search_engine.h"
#include "search_fixture.h"

namespace {

using namespace search;
using searchtest::Properties;
using searchtest::RecordingListener;
using Names = std::vector<std::string>;

// Criteria with only locations set; everything else keeps its default, which the tests rely on.
SearchCriteria criteria(std::vector<std::filesystem::path> locations) {
  SearchCriteria c;
  c.locations = std::move(locations);
  return c;
}

Names sorted(Names v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Runs one search without a content index, with the given drive-root test.
Names run(const SearchCriteria& c, RecordingListener& l, DriveRootTest roots = {}) {
  os::ManualResetEvent stop;
  SearchEngine(c, l, nullptr, std::move(roots)).run(stop);
  return l.names();
}

class SearchFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The six fields are written in order; gate.dwg alone has DN50 and a custom property.
    searchtest::writePropertiesDrawing(dir, "gate.dwg", {"Gate Valve", "Valves", "Li Wei", "DN50", "", {"Owner=Smith"}});
    searchtest::writePropertiesDrawing(dir, "ball.DWG", {"Ball Valve", "Valves", "Zhang", "", "", {}});
    searchtest::writePropertiesDrawing(dir, "sub/pump.dwg", {"Pump", "Pumps", "Li Wei", "", "", {}});
    // notes.txt holds matching text under a name that is no drawing name, and plain.dwg has a
    // drawing name with no drawing inside.
    dir.write("notes.txt", "Gate Valve");
    dir.write("plain.dwg", "not a drawing at all");
  }
  dvtest::TempDir dir;
};

TEST_F(SearchFolders, WithNoBoxCheckedEveryNameMatchIsListedWhateverTheContentBox) {
  for (Page page : {Page::Properties, Page::Objects}) {
    RecordingListener l;
    SearchCriteria c = criteria({dir.path()});
    c.page = page;
    c.words = {"nothing like it"};  // the content box is disabled: ignored
    // The bool converts to 0 or 1, so the field mask is zero on the Properties page and all fields
    // on the Objects page, where only object boxes count.
    c.fieldMask = kAllFields * (page == Page::Objects);  // the other page's boxes do not count
    // With the defaults, sub/pump.dwg is reached, ball.DWG matches despite its upper-case
    // extension and notes.txt is left out; plain.dwg is listed since no content is checked.
    EXPECT_EQ(sorted(run(c, l)), (Names{"ball.DWG", "gate.dwg", "plain.dwg", "pump.dwg"}));
  }
  RecordingListener flat;
  SearchCriteria c = criteria({dir.path()});
  c.recursive = false;
  c.namePattern = "";
  // An empty pattern lists every file, notes.txt included, and without recursion pump.dwg in sub
  // is not reached.
  EXPECT_EQ(sorted(run(c, flat)), (Names{"ball.DWG", "gate.dwg", "notes.txt", "plain.dwg"}));
}

TEST_F(SearchFolders, RowsCarryTheSummaryTheFolderAndThePath) {
  RecordingListener l;
  SearchCriteria c = criteria({dir.path()});
  c.fieldMask = kFieldAuthor;
  c.words = {"li wei"};
  ASSERT_EQ(sorted(run(c, l)), (Names{"gate.dwg", "pump.dwg"}));
  // Hit order is not fixed, so gate.dwg is picked out by name.
  const SearchHit& gate = l.hits[0].fileName == "gate.dwg" ? l.hits[0] : l.hits[1];
  // location holds the folder, and data the full path of the drawing.
  EXPECT_EQ(gate.location, dir.path().string());
  EXPECT_EQ(gate.data, (dir / "gate.dwg").string());
  EXPECT_EQ(gate.summary.title, "Gate Valve");
  EXPECT_EQ(gate.summary.custom, (Names{"Owner=Smith"}));
}

TEST_F(SearchFolders, TwoWordsMustBothBeFoundAndWholeWordsMeanTheWholeField) {
  struct Case {
    Names words;
    bool whole;
    Names hits;
  } cases[] = {
      {{"valve"}, false, {"ball.DWG", "gate.dwg"}},
      {{"valve", "li wei"}, false, {"gate.dwg"}},
      {{"valve", "nobody"}, false, {}},
      {{"valve"}, true, {}},
      {{"gate valve"}, true, {"gate.dwg"}},
      {{"owner=smith", "dn50"}, false, {"gate.dwg"}},
  };
  // Every word must be found somewhere; with whole words a field must equal the word apart from
  // case, so "valve" misses "Valves" and "Gate Valve" while "gate valve" matches the title.
  for (const Case& k : cases) {
    RecordingListener l;
    SearchCriteria c = criteria({dir.path()});
    c.fieldMask = kAllFields;
    c.words = k.words;
    c.wholeWords = k.whole;
    EXPECT_EQ(sorted(run(c, l)), k.hits) << k.words[0] << (k.whole ? " whole" : "");
  }
}

TEST(SearchRecycleBin, SkippedDirectlyUnderADriveRootSearchedDeeper) {
  dvtest::TempDir dir;
  searchtest::writePropertiesDrawing(dir, "Recycled/binned.dwg", {});
  searchtest::writePropertiesDrawing(dir, "RECYCLED2/kept.dwg", {});
  searchtest::writePropertiesDrawing(dir, "deep/Recycled/deep.dwg", {});
  // The temporary folder stands for a drive root.
  const auto root = dir.path();
  DriveRootTest isRoot = [root](const std::filesystem::path& p) { return p == root; };
  RecordingListener walked, named;
  // Recycled directly under the root is skipped, while RECYCLED2 and deep/Recycled are searched.
  EXPECT_EQ(sorted(run(criteria({root}), walked, isRoot)), (Names{"deep.dwg", "kept.dwg"}));
  // Naming bins as locations does not bring back the one under the root, which is still skipped;
  // the deeper one is searched.
  EXPECT_EQ(run(criteria({root / "Recycled", root / "deep" / "Recycled"}), named, isRoot), (Names{"deep.dwg"}));
  EXPECT_TRUE(isRecycleBin("/recycled/"));  // "/" is a mount point everywhere
}

TEST(SearchRowLimit, AfterNineHundredNinetyNineRowsNoFurtherLocationIsSearched) {
  // 998 files leave room for last.dwg as row 999, while 999 files fill the limit in a, so b is
  // never searched.
  for (int first : {998, 999}) {
    dvtest::TempDir dir;
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    // Empty files named .dwg count as name matches, since no content box is checked.
    for (int i = 0; i < first; ++i) dir.write("a/" + std::to_string(i) + ".dwg", "");
    dir.write("b/last.dwg", "");
    RecordingListener l;
    const Names hits = run(criteria({dir / "a", dir / "b"}), l);
    EXPECT_EQ(hits.size(), 999u) << first;
    EXPECT_EQ(std::count(hits.begin(), hits.end(), "last.dwg"), first == 998 ? 1 : 0) << first;
  }
}

TEST_F(SearchFolders, AStopEventSetBeforehandSearchesNothing) {
  RecordingListener l;
  os::ManualResetEvent stop;
  stop.set();
  const SearchStats s = SearchEngine(criteria({dir.path()}), l).run(stop);
  // A stop set before the run is seen before any folder is read.
  EXPECT_TRUE(s.stopped);
  EXPECT_TRUE(l.hits.empty());
}

// Packages: plain.zip holds a plain drawing, a.zip and b.zip one encrypted drawing each.
class SearchPackages : public ::testing::Test {
 protected:
  void SetUp() override {
    // gate.dwg is written once into src and packed three times under other entry names and
    // passwords; an empty password packs it unencrypted.
    const auto gate = searchtest::writePropertiesDrawing(src, "gate.dwg", {"Gate Valve", "", "", "", "", {}});
    pack("a.zip", gate, "Valves\\gate.dwg", "secret");
    pack("b.zip", gate, "gate.dwg", "secret");
    pack("plain.zip", gate, "Pumps\\gate.dwg", "");
  }
  void pack(const std::string& zip, const std::filesystem::path& file, const std::string& entry, const std::string& pw) {
    ASSERT_TRUE(searchtest::packOne(dir / zip, file, entry, pw));
  }
  SearchCriteria packages() {
    SearchCriteria c = criteria({dir.path()});
    // Packages are opened and encrypted entries asked about; the title must hold "gate".
    c.explorePackages = true;
    c.skipPassword = false;
    c.fieldMask = kFieldTitle;
    c.words = {"gate"};
    return c;
  }
  dvtest::TempDir src, dir;
};

TEST_F(SearchPackages, CancelThenYesSkipsEveryLaterEncryptedEntryWithoutAsking) {
  RecordingListener l;
  // The listener supplies no password, which acts as a cancel, and answers yes to the follow-up
  // skip question.
  l.skipAnswer = true;
  const SearchCriteria c = packages();
  run(c, l);
  // One password question and one skip question: after yes, b.zip's entry is left out without
  // asking.
  EXPECT_EQ(l.passwordQuestions, 1);
  EXPECT_EQ(l.skipQuestions, 1);
  ASSERT_EQ(l.hits.size(), 1u);
  // For a hit inside a package, location is the package path, a backslash and the entry's folder,
  // while data joins package and entry with '>'.
  EXPECT_EQ(l.hits[0].location, (dir / "plain.zip").string() + "\\Pumps");
  EXPECT_EQ(l.hits[0].data, (dir / "plain.zip").string() + ">Pumps\\gate.dwg");
  EXPECT_FALSE(c.skipPassword);  // the option itself keeps its state for the next search
}

TEST_F(SearchPackages, CancelThenNoAsksAgainAndARightPasswordIsKeptFromPackageToPackage) {
  RecordingListener no;
  run(packages(), no);
  // Answering no keeps asking: a.zip and b.zip each bring one password question and one skip
  // question.
  EXPECT_EQ(no.passwordQuestions, 2);
  EXPECT_EQ(no.skipQuestions, 2);

  RecordingListener typed;
  // Passwords are handed out in order, so a.zip first gets "wrong", then "secret".
  typed.passwords = {std::string("wrong"), std::string("secret")};
  run(packages(), typed);
  EXPECT_EQ(typed.passwordQuestions, 2);  // b.zip opens with the password a.zip took
  ASSERT_EQ(typed.hits.size(), 3u);
  // The password that opened the entry is appended to the data after '|'.
  EXPECT_EQ(typed.hits[0].data, (dir / "a.zip").string() + ">Valves\\gate.dwg|secret");
  EXPECT_EQ(typed.hits[0].location, (dir / "a.zip").string() + "\\Valves");
}

TEST_F(SearchPackages, SkipPasswordLeavesEncryptedEntriesOutSilently) {
  RecordingListener l;
  SearchCriteria c = packages();
  c.skipPassword = true;
  run(c, l);
  // With skipPassword on no question is asked, and only the unencrypted entry is found.
  EXPECT_EQ(l.passwordQuestions, 0);
  EXPECT_EQ(l.names(), (Names{"gate.dwg"}));
}

}  // namespace
