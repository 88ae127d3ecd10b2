// The rules of the search criteria: content words, location lists, which boxes need
// content, the histories of the boxes, and the word tests of both criteria pages.
#include <gtest/gtest.h>

#include "search/page_tests.h"
#include "search/search_criteria.h"
#include "search/search_history.h"
#include "support/temp_dir.h"

namespace {

using namespace search;
using Words = std::vector<std::string>;

// Each case lists the text, whether case is kept, and the words splitContentWords must return.
// Commas and semicolons split, while blanks and tabs inside a word stay, so "a b;\tc d\t" gives "a
// b" and "c d". A text of separators and blanks alone, such as " , ;; ", gives no words at all.
TEST(ContentWords, SplitAtCommasAndSemicolonsTrimmedAndLoweredUnlessCaseSensitive) {
  struct Case {
    const char* text;
    bool caseSensitive;
    Words words;
  } cases[] = {
      {"", false, {}},
      {" , ;; ", false, {}},
      {"Pump", false, {"pump"}},
      {"Pump", true, {"Pump"}},
      {" Pump , Valve;Flange ", false, {"pump", "valve", "flange"}},
      {"a b;\tc d\t", false, {"a b", "c d"}},
      {"阀门,PN16", false, {"阀门", "pn16"}},
      {"Owner=Smith", false, {"owner=smith"}},
  };
  // The input text follows a failure, so the output names the case that failed.
  for (const Case& c : cases) EXPECT_EQ(splitContentWords(c.text, c.caseSensitive), c.words) << c.text;
}

TEST(Locations, EveryElementMustBeAnExistingFolderOrTheListIsRefused) {
  dvtest::TempDir dir;
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "b");
  dir.write("file.dwg", "AC1014");
  const std::string a = (dir / "a").string(), b = (dir / "b").string();
  // Two existing folders joined by ";" come back as two paths, in the order they were written.
  const auto two = parseLocations(a + ";" + b);
  ASSERT_TRUE(two);
  EXPECT_EQ(*two, (std::vector<std::filesystem::path>{a, b}));
  EXPECT_TRUE(parseLocations(a + ";"));  // a trailing separator ends the list
  // Refused texts: an empty text, a list naming a missing folder, an empty element between two
  // separators, a path naming a file rather than a folder, and a lone separator.
  for (const std::string& refused : {std::string(), a + ";" + (dir / "missing").string(), a + ";;" + b,
                                     (dir / "file.dwg").string(), std::string(";")})
    EXPECT_FALSE(parseLocations(refused)) << refused;
}

TEST(ContentRequired, AnyBoxOfPageZeroButOnPageOneNeitherLayoutsNorExternalReferences) {
  // Mask zero means no box is checked on the Properties page, so no content words are needed.
  EXPECT_FALSE(contentRequired(Page::Properties, 0));
  EXPECT_TRUE(contentRequired(Page::Properties, kFieldRevision));
  EXPECT_TRUE(contentRequired(Page::Properties, kFieldCustom));
  EXPECT_FALSE(contentRequired(Page::Objects, 0));
  // External references and layouts together still need no words. Any other object bit added to
  // kObjXrefs does need them, and the loop checks each such bit.
  EXPECT_FALSE(contentRequired(Page::Objects, kObjXrefs | kObjLayouts));
  for (std::uint32_t bit : {kObjText, kObjMText, kObjDimension, kObjAttDef, kObjAttribute, kObjInsideBlocks,
                            kObjBlockRecords, kObjDimStyles, kObjGroups, kObjTextStyles, kObjLayers, kObjLinetypes,
                            kObjUcs, kObjViews, kObjRegApps, kObjOthers})
    EXPECT_TRUE(contentRequired(Page::Objects, bit | kObjXrefs)) << std::hex << bit;
  // The other page's mask does not count.
  SearchCriteria c;
  c.page = Page::Objects;
  c.fieldMask = kAllFields;
  EXPECT_FALSE(c.byContent());
}

TEST(History, NewestFirstAtMostTwentyAndNoCaseInsensitiveRepeats) {
  SearchHistory h;
  // Each add goes to the front. After 25 adds ("p0.dwg" to "p24.dwg") only 20 remain: "p24.dwg"
  // first and "p5.dwg" last, with p0 to p4 dropped.
  for (int i = 0; i < 25; ++i) h.add("p" + std::to_string(i) + ".dwg");
  ASSERT_EQ(h.entries().size(), 20u);
  EXPECT_EQ(h.entries().front(), "p24.dwg");
  EXPECT_EQ(h.entries().back(), "p5.dwg");
  h.add("P10.DWG");  // moves to the top in its new spelling
  EXPECT_EQ(h.entries().front(), "P10.DWG");
  // The repeat test ignores case, so "P10.DWG" replaced "p10.dwg" rather than standing beside it.
  EXPECT_EQ(std::count(h.entries().begin(), h.entries().end(), "p10.dwg"), 0);
  // Worked count: 20 entries, minus "p5.dwg" dropped to make room, minus the old "p10.dwg", plus
  // "P10.DWG", gives 19.
  EXPECT_EQ(h.entries().size(), 19u);  // the full history lost its last entry first
  // An empty text is not added, so the front entry is unchanged.
  h.add("");
  EXPECT_EQ(h.entries().front(), "P10.DWG");
  // A history read from settings keeps to the same rules.
  const SearchHistory read({"A", "b", "a", "c"});
  // Of "A" and "a", the first one read is kept, which leaves three entries.
  EXPECT_EQ(read.entries(), (Words{"A", "b", "c"}));
}

// The summary used by the properties tests below. Its custom entries cover "name=value", blanks
// around "=", and a bare name.
SummaryFields summary() {
  SummaryFields s;
  s.title = "Gate Valve";
  s.subject = "Valves";
  s.author = "Li Wei";
  s.keywords = "DN50, PN16";
  s.comments = "cast iron";
  s.custom = {"Owner=Smith", "Material = Steel", "Stock"};
  return s;
}

TEST(PropertiesPage, EveryWordMustMatchSomeCheckedField) {
  struct Case {
    const char* words;
    std::uint32_t mask;
    bool whole;
    bool hit;
  } cases[] = {
      {"valve", kFieldTitle, false, true},
      {"valve,wei", kFieldTitle, false, false},  // two words need both
      {"valve,wei", kFieldTitle | kFieldAuthor, false, true},
      {"valves", kFieldTitle | kFieldSubject, false, true},  // found in one field of two: counts once
      {"gate", kFieldTitle, true, false},                    // whole words: the whole title
      {"gate valve", kFieldTitle, true, true},
      {"pn16", kFieldKeywords, false, true},
      {"pn16", kFieldComments, false, false},  // the field is not checked
      {"smith", kFieldCustom, false, true},    // name or value
      {"owner=smith", kFieldCustom, false, true},
      {"owner=jones", kFieldCustom, false, false},
      {"material=steel", kFieldCustom, true, true},  // blanks around "=" belong to neither part
      {"stock", kFieldCustom, true, true},
      {"own=smi", kFieldCustom, false, true},
      {"own=smi", kFieldCustom, true, false},
  };
  for (const Case& c : cases) {
    // The first argument turns on case sensitivity and the second turns on whole-word matching.
    const WordMatcher m(false, c.whole);
    // Words are split without case sensitivity here, so they reach propertiesMatch already
    // lowered.
    EXPECT_EQ(propertiesMatch(summary(), splitContentWords(c.words, false), c.mask, m), c.hit) << c.words;
  }
}

TEST(PropertiesPage, CaseSensitiveSearchComparesTheTextAsItIs) {
  const WordMatcher exact(true, false);
  // Case is kept both in the split and in the matcher, so "Gate" finds "Gate Valve" but "gate"
  // does not.
  EXPECT_TRUE(propertiesMatch(summary(), splitContentWords("Gate", true), kFieldTitle, exact));
  EXPECT_FALSE(propertiesMatch(summary(), splitContentWords("gate", true), kFieldTitle, exact));
}

TEST(ObjectsPage, EveryWordMustBeFoundNotOnlyTheFirst) {
  DrawingContent c;
  c.readable = true;
  c.add(Source::Text, "PUMP P-101");
  c.add(Source::Layer, "WALLS");
  c.add(Source::BlockText, "inner label");
  c.add(Source::LinetypeDescription, "Dashed __ __");
  c.add(Source::TextStyleFont, "gbcbig.shx");
  const WordMatcher m(false, false);
  struct Case {
    const char* words;
    std::uint32_t mask;
    bool extra;
    bool hit;
  } cases[] = {
      {"pump", kObjText, false, true},
      {"pump,walls", kObjText, false, false},  // the first word alone does not decide
      {"pump,walls", kObjText | kObjLayers, false, true},
      {"walls,nothing", kObjLayers, false, false},
      {"inner", kObjText, false, false},  // inside a block only with "search inside blocks"
      {"inner", kObjText | kObjInsideBlocks, false, true},
      {"dashed", kObjLinetypes, false, false},  // further texts only with the extra box
      {"dashed", kObjLinetypes, true, true},
      {"gbcbig", kObjTextStyles, true, true},
      {"gbcbig", kObjLinetypes, true, false},
  };
  // The fourth argument is the extra box, which lets the linetype description and the text style
  // font be searched.
  for (const Case& k : cases)
    EXPECT_EQ(objectsMatch(c, splitContentWords(k.words, false), k.mask, k.extra, m), k.hit) << k.words;
  // With readable cleared, the same "pump" under kObjText no longer matches, although the content
  // still holds it.
  c.readable = false;
  EXPECT_FALSE(objectsMatch(c, {"pump"}, kObjText, false, m));
}

TEST(DrawingContentBytes, RoundTripAndRefuseDamage) {
  DrawingContent c;
  c.readable = true;
  c.summary = summary();
  c.add(Source::Text, "阀门");
  // The layer name holds a zero byte (length 3), so the round trip also covers a string that a
  // C-string copy would cut short.
  c.add(Source::Layer, std::string("A\0B", 3));
  const std::string bytes = c.serialize();
  EXPECT_EQ(DrawingContent::deserialize(bytes), c);
  // Every seventh prefix, from one byte up to one byte short of the whole, must either be refused
  // or decode to something other than c. The condition cut + 1 < size keeps the full bytes out.
  for (std::size_t cut = 0; cut + 1 < bytes.size(); cut += 7)
    EXPECT_FALSE(DrawingContent::deserialize(std::string_view(bytes).substr(0, cut + 1)) &&
                 DrawingContent::deserialize(std::string_view(bytes).substr(0, cut + 1)) == c)
        << cut;
  std::string badKind = bytes;
  // The offset steps back over the three bytes of "A\0B" and four bytes before them to reach that
  // source byte. 99 must be refused.
  badKind[bytes.size() - 3 - 4 - 1] = 99;  // the last item's source
  EXPECT_FALSE(DrawingContent::deserialize(badKind));
  std::string hugeLength = bytes;
  // Setting 0x7f there makes the stated length run past the end of the bytes, and deserialize must
  // refuse it rather than read beyond the buffer.
  hugeLength[2 + 3] = '\x7f';  // the title's length far past the end
  EXPECT_FALSE(DrawingContent::deserialize(hugeLength));
}

}  // namespace
