// Selection sets: filters, the pre-selection ("I"), the previous set ("P") and the names
// handed to programs.

#include <array>

#include "cad/host/wildcard.h"
#include "drawing_fixture.h"
#include "host_fixture.h"

namespace {

using namespace cadtest;

// Matching ignores case ("d*" matches "DOOR"); a comma separates alternatives, a leading ~
// negates, # is one digit, ? is exactly one character, a backquote makes the next character
// literal, and [..] is a class that ~ can negate. The last case has many stars and no C in the
// text, so it must finish and report no match.
TEST(Wildcards, MatchAsTheHostsFiltersDo) {
  struct Case {
    const char* text;
    const char* pattern;
    bool match;
  } cases[] = {
      {"DOOR", "*", true},      {"DOOR", "d*", true},       {"DOOR", "D?OR", true},   {"DOOR", "W*,D*", true},
      {"DOOR", "~D*", false},   {"WINDOW", "~D*", true},    {"A12", "A##", true},     {"A1B", "A##", false},
      {"*U12", "`*U*", true},   {"XU12", "`*U*", false},    {"B7", "[A-C]#", true},   {"D7", "[~A-C]#", true},
      {"", "*", true},          {"", "?", false},           {"AAAAAAAAAAAAAAAAAAAAAAAAB", "*A*A*A*A*A*C", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cadhost::wildcardMatch(c.text, c.pattern), c.match) << c.text << " ~ " << c.pattern;
}

// Entities are created in the order line, refA, refB, hatch; window and "X" sets list members in
// that order.
class Selection : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    AcDbObjectId door = defineDoor(db());
    line = appendToModelSpace(db(), std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(5, 0, 0)));
    refA = insertReference(db(), door, {100, 0, 0});
    refB = insertReference(db(), door, {200, 0, 0});
    auto hatch = std::make_unique<AcDbHatch>();
    hatch->setPattern(AcDbHatch::kPreDefined, "ANSI31");
    // The hatch is a single triangle loop through 0,0, 1,0 and 1,1, inside the window used below.
    hatch->appendLoop(AcDbHatch::kExternal, {{0, 0}, {1, 0}, {1, 1}}, {});
    hatchId = appendToModelSpace(db(), std::move(hatch));
  }
  // Reads a set by index into object ids in set order; the return codes of the calls are not
  // checked.
  std::vector<AcDbObjectId> members(const ads_name ss) {
    std::vector<AcDbObjectId> ids;
    long n = 0;
    ads_sslength(ss, &n);
    for (long i = 0; i < n; ++i) {
      ads_name e;
      AcDbObjectId id;
      ads_ssname(ss, i, e);
      acdbGetObjectId(id, e);
      ids.push_back(id);
    }
    return ids;
  }
  AcDbObjectId line, refA, refB, hatchId;
};

TEST_F(Selection, FilterOnGroupCodeTwoTakesEverythingNamed) {
  // Group code 2 with "*" keeps entities that have a name under code 2, so the line is left out.
  resbuf* filter = ads_buildlist(2, "*", 0);
  ads_name ss;
  ASSERT_EQ(ads_ssget("X", nullptr, nullptr, filter, ss), RTNORM);
  // Block references by their block name, and the hatch by its pattern name, as in the host.
  EXPECT_EQ(members(ss), (std::vector<AcDbObjectId>{refA, refB, hatchId}));
  ads_ssfree(ss);
  ads_relrb(filter);

  // Both references pass, so the block defineDoor creates has a name matching D*.
  filter = ads_buildlist(RTDXF0, "INSERT", 2, "D*", 0);
  ASSERT_EQ(ads_ssget("X", nullptr, nullptr, filter, ss), RTNORM);
  EXPECT_EQ(members(ss).size(), 2u);
  ads_ssfree(ss);
  ads_relrb(filter);

  // No circles exist, so the call returns RTERROR and there is no set to free.
  filter = ads_buildlist(RTDXF0, "CIRCLE", 0);
  EXPECT_EQ(ads_ssget("X", nullptr, nullptr, filter, ss), RTERROR) << "nothing selected";
  ads_relrb(filter);
}

TEST_F(Selection, InteractiveSelectionWithAFilterSaysWhatItLeftOut) {
  resbuf* filter = ads_buildlist(2, "*", 0);
  // The queued "ALL" and Enter answer the prompt; of the 4 entities the filter drops the line, so
  // 3 are kept and the message reports 1.
  input.text("ALL").enter();
  ads_name ss;
  ASSERT_EQ(ads_ssget(nullptr, nullptr, nullptr, filter, ss), RTNORM);
  EXPECT_EQ(members(ss).size(), 3u);
  EXPECT_TRUE(saw("1 were filtered out.")) << output;
  ads_ssfree(ss);
  // An escape at the prompt makes the call return RTCAN.
  input.esc();
  EXPECT_EQ(ads_ssget(nullptr, nullptr, nullptr, filter, ss), RTCAN);
  ads_relrb(filter);
}

TEST_F(Selection, PreselectionAndPreviousSet) {
  ads_name ss;
  // With an empty pickfirst the "I" mode returns RTERROR.
  EXPECT_EQ(ads_ssget("I", nullptr, nullptr, nullptr, ss), RTERROR) << "nothing pre-selected";
  host().pickfirst() = {refB, line};
  ASSERT_EQ(ads_ssget("I", nullptr, nullptr, nullptr, ss), RTNORM);
  // The "I" set keeps the order of the pickfirst list, refB before line.
  EXPECT_EQ(members(ss), (std::vector<AcDbObjectId>{refB, line}));
  ads_ssfree(ss);

  // A command takes the pre-selection without asking; its objects become the previous set.
  type("SELECT");
  EXPECT_EQ(input.unanswered, 0);
  ASSERT_EQ(ads_ssget("P", nullptr, nullptr, nullptr, ss), RTNORM);
  EXPECT_EQ(members(ss), (std::vector<AcDbObjectId>{refB, line}));
  ads_ssfree(ss);
  // The pickfirst list is emptied once a command has used it.
  EXPECT_TRUE(host().pickfirst().empty());

  // The window from -1,-1 to 150,20 encloses the line (0..5), the hatch triangle and refA at 100;
  // refB at 200 lies outside. Members follow creation order.
  ads_point a = {-1, -1, 0}, b = {150, 20, 0};
  ASSERT_EQ(ads_ssget("W", a, b, nullptr, ss), RTNORM);
  EXPECT_EQ(members(ss), (std::vector<AcDbObjectId>{line, refA, hatchId}));
  ads_ssfree(ss);
}

TEST_F(Selection, InvisibleEntitiesAreNeitherPickedNorFoundByAllOrWindows) {
  AcDbEntity* e = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(e, refA, AcDb::kForWrite), Acad::eOk);
  // refA becomes invisible; the four interactive selections below each see the drawing without it.
  e->setVisibility(AcDb::kInvisible);
  e->close();
  // ALL; a window around the line and refA; a pick on refA alone; a crossing through both references.
  input.text("ALL").enter();
  input.text("W").point(-1, -1).point(150, 20).enter();
  input.point(100, 0).enter();
  input.text("C").point(90, -1).point(210, 1).enter();
  // One expected set per queued selection: ALL skips refA; the window keeps line and hatch; the
  // pick at refA's position finds nothing and returns RTERROR; the crossing from 90 to 210 meets
  // only refB.
  const std::vector<AcDbObjectId> expected[] = {{line, refB, hatchId}, {line, hatchId}, {}, {refB}};
  for (const auto& want : expected) {
    ads_name ss;
    const int rc = ads_ssget(nullptr, nullptr, nullptr, nullptr, ss);
    if (want.empty()) {
      EXPECT_EQ(rc, RTERROR) << "nothing selected";
      continue;
    }
    ASSERT_EQ(rc, RTNORM);
    EXPECT_EQ(members(ss), want);
    ads_ssfree(ss);
  }
  // Programs still reach it through the database.
  ads_name ss;
  // Mode "X" reads the database, so all 4 entities, invisible refA included, are found.
  ASSERT_EQ(ads_ssget("X", nullptr, nullptr, nullptr, ss), RTNORM);
  EXPECT_EQ(members(ss).size(), 4u);
  ads_ssfree(ss);
}

TEST_F(Selection, LastIsTheNewestObjectTheUserCanSee) {
  // A program's hidden object (the template of a replacement) is the newest in the drawing.
  auto hidden = std::make_unique<AcDbLine>(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 1, 0));
  hidden->setVisibility(AcDb::kInvisible);
  appendToModelSpace(db(), std::move(hidden));
  // "L" answered at the prompt and mode "L" both give the hatch, the newest visible entity,
  // skipping the invisible line appended after it.
  input.text("L").enter();
  ads_name ss;
  ASSERT_EQ(ads_ssget(nullptr, nullptr, nullptr, nullptr, ss), RTNORM);
  EXPECT_EQ(members(ss), std::vector<AcDbObjectId>{hatchId});
  ads_ssfree(ss);
  ASSERT_EQ(ads_ssget("L", nullptr, nullptr, nullptr, ss), RTNORM);
  EXPECT_EQ(members(ss), std::vector<AcDbObjectId>{hatchId});
  ads_ssfree(ss);
}

TEST_F(Selection, AProgramsSelectionTakesWhatWasPreselectedThroughItsFilter) {
  struct Case {
    std::vector<AcDbObjectId> preselected;
    std::vector<AcDbObjectId> selected;
    bool asked;
  };
  // Block references only (the filter of a replacement): the line is left out; with nothing
  // left the user is asked.
  const Case cases[] = {{{refB, line, refA}, {refB, refA}, false}, {{line}, {refA}, true}};
  resbuf* filter = ads_buildlist(RTDXF0, "INSERT", 0);
  for (const Case& c : cases) {
    output.clear();
    host().pickfirst() = c.preselected;
    // The queued pick at refA answers the prompt only when the filter leaves nothing preselected;
    // the events are cleared after each case so an unused pick does not reach the next one.
    input.point(100, 0).enter();
    ads_name ss;
    ASSERT_EQ(ads_ssget(nullptr, nullptr, nullptr, filter, ss), RTNORM);
    EXPECT_EQ(members(ss), c.selected);
    EXPECT_EQ(saw("Select objects:"), c.asked) << output;
    // The pickfirst list is emptied whether or not the user was asked.
    EXPECT_TRUE(host().pickfirst().empty()) << "used up";
    ads_ssfree(ss);
    input.events.clear();
  }
  ads_relrb(filter);
}

TEST_F(Selection, NamesOfSetsAreCheckedAndBounded) {
  ads_name ss, e, out;
  acdbGetAdsName(e, line);
  // Null arguments create an empty set; adding the same entity twice leaves its length at 1.
  ASSERT_EQ(ads_ssadd(nullptr, nullptr, ss), RTNORM);
  ASSERT_EQ(ads_ssadd(e, ss, out), RTNORM);
  ASSERT_EQ(ads_ssadd(e, ss, out), RTNORM);
  long n = 0;
  ads_sslength(ss, &n);
  EXPECT_EQ(n, 1) << "an entity is in a set once";
  ads_name name;
  // Index 1 is past the end of a one-member set and -1 is negative; both return RTERROR.
  EXPECT_EQ(ads_ssname(ss, 1, name), RTERROR);
  EXPECT_EQ(ads_ssname(ss, -1, name), RTERROR);
  EXPECT_EQ(ads_ssfree(ss), RTNORM);
  // A set's name is no longer valid once freed: a second free and a length query both fail.
  EXPECT_EQ(ads_ssfree(ss), RTERROR) << "freed twice";
  EXPECT_EQ(ads_sslength(ss, &n), RTERROR);
  std::vector<std::array<std::int64_t, 2>> sets;
  int made = 0;
  // Up to 200 attempts; the loop stops at the first failure, and 128 sets can exist at once.
  for (int i = 0; i < 200; ++i) {
    ads_name s;
    if (ads_ssadd(nullptr, nullptr, s) != RTNORM) break;
    // The two int64 parts of each name are copied out so every set can be freed after the loop.
    sets.push_back({s[0], s[1]});
    ++made;
  }
  EXPECT_EQ(made, 128);
  for (auto& s : sets) ads_ssfree(s.data());
}

}  // namespace
