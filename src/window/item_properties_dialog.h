#pragma once
// The property sheet "属性" of one listed drawing, and the summary tip shown when the
// pointer rests on a row.
//
// The dialog copies what it shows at construction; main thread only.

#include <QDialog>
#include <filesystem>
#include <string>

#include "drawing/drawing_item.h"

class ItemPropertiesDialog : public QDialog {
 public:
  // `path` is the drawing's file, or a package member path when `inPackage`.
  ItemPropertiesDialog(const dwg::DrawingItem& item, const std::string& path, bool inPackage, QWidget* parent = nullptr);

  // "标题", "主题", "作者", "关键字", "最后保存者", "版本" of the drawing's summary, one a
  // line; empty when the file is no drawing.
  static std::string summaryTip(const std::filesystem::path& path);
};
