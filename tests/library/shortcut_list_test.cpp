// The common-folders list: parsed from the file's lines, rewritten in place, and one
// session's change merged into the list another session left.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/shortcut_list.h"
#include "settings_fixture.h"

namespace {

using dvtest::SettingsFileTest;
using List = std::vector<std::string>;

// An alias line pairs only with the very next line, and only when that is a Path line with the
// same number and both values are non-empty after trimming. A Path with another number drops just
// that pair and parsing goes on. When the following line is no Path line at all, every later pair
// is left out too, as the third case expects. A blank line or the next section header ends the
// list, so "late" is never read. Numbers are compared whole, so 10 is not 1 and oversized numbers
// match nothing.
TEST(ShortcutParse, KeepsOnlyPairsWithMatchingNumbersAndBothTexts) {
  const struct {
    const char* name;
    List lines;
    List expected;
  } cases[] = {
      {"pairs",
       {"[General]", "Options=1", "  [ShortCut]", "Alias0=门窗", "Path0=我的图库\\门窗", " Alias1 = Bolts ",
        "Path1=Lib\\Bolts", "", "Alias2=late", "Path2=late"},
       {"门窗", "我的图库\\门窗", "Bolts", "Lib\\Bolts"}},
      {"path numbered differently",
       {"[ShortCut]", "Alias0=a", "Path1=p", "Alias1=b", "Path1=q"},
       {"b", "q"}},
      {"path line missing consumes the next alias",
       {"[ShortCut]", "Alias0=a", "Alias1=b", "Path1=q", "Alias2=c", "Path2=r"},
       {}},
      {"path 10 is not path 1",
       {"[ShortCut]", "Alias1=a", "Path10=p"},
       {}},
      {"empty alias or path",
       {"[ShortCut]", "Alias0=", "Path0=p", "Alias1=a", "Path1=", "Alias2=b", "Path2=q"},
       {"b", "q"}},
      {"alias at the end of the file", {"[ShortCut]", "Alias0=a"}, {}},
      {"next section ends the list",
       {"[ShortCut]", "Alias0=a", "Path0=p", "[Find]", "Alias1=b", "Path1=q"},
       {"a", "p"}},
      {"no section", {"[General]", "Alias0=a", "Path0=p"}, {}},
      {"huge numbers never match", {"[ShortCut]", "Alias99999999999999999999=a",
                                    "Path99999999999999999999=p"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(library::settings::parseShortcuts(c.lines), c.expected);
  }
}

// Only the ShortCut section is replaced. The lines before it come back trimmed, the lines after it
// verbatim, and one blank line separates the new pairs from the next section. The trailing
// "unpaired" entry has no path, so it is not written, and the Chinese texts are stored as bytes
// that differ from their UTF-8 form.
TEST_F(SettingsFileTest, ShortcutRewriteKeepsOtherSectionsAndOnlyTheNewPairs) {
  writeIni(
      "  [General]  \n  Options=0x00001116  \n[ShortCut]\nAlias0=old\nPath0=old\nAlias1=x\n"
      "Path1=y\n[Find]\n  Name = door  \n\n[Image]\nSize=0x00640064\n");
  const List list = {"门窗", "我的图库\\门窗", "Bolts", "Lib\\Bolts", "unpaired"};
  ASSERT_TRUE(store_.setShortcuts(list));
  EXPECT_EQ(iniBytes(),
            "[General]\nOptions=0x00001116\n[ShortCut]\nAlias0=\xC3\xC5\xB4\xB0\n"
            "Path0=\xCE\xD2\xB5\xC4\xCD\xBC\xBF\xE2\\\xC3\xC5\xB4\xB0\nAlias1=Bolts\n"
            "Path1=Lib\\Bolts\n\n[Find]\n  Name = door  \n\n[Image]\nSize=0x00640064\n");
  // Reading back turns the stored bytes into the same texts, without the dropped half pair.
  EXPECT_EQ(store_.shortcuts(), List(list.begin(), list.begin() + 4));

  // An empty list leaves an empty section, and the Image section after it must still parse.
  ASSERT_TRUE(store_.setShortcuts({}));
  EXPECT_TRUE(store_.shortcuts().empty());
  EXPECT_EQ(store_.thumbnailSizePacked(), 0x00640064u);
}

TEST_F(SettingsFileTest, ShortcutsWrittenToAMissingFileReadBack) {
  const List list = {"A", "C:\\x", "B", "D:\\y"};
  ASSERT_TRUE(store_.setShortcuts(list));
  EXPECT_EQ(store_.shortcuts(), list);
}

// A pair is compared as alias and path together. This session's removals are taken out of the
// current list and its additions are appended. So a rename counts as a removal plus an addition
// and lands at the end, a pair both sessions added appears once, and an odd trailing entry is
// ignored.
TEST(ShortcutMerge, ChangesOfThisSessionApplyToWhatTheOtherLeft) {
  const List base = {"a", "A", "b", "B"};
  const struct {
    const char* name;
    List mine;
    List current;
    List expected;
  } cases[] = {
      {"nobody else changed: the new order stays", {"b", "B", "a", "A", "c", "C"}, base, {"b", "B", "a", "A", "c", "C"}},
      {"both added", {"a", "A", "b", "B", "c", "C"}, {"a", "A", "b", "B", "d", "D"},
       {"a", "A", "b", "B", "d", "D", "c", "C"}},
      {"removed here, added there", {"a", "A"}, {"a", "A", "b", "B", "d", "D"}, {"a", "A", "d", "D"}},
      {"added here, removed there", {"a", "A", "b", "B", "c", "C"}, {"b", "B"}, {"b", "B", "c", "C"}},
      {"renamed here, added there", {"x", "A", "b", "B"}, {"a", "A", "b", "B", "d", "D"},
       {"b", "B", "d", "D", "x", "A"}},
      {"both added the same pair", {"a", "A", "b", "B", "c", "C"}, {"a", "A", "b", "B", "c", "C", "d", "D"},
       {"a", "A", "b", "B", "c", "C", "d", "D"}},
      {"a trailing half pair is no pair", {"a", "A", "b", "B", "c"}, {"a", "A", "b", "B", "d", "D"},
       {"a", "A", "b", "B", "d", "D"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(library::settings::mergeShortcuts(base, c.mine, c.current), c.expected);
  }
}

}  // namespace
