/*
 * Checks the block header record, a fixed 80-byte text whose fields are separated by zero bytes
 * with the block name first: how raw text is cut or padded, how fields and the name are read, how
 * numbers are written, and how rebuild and rename change chosen fields while refusing anything
 * over 80 bytes. It also checks DrawingItem, whose block name is cut to 20 bytes without splitting
 * a two-byte character, and what a new item holds.
 */
#include "drawing/block_header_record.h"

#include <gtest/gtest.h>

#include "drawing/drawing_item.h"
#include "dwg_fixture.h"

namespace {

TEST(BlockHeaderRecord, RawTextIsCutOrPaddedTo80Bytes) {
  dwg::BlockHeaderRecord r;
  // A new record is 80 zero bytes; shorter text is padded with zeros and longer text is cut to the
  // first 80 bytes.
  EXPECT_EQ(r.raw(), std::string(80, '\0'));
  r.setRaw("Pump");
  EXPECT_EQ(r.raw(), "Pump" + std::string(76, '\0'));
  r.setRaw(std::string(90, 'x'));
  EXPECT_EQ(r.raw(), std::string(80, 'x'));
}

TEST(BlockHeaderRecord, FieldsSplitAtZeroBytes) {
  dwg::BlockHeaderRecord r;
  r.setRaw(dvtest::record({"Pump", "1.5", "2", "3", "note"}));
  EXPECT_EQ(r.blockName(), "Pump");
  EXPECT_EQ(r.field(1), "1.5");
  EXPECT_EQ(r.field(4), "note");
  r.setRaw("\xb1\xc3");  // 泵 in code page 936
  EXPECT_EQ(r.blockName(), "泵");
}

TEST(BlockHeaderRecord, NumbersAreWrittenWithoutTrailingZeros) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"}, {1.5, "1.5"}, {10.0, "10"}, {-2.25, "-2.25"}, {100.0, "100"}, {0.125, "0.125"}, {1e-7, "0"}};
  // Values as small as 1e-7 come out as "0", so tiny numbers are rounded away rather than written
  // with an exponent.
  for (const auto& [value, text] : cases) EXPECT_EQ(dwg::BlockHeaderRecord::formatNumber(value), text) << value;
}

TEST(BlockHeaderRecord, RebuildWithNumbersAndText) {
  dwg::BlockHeaderRecord r;
  r.setRaw(dvtest::record({"Pump", "1.5", "2", "3", "note"}));
  // rebuild takes name, the three numbers and text; std::nullopt keeps the current field, so the
  // second call with all three empty leaves the record unchanged.
  ASSERT_TRUE(r.rebuild(std::nullopt, dwg::BlockHeaderRecord::Numbers{2.5, 0.0, 7}, std::string("new")));
  EXPECT_EQ(r.raw(), dvtest::record({"Pump", "2.5", "0", "7", "new"}));
  ASSERT_TRUE(r.rebuild(std::nullopt, std::nullopt, std::nullopt));
  EXPECT_EQ(r.raw(), dvtest::record({"Pump", "2.5", "0", "7", "new"}));
}

TEST(BlockHeaderRecord, RebuildLongerThan80BytesIsRefused) {
  dwg::BlockHeaderRecord r;
  r.setRaw(dvtest::record({"Pump", "1.5", "2", "3", "note"}));
  const std::string before = r.raw();
  // Worked size: a 70-byte name, the kept numbers "1.5", "2" and "3" (5 bytes), "more text" (9)
  // and 4 separators come to 88 bytes, so the call is refused and the raw bytes stay as they were.
  EXPECT_FALSE(r.rebuild(std::string(70, 'n'), std::nullopt, std::string("more text")));
  EXPECT_EQ(r.raw(), before);
  // 76 + 4 separators is exactly 80.
  dwg::BlockHeaderRecord empty;
  EXPECT_TRUE(empty.rebuild(std::string(76, 'n'), std::nullopt, std::nullopt));
  EXPECT_FALSE(empty.rebuild(std::string(77, 'n'), std::nullopt, std::nullopt));
}

TEST(BlockHeaderRecord, RenameKeepsTheOtherFields) {
  dwg::BlockHeaderRecord r;
  r.setRaw(dvtest::record({"Pump", "1.5", "2", "3", "note"}));
  ASSERT_TRUE(r.rename("Valve"));
  EXPECT_EQ(r.raw(), dvtest::record({"Valve", "1.5", "2", "3", "note"}));
  ASSERT_TRUE(r.rename("阀门"));
  EXPECT_EQ(r.blockNameBytes(), "\xb7\xa7\xc3\xc5");
  EXPECT_EQ(r.field(4), "note");
}

TEST(BlockHeaderRecord, NewNameWithZeroByteDoesNotShiftFields) {
  dwg::BlockHeaderRecord r;
  r.setRaw(dvtest::record({"Pump", "1.5", "2", "3", "note"}));
  ASSERT_TRUE(r.rename(std::string("Va\0lve", 6)));
  // A zero byte in the new name would act as a separator, so the name is cut at it to "Va" and the
  // number and text fields keep their places.
  EXPECT_EQ(r.raw(), dvtest::record({"Va", "1.5", "2", "3", "note"}));
}

TEST(DrawingItem, BlockNameIsCutTo20Bytes) {
  dwg::DrawingItem item;
  item.setBlockName("ABCDEFGHIJKLMNOPQRSTUVWXY");  // 25 bytes
  // Each Chinese character takes two bytes: ten of them fill exactly 20, and after a leading "a"
  // only nine fit (19 bytes), because the tenth would need bytes 20 and 21.
  EXPECT_EQ(item.blockName, "ABCDEFGHIJKLMNOPQRST");
  // Chinese characters take two bytes and are never split.
  item.setBlockName("一二三四五六七八九十甲");
  EXPECT_EQ(item.blockName, "一二三四五六七八九十");
  item.setBlockName("a一二三四五六七八九十");
  EXPECT_EQ(item.blockName, "a一二三四五六七八九");
}

TEST(DrawingItem, NewRecordIsEmpty) {
  dwg::DrawingItem item;
  EXPECT_EQ(item.sequence, 0);
  EXPECT_TRUE(item.blockName.empty());
  EXPECT_EQ(item.version, 0);
  EXPECT_EQ(item.fileSize, 0u);
  // Every field of a new item is zero or empty except modifiedTime, which must already hold a
  // positive time.
  EXPECT_GT(item.modifiedTime, 0);
}

}  // namespace
