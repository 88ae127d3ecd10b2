/*
 * Shows a one-page properties sheet for a list item: block name, release, file name, location,
 * size and three times. For a loose file, the created and accessed times come from stat(). For a
 * package member, or a file stat() cannot read, all three times show the item's modification time.
 * summaryTip is a separate helper that turns a drawing's summary fields into a multi-line tip, or
 * into an empty string when the summary cannot be loaded.
 */
#include "window/item_properties_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <sys/stat.h>

#include "drawing/drawing_summary.h"
#include "drawing/dwg_version.h"
#include "library/item_list_texts.h"
#include "library/settings_store.h"
#include "packages/member_path.h"
#include "window/qt_text.h"

namespace {


// Captions of the sheet, from the language's string table.
enum Caption {
  kSheetTitle = 2220, kGeneralPage, kBlockName, kVersion, kFileName, kLocation, kSize,
  kCreated, kModified, kAccessed, kSizeWithBytes
};
QString caption(Caption id) { return qs(library::settingsStore().loadString(id)); }

}  // namespace

ItemPropertiesDialog::ItemPropertiesDialog(const dwg::DrawingItem& item, const std::string& path, bool inPackage,
                                           QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(caption(kSheetTitle));
  auto* tabs = new QTabWidget(this);
  auto* page = new QWidget(tabs);
  auto* form = new QFormLayout(page);
  std::string location = path;
  if (inPackage) {
    // A member shows as the archive, then ">", then the entry's folder including its last
    // backslash: entry "sub\a.dwg" gives "archive>sub\". An entry with no backslash gives just
    // "archive>", because npos plus one wraps to 0. A loose file shows the text before its last
    // '/', or the whole path when there is none.
    if (auto m = parseMemberPath(path)) location = m->archive + ">" + m->entry.substr(0, m->entry.rfind('\\') + 1);
  } else if (auto slash = path.rfind('/'); slash != std::string::npos) {
    location = path.substr(0, slash);
  }
  std::int64_t created = item.modifiedTime, accessed = item.modifiedTime;
  struct stat st {};
  if (!inPackage && ::stat(path.c_str(), &st) == 0) {
    created = st.st_ctime;  // the platform keeps no creation time everywhere; the change time stands in
    accessed = st.st_atime;
  }
  form->addRow(caption(kBlockName), new QLabel(qs(item.blockName), page));
  form->addRow(caption(kVersion), new QLabel(qs(std::string(dwg::releaseName(item.version))), page));
  form->addRow(caption(kFileName), new QLabel(qs(item.fileName), page));
  form->addRow(caption(kLocation), new QLabel(qs(location), page));
  // The caption's two lowest-numbered place markers take the short size text and the exact byte
  // count with separators.
  form->addRow(caption(kSize), new QLabel(caption(kSizeWithBytes)
                                           .arg(qs(library::sizeText(item.fileSize)), qs(library::withSeparators(item.fileSize))),
                                       page));
  form->addRow(caption(kCreated), new QLabel(qs(library::timeText(created)), page));
  form->addRow(caption(kModified), new QLabel(qs(library::timeText(item.modifiedTime)), page));
  form->addRow(caption(kAccessed), new QLabel(qs(library::timeText(accessed)), page));
  tabs->addTab(page, caption(kGeneralPage));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
}

std::string ItemPropertiesDialog::summaryTip(const std::filesystem::path& path) {
  dwg::DrawingSummary s;
  if (!s.load(path, true)) return {};
  return "标题: " + s.title() + "\n主题: " + s.subject() + "\n作者: " + s.author() + "\n关键字: " + s.keywords() +
         "\n最后保存者: " + s.lastSavedBy() + "\n版本: " + s.revisionNumber();
}
