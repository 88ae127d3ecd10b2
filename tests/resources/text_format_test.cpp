// Table texts are filled without ever being handed to printf as a format.

#include <gtest/gtest.h>

#include "resources/text_format.h"

namespace {

TEST(FormatText, FillsEachPlaceholderOnlyWithAValueOfItsKind) {
  using res::formatText;
  EXPECT_EQ(formatText("%d 个图块成功替换。\n", {2LL}), "2 个图块成功替换。\n");
  EXPECT_EQ(formatText("\n块 '%s' 已经存在", {std::string_view("door")}), "\n块 'door' 已经存在");
  EXPECT_EQ(formatText("<%lf", {2.5}), "<2.500000");
  EXPECT_EQ(formatText("%.1f%%", {99.95}), "100.0%");
  EXPECT_EQ(formatText("%s and %s", {std::string_view("a"), std::string_view("b")}), "a and b");
  // A damaged table asks for more, or other, values than the caller passes: nothing is read
  // that was not given.
  EXPECT_EQ(formatText("%s %s %n %p", {std::string_view("x")}), "x  %n %p");
  EXPECT_EQ(formatText("%d", {std::string_view("not a number")}), "");
  EXPECT_EQ(formatText("100%", {}), "100%");
}

}  // namespace
