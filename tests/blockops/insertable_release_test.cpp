/*
 * Tests how the host's reader limit chooses the release library drawings are handed over in, and
 * how that limit follows its helper and its cap. `insertableRelease` maps a limit to a release
 * name, and `hostCanRead` compares a drawing's version with it.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "blockops/insertable_release.h"
#include "cad/aced.h"
#include "cad/host/reader_limit.h"

namespace {

// The host's limit decides; DXF always goes through the host's own reader.
TEST(InsertableRelease, OnlyDrawingsNoNewerThanTheHostReadsAreHandedOver) {
  const auto r14 = blockops::insertableRelease(1014);
  const auto r2018 = blockops::insertableRelease(1032);
  EXPECT_EQ(r14.name, "R14.0");
  EXPECT_EQ(r2018.name, "R2018");
  // Each case gives a drawing's version, whether it is DXF, and whether it is handed over under
  // each limit; DXF passes at any version, even 0, while a DWG of version 0 passes under neither.
  const struct {
    std::int16_t version;
    bool dxf;
    bool onR14, onR2018;
  } cases[] = {
      {1009, false, true, true},  {1014, false, true, true},  {1015, false, false, true},
      {1032, false, false, true}, {1033, false, false, false}, {0, false, false, false},
      {1021, true, true, true},   {0, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.version << (c.dxf ? " dxf" : ""));
    EXPECT_EQ(blockops::hostCanRead(c.version, c.dxf, r14), c.onR14);
    EXPECT_EQ(blockops::hostCanRead(c.version, c.dxf, r2018), c.onR2018);
  }
}

// R2018 with the reading helper, R14 without it, and never above the cap the host was
// started with.
TEST(InsertableRelease, HostLimitFollowsItsHelperAndItsCap) {
  // With no cap, the limit is one of two constants, depending on whether the reading helper is
  // available.
  const int uncapped = acedGetReaderLimit();
  EXPECT_TRUE(uncapped == cadhost::kOwnReleaseLimit || uncapped == cadhost::kHelperReleaseLimit);
  cadhost::setReaderLimitCap(*cadhost::releaseLimitFromName("14"));
  EXPECT_EQ(acedGetReaderLimit(), 1014);
  EXPECT_EQ(blockops::insertableRelease().name, "R14.0");
  cadhost::setReaderLimitCap(*cadhost::releaseLimitFromName("R2000"));
  // A cap above the uncapped limit changes nothing, so an uncapped 1014 stays 1014.
  EXPECT_EQ(acedGetReaderLimit(), uncapped == 1014 ? 1014 : 1015);
  cadhost::setReaderLimitCap(0);
  EXPECT_EQ(acedGetReaderLimit(), uncapped);
  ::setenv("CADHOST_DWG_HELPER", "/nonexistent/read_dwg.mjs", 1);
  EXPECT_EQ(acedGetReaderLimit(), 1014);
  ::unsetenv("CADHOST_DWG_HELPER");
  // Empty, unknown or unprefixed-but-unknown names yield no limit.
  for (const char* bad : {"", "15", "R2019", "abc"}) EXPECT_FALSE(cadhost::releaseLimitFromName(bad)) << bad;
}

}  // namespace
