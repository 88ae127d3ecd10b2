// The properties sheet "属性" of a listed drawing.

#include "window/item_properties_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTabWidget>

#include "support/qt_app.h"
#include "support/temp_dir.h"

namespace {

TEST(ItemProperties, SheetShowsNameSizeWithItsBytesAndLocation) {
  dvtest::app();
  dvtest::TempDir dir;
  // 1536 bytes is 1.5 KB, shown as "1 KB" beside the exact count with its thousands separator.
  const auto path = dir.write("door.dwg", std::string(1536, 'x'));
  dwg::DrawingItem item;
  item.setBlockName("门");
  item.fileName = "door.dwg";
  item.fileSize = 1536;
  item.version = 1014;
  ItemPropertiesDialog sheet(item, path.string(), /*inPackage=*/false);
  EXPECT_EQ(sheet.windowTitle(), "属性");
  QStringList texts;
  for (auto* label : sheet.findChildren<QLabel*>()) texts << label->text();
  EXPECT_TRUE(texts.contains("门")) << texts.join("|").toStdString();
  EXPECT_TRUE(texts.contains("1 KB (1,536 字节)")) << texts.join("|").toStdString();
  // The location label holds the containing folder, not the file's full path; the block name comes
  // from the item, since the file holds only 'x' bytes.
  EXPECT_TRUE(texts.contains(QString::fromStdString(dir.path().string()))) << texts.join("|").toStdString();
  ASSERT_NE(sheet.findChild<QTabWidget*>(), nullptr);
  EXPECT_EQ(sheet.findChild<QTabWidget*>()->tabText(0), "常规");
}

}  // namespace
