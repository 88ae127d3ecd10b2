/*
 * Shows a form of bitmap parameters loaded from the settings file and writes them back only on OK.
 * All widgets belong to a stack QDialog, and the lambdas capture locals by reference (p, ratio,
 * adjusting); this stays valid because exec finishes before the function returns. While the ratio
 * box is checked, width and height are linked through ratio, and adjusting stops each change from
 * echoing back. The background colour is edited directly in p; the other fields are copied from
 * the widgets after exec.
 */
#include "window/copy_bitmap_parameters_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

#include "library/settings_store.h"
#include "library/window_messages.h"
#include "resources/string_ids.h"
#include "preview/image_export.h"
#include "preview/thumbnail.h"
#include "reports/report_texts.h"
#include "resources/language.h"
#include "window/qt_text.h"

namespace {

// colorRefToRgb converts the stored value for QColor, whose name() gives "#rrggbb" for the style
// sheet.
QString swatchStyle(std::uint32_t colorRef) {
  return QString("background-color: %1").arg(QColor(preview::colorRefToRgb(colorRef)).name());
}

// Red goes in the low byte, green in the next and blue in the third. For example, red 255, green
// 128 and blue 0 give 0x0080FF.
std::uint32_t toColorRef(const QColor& c) {
  return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
         (static_cast<std::uint32_t>(c.blue()) << 16);
}

}  // namespace

bool runBitmapParametersDialog(QWidget* parent, bool forClipboard) {
  const std::uint16_t langId = res::currentLanguage().table().langId();
  // The low byte of the language id decides: 9 selects the English captions, and every other value
  // selects the Chinese ones.
  const bool english = (langId & 0xFF) == 9;
  const auto tr2 = [english](const char* zh, const char* en) { return QString::fromUtf8(english ? en : zh); };
  os::IniFile& ini = library::settingsStore().file();
  preview::BitmapParameters p = preview::readBitmapParameters(ini);

  QDialog dialog(parent);
  dialog.setWindowTitle(tr2("参数设置", "Parameters"));
  auto* form = new QFormLayout(&dialog);
  auto* width = new QSpinBox(&dialog);
  width->setObjectName("width");
  auto* height = new QSpinBox(&dialog);
  height->setObjectName("height");
  // Zero is allowed in the spin boxes but rejected when OK is pressed.
  for (QSpinBox* box : {width, height}) box->setRange(0, preview::kMaxThumbnailSide);
  width->setValue(p.width);
  height->setValue(p.height);
  auto* swatch = new QPushButton(&dialog);
  swatch->setObjectName("background");
  swatch->setStyleSheet(swatchStyle(p.background));
  auto* ask = new QComboBox(&dialog);
  ask->addItems({tr2("覆盖", "Overwrite"), tr2("跳过", "Skip"), tr2("询问", "Ask")});
  // The clamp keeps an out-of-range stored value within the three combo entries.
  ask->setCurrentIndex(std::clamp(p.ask, 0, 2));
  auto* fixed = new QCheckBox(tr2("锁定宽高比(&F)", "Keep the ratio (&F)"), &dialog);
  fixed->setChecked(p.fixed);
  auto* autoSize = new QCheckBox(tr2("使用原来尺寸和背景色(&U)", "&Use the original size and background"), &dialog);
  autoSize->setObjectName("autoSize");
  autoSize->setChecked(p.autoSizeColor);
  auto* useSlide = new QCheckBox(tr2("使用幻灯片作为预览图像来源(&S)", "Use &slides as the picture source"), &dialog);
  useSlide->setChecked(p.useSlide);
  form->addRow(tr2("宽度(&W):", "&Width:"), width);
  form->addRow(tr2("高度(&E):", "H&eight:"), height);
  form->addRow(tr2("背景色(&B):", "&Background:"), swatch);
  // In the clipboard form the rule is hidden but still read back on OK, so its stored value is
  // kept, clamped to 0 to 2.
  if (!forClipboard) form->addRow(tr2("当文件已经存在时(&A),", "When the file exists (&A),"), ask);
  else ask->hide();
  form->addRow(fixed);
  form->addRow(autoSize);
  form->addRow(useSlide);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Reset, &dialog);
  if (forClipboard)
    buttons->button(QDialogButtonBox::Ok)->setText(qs(reports::reportText(reports::Text::CopyBitmapOk, langId)));
  form->addRow(buttons);

  // For stored sizes of 200 by 150, ratio is 0.75; a stored width of 0 falls back to 1.0.
  double ratio = p.width > 0 ? static_cast<double>(p.height) / p.width : 1.0;
  bool adjusting = false;
  // adjusting is set while the other box changes, so that box's valueChanged returns early instead
  // of recomputing this one. With ratio 0.75, width 101 gives height 75, because the cast
  // truncates.
  QObject::connect(width, &QSpinBox::valueChanged, &dialog, [&](int w) {
    if (adjusting || !fixed->isChecked()) return;
    adjusting = true;
    height->setValue(static_cast<int>(w * ratio));
    adjusting = false;
  });
  QObject::connect(height, &QSpinBox::valueChanged, &dialog, [&](int h) {
    // The ratio <= 0 check avoids dividing by zero when the height was 0 at the moment the lock
    // was turned on.
    if (adjusting || !fixed->isChecked() || ratio <= 0) return;
    adjusting = true;
    width->setValue(static_cast<int>(h / ratio));
    adjusting = false;
  });
  QObject::connect(fixed, &QCheckBox::toggled, &dialog, [&](bool on) {
    // Turning the lock on captures the ratio from the current boxes; turning it off keeps the old
    // ratio.
    if (on && width->value() > 0) ratio = static_cast<double>(height->value()) / width->value();
  });
  QObject::connect(swatch, &QPushButton::clicked, &dialog, [&] {
    // A cancelled colour dialog returns an invalid colour, and the background stays as it was.
    const QColor c = QColorDialog::getColor(QColor(preview::colorRefToRgb(p.background)), &dialog);
    if (!c.isValid()) return;
    p.background = toColorRef(c);
    swatch->setStyleSheet(swatchStyle(p.background));
  });
  QObject::connect(buttons->button(QDialogButtonBox::Reset), &QPushButton::clicked, &dialog, [&] {
    const preview::BitmapParameters d;
    // adjusting is set so the default sizes are not bent by the old ratio; the ratio is then
    // recomputed from the defaults.
    adjusting = true;
    width->setValue(d.width);
    height->setValue(d.height);
    adjusting = false;
    ratio = static_cast<double>(d.height) / d.width;
    p.background = d.background;
    swatch->setStyleSheet(swatchStyle(p.background));
    fixed->setChecked(d.fixed);
    autoSize->setChecked(d.autoSizeColor);
    useSlide->setChecked(d.useSlide);
    ask->setCurrentIndex(d.ask);
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  // Width is checked before height. The first box holding 0 gets focus and a warning, and the
  // dialog stays open.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    for (QSpinBox* box : {width, height}) {
      if (box->value() > 0) continue;
      box->setFocus();
      box->selectAll();
      library::showMessage(strid::kInvalidInput, os::Icon::Warning);
      return;
    }
    dialog.accept();
  });
  // On cancel nothing is written, and a background colour picked in the dialog is discarded along
  // with p.
  if (dialog.exec() != QDialog::Accepted) return false;
  p.width = width->value();
  p.height = height->value();
  p.ask = ask->currentIndex();
  p.fixed = fixed->isChecked();
  p.autoSizeColor = autoSize->isChecked();
  p.useSlide = useSlide->isChecked();
  // All fields are written in one call, including the background set through the swatch.
  preview::writeBitmapParameters(ini, p);
  return true;
}
