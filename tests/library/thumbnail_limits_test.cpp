// The settings store and the thumbnail maker agree on the sizes a thumbnail may have.

#include <gtest/gtest.h>

#include "library/settings_keys.h"
#include "preview/thumbnail.h"

namespace {

TEST(ThumbnailLimits, StoredSizesAreThoseTheThumbnailMakerAccepts) {
  EXPECT_EQ(library::settings::image::kMaxThumbnailSide, preview::kMaxThumbnailSide);
  EXPECT_EQ(library::settings::image::kMinThumbnailSide, 1);
}

}  // namespace
