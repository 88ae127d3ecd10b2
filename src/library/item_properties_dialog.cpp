/*
 * Builds the properties dialog for one drawing in the item list, and the tooltip text from a
 * drawing's summary. The constructor works out the location from the display path, takes creation
 * and access times from the file system only for files outside a package, and lays out one tab of
 * read-only rows with an OK button. summaryTip is separate from the dialog and reads the drawing
 * file itself.
 */
#include "library/item_properties_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>
#include <sys/stat.h>

#include "drawing/drawing_summary.h"
#include "drawing/dwg_version.h"
#include "library/item_list_texts.h"
#include "packages/member_path.h"

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Inserts a comma wherever the count of digits still to come is a multiple of three. For 1234567
// (seven digits) a comma goes before index 1 and index 4, giving "1,234,567"; values under 1000
// come back unchanged.
std::string withSeparators(std::uint64_t v) {
  std::string d = std::to_string(v), out;
  for (std::size_t i = 0; i < d.size(); ++i) {
    if (i != 0 && (d.size() - i) % 3 == 0) out += ',';
    out += d[i];
  }
  return out;
}

}  // namespace

ItemPropertiesDialog::ItemPropertiesDialog(const DrawingItem& item, const std::string& path, bool inPackage,
                                           QWidget* parent)
    : QDialog(parent) {
  setWindowTitle("属性");
  auto* tabs = new QTabWidget(this);
  auto* page = new QWidget(tabs);
  auto* form = new QFormLayout(page);
  // A path that parses as neither form is shown whole.
  std::string location = path;
  if (inPackage) {
    // Keeps the entry up to and including its last backslash, so "A\B\x.dwg" gives "ARCHIVE>A\B\".
    // An entry with no backslash gives npos+1 == 0, leaving just "ARCHIVE>".
    if (auto m = parseMemberPath(path)) location = m->archive + ">" + m->entry.substr(0, m->entry.rfind('\\') + 1);
  } else if (auto slash = path.rfind('/'); slash != std::string::npos) {
    location = path.substr(0, slash);
  }
  // Package members have no file of their own to stat, so all three time rows then show the
  // listing's modification time.
  std::int64_t created = item.modifiedTime, accessed = item.modifiedTime;
  struct stat st {};
  if (!inPackage && ::stat(path.c_str(), &st) == 0) {
    created = st.st_ctime;  // the platform keeps no creation time everywhere; the change time stands in
    accessed = st.st_atime;
  }
  form->addRow("图块名:", new QLabel(qs(item.blockName), page));
  form->addRow("版本:", new QLabel(qs(std::string(dwg::releaseName(item.version))), page));
  form->addRow("实际文件名: ", new QLabel(qs(item.fileName), page));
  form->addRow("位置:", new QLabel(qs(location), page));
  form->addRow("大小:", new QLabel(qs(library::sizeText(item.fileSize) + " (" + withSeparators(item.fileSize) + " 字节)"), page));
  form->addRow("创建时间:", new QLabel(qs(library::timeText(created)), page));
  form->addRow("修改时间:", new QLabel(qs(library::timeText(item.modifiedTime)), page));
  form->addRow("访问时间:", new QLabel(qs(library::timeText(accessed)), page));
  tabs->addTab(page, "常规");
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
}

// Returns an empty string when the summary cannot be loaded; otherwise six labelled lines
// separated by newlines, with empty fields still listed.
std::string ItemPropertiesDialog::summaryTip(const std::filesystem::path& path) {
  DrawingSummary s;
  if (!s.load(path, true)) return {};
  return "标题: " + s.title() + "\n主题: " + s.subject() + "\n作者: " + s.author() + "\n关键字: " + s.keywords() +
         "\n最后保存者: " + s.lastSavedBy() + "\n版本: " + s.revisionNumber();
}
