/*
 * Shows a panel across the foot of the tree on a first start, offering to pick a folder and add it
 * as a library shortcut. isFirstStart decides this from the settings store. addLibraryFolder
 * checks the picked folder, appends it to the stored shortcut list and selects it through the
 * tree. offerLibraryFolder builds the panel and wires its two buttons. FootKeeper follows the
 * tree's resize and show events to keep the panel pinned to the bottom.
 */
#include "window/first_start_offer.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "library/common_folders.h"
#include "library/settings_keys.h"
#include "library/settings_store.h"
#include "library/window_messages.h"
#include "os/prompter.h"
#include "resources/string_ids.h"
#include "window/dir_tree_view.h"

namespace {

QString t(int id) { return QString::fromStdString(library::settingsStore().loadString(id)); }

// Keeps the panel across the foot of the tree whatever its size.
class FootKeeper : public QObject {
 public:
  // Parented to the panel, so it is deleted with the panel. It places the panel once now and again
  // on each tree resize or show.
  FootKeeper(QWidget* tree, QWidget* panel) : QObject(panel), tree_(tree), panel_(panel) {
    tree->installEventFilter(this);
    place();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == tree_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) place();
    // Returns false, so the tree still handles its own resize and show.
    return false;
  }

 private:
  void place() {
    const int margin = 4;
    const int width = std::max(0, tree_->width() - 2 * margin);
    // heightForWidth gives -1 without a height-for-width layout, and the size hint is used
    // instead. For a tree 300 wide, the panel is 292 wide and sits 4 pixels in from each side.
    const int height = panel_->heightForWidth(width) > 0 ? panel_->heightForWidth(width) : panel_->sizeHint().height();
    panel_->setGeometry(margin, std::max(0, tree_->height() - height - margin), width, height);
    panel_->raise();
  }
  QPointer<QWidget> tree_;
  QWidget* panel_;
};

}  // namespace

bool isFirstStart() {
  library::SettingsStore& s = library::settingsStore();
  // An uninitialised store never counts as a first start; otherwise it needs no stored frame size
  // and no shortcuts.
  if (!s.isInitialised()) return false;
  return !s.file().value(library::settings::kGeneral, library::settings::general::kFrameSize) &&
         s.shortcuts().empty();
}

bool addLibraryFolder(CDirTreeView& tree, const std::string& folder) {
  // Checked with an empty alias. An empty path is refused silently, while a missing or unstorable
  // folder is reported with its path.
  const auto entry = library::checkEntry({}, folder, library::userHomeFolder(),
                                         library::settingsStore().loadString(strid::kShortcutDirectory));
  switch (entry.status) {
    case library::EntryCheck::Ok: break;
    case library::EntryCheck::NoPath: return false;
    case library::EntryCheck::NoSuchFolder:
      library::showMessage(strid::kNoSuchFolder, os::Icon::Warning, os::Buttons::Ok, entry.path);
      return false;
    case library::EntryCheck::NotStorable:
      library::showMessage(strid::kNotStorable, os::Icon::Warning, os::Buttons::Ok, entry.path);
      return false;
  }
  auto list = library::settingsStore().shortcuts();
  list.push_back(entry.alias);
  list.push_back(entry.path);
  if (!library::settingsStore().setShortcuts(list)) return false;
  // Shortcuts are stored as alias, path pairs. With two existing pairs the list grows to 6
  // strings, and the new entry has index 6/2-1 = 2.
  tree.chooseCommonFolder(static_cast<int>(list.size() / 2) - 1);
  return true;
}

QWidget* offerLibraryFolder(CDirTreeView& tree) {
  // Returns null when this is not a first start; the panel is a child of the tree, so it goes away
  // with the tree.
  if (!isFirstStart()) return nullptr;
  auto* panel = new QFrame(&tree);
  panel->setObjectName("firstStartOffer");
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setAutoFillBackground(true);
  auto* text = new QLabel(t(strid::kFirstStartOffer), panel);
  text->setWordWrap(true);
  auto* add = new QPushButton(t(strid::kAddLibraryFolder), panel);
  add->setObjectName("addLibraryFolder");
  auto* later = new QPushButton(t(strid::kLater), panel);
  later->setObjectName("later");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(add);
  buttons->addWidget(later);
  auto* layout = new QVBoxLayout(panel);
  layout->addWidget(text);
  layout->addLayout(buttons);
  QObject::connect(later, &QPushButton::clicked, panel, &QObject::deleteLater);
  // A cancelled picker or a refused folder leaves the panel in place; only a stored folder removes
  // it.
  QObject::connect(add, &QPushButton::clicked, panel, [&tree, panel] {
    const auto picked = os::prompter().pickFolder(library::settingsStore().loadString(strid::kSelectFolder),
                                                  library::userHomeFolder().string());
    if (picked && addLibraryFolder(tree, *picked)) panel->deleteLater();
  });
  new FootKeeper(&tree, panel);
  panel->show();
  return panel;
}
