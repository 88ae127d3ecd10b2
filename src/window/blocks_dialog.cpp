/*
 * Builds a modal dialog with a one-column drawing list on the left and a block-name list on the
 * right. Both are filled from one AcDbDatabase, either passed in or taken from acdbCurDwg(). The
 * constructor only adds the drawing row and connects currentItemChanged to showBlocksOf, so
 * nothing is listed until start() makes row 0 current and that signal fires. showBlocksOf accepts
 * only row 0 with a drawing present; any other case leaves the block list empty and shows the
 * internal-error message. runBlocksDialog queues start() on a zero-delay timer so that it runs
 * inside exec's event loop.
 */
#include "window/blocks_dialog.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <filesystem>

#include "blockops/list_blocks_of_drawing.h"
#include "cad/acdb.h"
#include "library/settings_store.h"
#include "library/window_messages.h"
#include "resources/string_ids.h"

namespace {

// Captions are looked up by string id in the settings store and converted from std::string, which
// fromStdString reads as UTF-8.
QString text(int id) { return QString::fromStdString(library::settingsStore().loadString(id)); }

// The drawing's name as the host shows it: its file name, else the whole stored name.
QString drawingName(const AcDbDatabase& db) {
  // A stored name "C:/work/plan.dwg" shows as "plan.dwg". A name ending in a separator has no file
  // name, so the whole stored name is shown.
  const std::filesystem::path file(db.fileName());
  return QString::fromStdString(file.has_filename() ? file.filename().string() : db.fileName());
}

}  // namespace

// acdbCurDwg() may return null; the delegated constructor then adds no drawing row, and start()
// reports the error.
CBlocksDialog::CBlocksDialog(QWidget* parent) : CBlocksDialog(acdbCurDwg(), parent) {}

CBlocksDialog::CBlocksDialog(AcDbDatabase* drawing, QWidget* parent) : QDialog(parent), drawing_(drawing) {
  setObjectName("BlocksDialog");
  setWindowTitle(text(strid::kBlocksDialogTitle));
  drawings_ = new QTreeWidget(this);
  drawings_->setObjectName("Drawings");
  drawings_->setColumnCount(1);
  drawings_->setHeaderLabels({text(strid::kBlocksDialogFileName)});
  // Every row is top level, so the expand decoration would only take up space.
  drawings_->setRootIsDecorated(false);
  blocks_ = new QListWidget(this);
  blocks_->setObjectName("Blocks");
  auto* drawingsLabel = new QLabel(text(strid::kBlocksDialogDrawings), this);
  // The buddy lets the label's mnemonic move focus to the list.
  drawingsLabel->setBuddy(drawings_);
  auto* blocksLabel = new QLabel(text(strid::kBlocksDialogBlocks), this);
  blocksLabel->setBuddy(blocks_);

  auto* left = new QVBoxLayout;
  left->addWidget(drawingsLabel);
  left->addWidget(drawings_);
  auto* right = new QVBoxLayout;
  right->addWidget(blocksLabel);
  right->addWidget(blocks_);
  auto* lists = new QHBoxLayout;
  lists->addLayout(left);
  lists->addLayout(right);
  auto* buttons = new QDialogButtonBox(this);
  // Close has the reject role, so it and Escape both end through reject(). Making it the default
  // button lets Enter close the dialog too.
  QPushButton* close = buttons->addButton(text(strid::kBlocksDialogClose), QDialogButtonBox::RejectRole);
  QPushButton* help = buttons->addButton(text(strid::kBlocksDialogHelp), QDialogButtonBox::HelpRole);
  close->setDefault(true);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The help file opens in the desktop's handler only when checkPath accepts the path; otherwise
  // the click does nothing.
  connect(help, &QPushButton::clicked, this, [] {
    const auto file = library::settingsStore().helpPath();
    if (library::settingsStore().checkPath(file, true, false))
      QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file.string())));
  });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists);
  layout->addWidget(buttons);

  // The row is added only when there is a drawing, so row 0, when present, always stands for
  // drawing_.
  if (drawing_) new QTreeWidgetItem(drawings_, {drawingName(*drawing_)});
  connect(drawings_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { showBlocksOf(item ? drawings_->indexOfTopLevelItem(item) : -1); });
  resize(480, 320);
}

void CBlocksDialog::start() {
  // Making row 0 current emits currentItemChanged, which lists the blocks. If row 0 is already
  // current, no signal fires and the list is not refreshed.
  if (drawings_->topLevelItemCount() > 0) drawings_->setCurrentItem(drawings_->topLevelItem(0));
  else showBlocksOf(-1);
}

void CBlocksDialog::showBlocksOf(int index) {
  // The list is cleared before the check, so the error path leaves it empty rather than showing
  // stale names.
  blocks_->clear();
  if (index != 0 || !drawing_) {
    library::showMessage(strid::kInternalError, os::Icon::Error);
    return;
  }
  // Names are added in the order definedBlockNames returns them.
  for (const std::string& name : blockops::definedBlockNames(*drawing_)) blocks_->addItem(QString::fromStdString(name));
}

void runBlocksDialog(QWidget* parent) {
  CBlocksDialog dialog(parent);
  // Opening selects the first drawing; a message it brings shows over the open dialog.
  QTimer::singleShot(0, &dialog, [&dialog] { dialog.start(); });
  // exec blocks until the dialog closes; the stack-allocated dialog is destroyed when the function
  // returns.
  dialog.exec();
}
