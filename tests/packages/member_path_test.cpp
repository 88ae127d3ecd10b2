/*
 * Checks that parseMemberPath splits an "archive>entry|password" string at the first ">" and at
 * the last "|", that isMemberPath agrees with it on every row, and that buildMemberPath writes a
 * string that parseMemberPath reads back into the same three parts.
 */
#include "packages/member_path.h"

#include <gtest/gtest.h>

namespace {

// One table row: the input text, whether it names a package member, and the three parts expected
// when it does.
struct MemberCase {
  const char* text;
  bool isMember;
  const char* archive;
  const char* entry;
  const char* password;
};

TEST(MemberPath, ParsesArchiveEntryAndPassword) {
  const MemberCase cases[] = {
      {"/lib/parts.zip>Pumps\\a.dwg|s3cret", true, "/lib/parts.zip", "Pumps\\a.dwg", "s3cret"},
      {"/lib/parts.zip>Pumps\\a.dwg", true, "/lib/parts.zip", "Pumps\\a.dwg", ""},
      {"/lib/parts.zip>a|b|c", true, "/lib/parts.zip", "a|b", "c"},          // the last "|" splits
      {"/lib/a>b.zip>x.dwg", true, "/lib/a", "b.zip>x.dwg", ""},            // the first ">" splits
      {"/lib/parts.zip>", true, "/lib/parts.zip", "", ""},
      {"/lib/Pumps/a.dwg", false, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto m = parseMemberPath(c.text);
    // ASSERT rather than EXPECT: on a mismatch the test returns before an empty optional is
    // dereferenced.
    ASSERT_EQ(m.has_value(), c.isMember);
    EXPECT_EQ(isMemberPath(c.text), c.isMember);
    // A plain path yields no value, so its expected parts are never compared.
    if (!m) continue;
    EXPECT_EQ(m->archive, c.archive);
    EXPECT_EQ(m->entry, c.entry);
    EXPECT_EQ(m->password, c.password);
  }
}

TEST(MemberPath, BuildsTheFormItParses) {
  EXPECT_EQ(buildMemberPath("/a.zip", "Pumps\\a.dwg"), "/a.zip>Pumps\\a.dwg");
  EXPECT_EQ(buildMemberPath("/a.zip", "Pumps\\a.dwg", "pw"), "/a.zip>Pumps\\a.dwg|pw");
  const auto m = parseMemberPath(buildMemberPath("/a.zip", "x.dwg", "pw"));
  EXPECT_EQ(*m, (PackageMemberPath{"/a.zip", "x.dwg", "pw"}));
}

}  // namespace
