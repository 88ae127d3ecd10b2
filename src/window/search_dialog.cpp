/*
 * Builds the file-search dialog, fills it from the saved Find settings, and on start turns its
 * controls into search criteria for a worker thread. Each start makes a Listener tagged with a new
 * run number. Its hits and progress reach this thread through queued calls, and any call whose run
 * is no longer current is dropped. Password questions block the worker until they are answered on
 * this thread. While a run is active, setRunning disables the inputs, holds the host frame modal
 * and animates the busy label on a 100 ms timer, and the dialog refuses to close.
 */
#include "window/search_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <chrono>
#include <cmath>

#include "cad/aced.h"
#include "library/settings_store.h"
#include "library/tree_environment.h"
#include "library/window_messages.h"
#include "packages/package_password.h"
#include "resources/string_ids.h"
#include "search/content_index.h"
#include "search/search_history.h"
#include "window/qt_text.h"
#include "window/search_dialog_settings.h"

namespace {

// Texts of the dialog that have no string-table entry (the dialog template carried them).
constexpr const char* kTitle = "搜索文件";
constexpr const char* kStart = "立即搜索(&E)";
constexpr const char* kStop = "停止搜索(&P)";
constexpr const char* kStopFirst = "请先停止搜索.";
constexpr const char* kSkipQuestion = "您已经取消了密码输入。\n您是否需要忽略后续压缩包的密码输入？";
constexpr const char* kSelectAll = "核选所有字段";
constexpr const char* kClearAll = "取消所有选择";
constexpr const char* kColumns[] = {"文件名", "位置", "标题", "主题", "作者", "关键字", "注释", "超链接", "最后保存者"};
constexpr const char* kFieldCaptions[] = {"标题(&T)", "主题(&U)", "作者(&A)", "关键字(&K)", "注释(&C)",
                                          "超链接(&Y)", "自定义(&M)", "最后保存者(&V)", "修改版本号(&I)"};
// Pairs a criteria mask bit with the caption of its checkbox; the table order is the grid order on
// the second page, four boxes per row.
struct ObjectCaption {
  std::uint32_t bit;
  const char* caption;
};
constexpr ObjectCaption kObjectCaptions[] = {
    {search::kObjText, "单行文本(&T)"},       {search::kObjMText, "多行文本(&M)"},
    {search::kObjDimension, "标注"},          {search::kObjAttDef, "属性定义(&D)"},
    {search::kObjAttribute, "属性(&A)"},      {search::kObjInsideBlocks, "搜索块中内容"},
    {search::kObjBlockRecords, "块记录"},     {search::kObjDimStyles, "标注风格"},
    {search::kObjGroups, "组(&G)"},           {search::kObjTextStyles, "文本风格"},
    {search::kObjLayers, "图层"},             {search::kObjLayouts, "布局"},
    {search::kObjLinetypes, "线型"},          {search::kObjUcs, "用户坐标系(&U)"},
    {search::kObjViews, "视图/视口(&V)"},     {search::kObjRegApps, "应用程序&ID"},
    {search::kObjXrefs, "外部引用"},          {search::kObjOthers, "其它"},
};
// Upper limit on the characters that can be typed into each of the three combo boxes.
constexpr int kMaxText = 260;

// The twelve frames of the busy animation: a ring of dots, one brighter step each frame.
QPixmap busyFrame(int frame) {
  QPixmap p(20, 20);
  p.fill(Qt::transparent);
  QPainter painter(&p);
  for (int i = 0; i < 12; ++i) {
    // Dots sit 30 degrees apart with dot 0 at the top; because screen y grows downward, dot 3 (90
    // degrees) lands on the right, so the ring runs clockwise.
    const double a = (i * 30.0) * M_PI / 180.0;
    // Each dot's grey is 60 plus 16 per step it trails the current frame's dot. For frame 3, dot 3
    // gets 60, dot 4 gets 76 and dot 2 gets 60 + 11*16 = 236, so the dark dot moves one place
    // clockwise each frame.
    const int shade = 60 + ((i - frame + 12) % 12) * 16;
    // Centres lie on a radius-7 circle around (9,9); a 3x3 square at the widest x of 16 still ends
    // inside the 20-pixel pixmap.
    painter.fillRect(QRect(9 + static_cast<int>(std::lround(7 * std::sin(a))),
                           9 - static_cast<int>(std::lround(7 * std::cos(a))), 3, 3),
                     QColor(shade, shade, shade));
  }
  return p;
}

// Copies the item texts in list order, most recent first.
std::vector<std::string> comboHistory(const QComboBox* box) {
  std::vector<std::string> out;
  for (int i = 0; i < box->count(); ++i) out.push_back(box->itemText(i).toStdString());
  return out;
}

void fillCombo(QComboBox* box, const std::vector<std::string>& entries) {
  box->clear();
  for (const std::string& e : entries) box->addItem(qs(e));
  // Index -1 leaves the edit text empty when there is no history; otherwise the top entry is
  // shown.
  box->setCurrentIndex(entries.empty() ? -1 : 0);
}

// Step 4 of a start: the box's text goes to the top of its history.
void pushHistory(QComboBox* box) {
  const std::string text = box->currentText().toStdString();
  std::vector<std::string> entries = comboHistory(box);
  search::SearchHistory h;
  // Re-adds the existing entries from last to first and then the typed text, so the typed text is
  // the newest addition and SearchHistory applies its ordering and duplicate rules to the whole
  // list.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) h.add(*it);
  h.add(text);
  fillCombo(box, h.entries());
  // fillCombo shows the top history entry, so an empty typed text is put back to keep the box
  // empty.
  if (text.empty()) box->setEditText(QString());
}

// Joins the mount points with ';', e.g. roots "/" and "/mnt/d" give "/;/mnt/d". FindSettings::load
// uses it only when no location history is saved.
std::string defaultLocations() {
  std::string joined;
  for (const auto& root : library::SystemTreeEnvironment().mountPoints())
    joined += (joined.empty() ? "" : ";") + root.string();
  return joined;
}

}  // namespace

// Passes the search's reports to the dialog's thread; questions wait for their answer.
class SearchDialog::Listener : public search::SearchListener {
 public:
  // A Listener belongs to one run; startSearch creates a new one with the incremented run number.
  Listener(SearchDialog* dialog, unsigned run) : dialog_(dialog), run_(run) {}
  // Called on the worker thread. The hit is copied into the queued call, and the QPointer skips
  // the call if the dialog is gone before it runs; addRow then drops hits of older runs.
  void hitFound(const search::SearchHit& hit) override {
    QPointer<SearchDialog> d = dialog_;
    const unsigned run = run_;
    QMetaObject::invokeMethod(dialog_, [d, run, hit] {
      if (d) d->addRow(run, hit);
    }, Qt::QueuedConnection);
  }
  void searching(const std::string& path) override {
    QPointer<SearchDialog> d = dialog_;
    const unsigned run = run_;
    const QString text = qs(path);
    QMetaObject::invokeMethod(dialog_, [d, run, text] {
      // Only the current run may retitle the dialog, and only while a search is still running, so
      // a late report cannot overwrite the caption that setRunning(false) restored.
      if (d && d->run_ == run && d->searching()) d->setWindowTitle(d->caption_ + " - " + text);
    }, Qt::QueuedConnection);
  }
  std::optional<std::string> askPassword(const std::string& archive) override {
    std::optional<std::string> answer;
    // The blocking connection holds the worker until the lambda has run on the dialog's thread, so
    // capturing answer and archive by reference stays valid. The result is empty when closing or
    // when the prompt is declined.
    QMetaObject::invokeMethod(dialog_, [this, &answer, &archive] {
      if (dialog_->closing_) return;  // nobody is asked any more
      // The busy animation pauses while the modal password prompt is open.
      dialog_->timer_.stop();
      if (pkg::askPackagePassword(os::prompter(), archive)) answer = pkg::sharedPassword();
      dialog_->timer_.start();
    }, Qt::BlockingQueuedConnection);
    return answer;
  }
  bool askSkipPasswords() override {
    // Starts as true, so a dialog that is closing tells the search to skip later password prompts
    // without asking anyone.
    bool skip = true;
    QMetaObject::invokeMethod(dialog_, [this, &skip] {
      if (dialog_->closing_) return;
      os::Message m;
      m.text = kSkipQuestion;
      m.title = library::settingsStore().loadString(strid::kProductName);
      m.icon = os::Icon::Question;
      m.buttons = os::Buttons::YesNo;
      skip = os::prompter().message(m) == os::Answer::Yes;
    }, Qt::BlockingQueuedConnection);
    return skip;
  }

 private:
  SearchDialog* dialog_;
  unsigned run_;
};

// buildControls must run before loadSettings, which fills the widgets it creates. Each timer tick
// advances the animation one of 12 frames, so a full turn takes 1.2 s.
SearchDialog::SearchDialog(QWidget* parent) : QDialog(parent) {
  setModal(false);
  caption_ = qs(kTitle);
  setWindowTitle(caption_);
  buildControls();
  loadSettings();
  timer_.setInterval(100);
  connect(&timer_, &QTimer::timeout, this, [this] {
    frame_ = (frame_ + 1) % 12;
    busy_->setPixmap(busyFrame(frame_));
  });
}

SearchDialog::~SearchDialog() {
  // closing_ is set before stop so a question blocking the worker returns at once; waitForSearch
  // delivers the posted events that let that happen. Only an idle dialog saves its last page.
  if (searching()) {
    closing_ = true;
    worker_.stop();
    waitForSearch();
  } else {
    FindSettings::saveLastDialog(library::settingsStore(), tabs_->currentIndex());
  }
  // Ends the host's modal state if setRunning left it begun.
  if (hostModal_)
    if (AcadFrame* f = acedGetAcadFrame()) f->EndModalState();
}

void SearchDialog::buildControls() {
  auto* grid = new QGridLayout;
  auto combo = [this] {
    auto* c = new QComboBox(this);
    c->setEditable(true);
    c->lineEdit()->setMaxLength(kMaxText);
    // With NoInsert, typed text enters the history only through pushHistory when a search starts.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMinimumWidth(280);
    return c;
  };
  name_ = combo();
  content_ = combo();
  location_ = combo();
  busy_ = new QLabel(this);
  busy_->setPixmap(busyFrame(0));
  browse_ = new QPushButton(QStringLiteral("..."), this);
  auto label = [this](const char* text, QWidget* buddy) {
    auto* l = new QLabel(qs(text), this);
    l->setBuddy(buddy);
    return l;
  };
  grid->addWidget(label("文件名(&F):", name_), 0, 0);
  grid->addWidget(name_, 0, 1);
  grid->addWidget(label("内容(&W):", content_), 1, 0);
  grid->addWidget(content_, 1, 1);
  grid->addWidget(busy_, 1, 2);
  grid->addWidget(label("查找范围(&L):", location_), 2, 0);
  grid->addWidget(location_, 2, 1);
  grid->addWidget(browse_, 2, 2);
  connect(browse_, &QPushButton::clicked, this, [this] {
    // Browsing starts in the first location of the ';' list: "A;B" starts in "A". A cancelled
    // dialog leaves the box unchanged.
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), location_->currentText().section(';', 0, 0));
    if (!folder.isEmpty()) location_->setEditText(folder);
  });

  case_ = new QCheckBox(qs("区分大小写(&S)"), this);
  whole_ = new QCheckBox(qs("全字匹配(&O)"), this);
  recursive_ = new QCheckBox(qs("搜索子文件夹(&R)"), this);
  packages_ = new QCheckBox(qs("搜索ZIP压缩包(&X)"), this);
  skipPassword_ = new QCheckBox(qs("忽略密码(&P)"), this);
  auto* options = new QGridLayout;
  options->addWidget(case_, 0, 0);
  options->addWidget(whole_, 0, 1);
  options->addWidget(recursive_, 1, 0);
  options->addWidget(packages_, 1, 1);
  options->addWidget(skipPassword_, 1, 2);
  // The password option is shown only while package search is checked.
  connect(packages_, &QCheckBox::toggled, skipPassword_, &QWidget::setVisible);

  tabs_ = new QTabWidget(this);
  // Builds a page whose select-all box spans every column of row 0; fill adds the remaining boxes
  // below it.
  auto page = [this](QCheckBox*& all, int columns, auto&& fill) {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    all = new QCheckBox(qs(kSelectAll), w);
    g->addWidget(all, 0, 0, 1, columns);
    fill(w, g);
    return w;
  };
  tabs_->addTab(page(allFields_, 3, [this](QWidget* w, QGridLayout* g) {
    for (int i = 0; i < 9; ++i) {
      auto* b = new QCheckBox(qs(kFieldCaptions[i]), w);
      fieldBoxes_.push_back(b);
      // Three fields per row under the select-all box: field 4 goes to row 2, column 1. Box i
      // stands for mask bit i (see pageMask).
      g->addWidget(b, 1 + i / 3, i % 3);
      connect(b, &QCheckBox::toggled, this, [this] { updateSelectAll(0); });
    }
  }), qs("图纸属性"));
  tabs_->addTab(page(allObjects_, 4, [this](QWidget* w, QGridLayout* g) {
    int i = 0;
    for (const ObjectCaption& c : kObjectCaptions) {
      auto* b = new QCheckBox(qs(c.caption), w);
      // The layouts box is always disabled, and setPageMask therefore never checks it.
      if (c.bit == search::kObjLayouts) b->setEnabled(false);
      // Keeps each box with its mask bit for pageMask, setPageMask and objectBox.
      objectBoxes_.emplace_back(c.bit, b);
      g->addWidget(b, 1 + i / 4, i % 4);
      ++i;
      connect(b, &QCheckBox::toggled, this, [this] { updateSelectAll(1); });
    }
    extraInfo_ = new QCheckBox(qs("检索另外信息"), w);
    // Placed on the row after the last object box: with 18 captions, i ends at 18 and the box goes
    // to row 6. It is not part of either mask.
    g->addWidget(extraInfo_, 2 + i / 4, 0, 1, 4);
  }), qs("对象和表"));
  for (int p : {0, 1}) {
    QCheckBox* all = selectAllBox(p);
    // clicked fires only on user clicks, not on setChecked, so syncing the box from
    // updateSelectAll does not loop back into setPageMask.
    connect(all, &QCheckBox::clicked, this, [this, p](bool on) {
      setPageMask(p, on ? (p == 0 ? search::kAllFields : search::kAllObjects) : 0);
    });
  }
  // Whether content words are needed depends on the current page and its mask.
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { updateContentControls(); });

  start_ = new QPushButton(qs(kStart), this);
  close_ = new QPushButton(qs("关闭"), this);
  connect(start_, &QPushButton::clicked, this, [this] {
    // One button starts a search or stops the running one.
    if (searching()) stopSearch();
    else startSearch();
  });
  connect(close_, &QPushButton::clicked, this, &SearchDialog::close);

  list_ = new QTableWidget(0, static_cast<int>(std::size(kColumns)), this);
  list_->setObjectName(QStringLiteral("List1"));
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setShowGrid(true);
  list_->verticalHeader()->hide();
  QStringList headers;
  for (const char* c : kColumns) headers << qs(c);
  list_->setHorizontalHeaderLabels(headers);
  list_->resizeColumnsToContents();
  list_->setColumnWidth(0, 120);
  list_->setColumnWidth(1, 150);
  // A double-click opens the folder of the clicked row.
  connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { openRow(row); });
  count_ = new QLabel(QStringLiteral("0"), this);
  indexNote_ = new QLabel(this);
  indexNote_->setWordWrap(true);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(start_);
  buttons->addWidget(close_);
  buttons->addStretch();
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addLayout(grid);
  left->addLayout(options);
  left->addWidget(tabs_);
  top->addLayout(left, 1);
  top->addLayout(buttons);
  auto* rows = new QHBoxLayout;
  rows->addWidget(indexNote_, 1);
  rows->addWidget(count_);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addWidget(list_, 1);
  all->addLayout(rows);
}

// Linear search over the object boxes; an unknown bit gives null.
QCheckBox* SearchDialog::objectBox(std::uint32_t bit) const {
  for (const auto& [b, box] : objectBoxes_)
    if (b == bit) return box;
  return nullptr;
}

// Page 0 sets bit i for each checked field box (boxes 0 and 2 give 0x5); page 1 ORs the table bits
// of the checked object boxes.
std::uint32_t SearchDialog::pageMask(int page) const {
  std::uint32_t mask = 0;
  if (page == 0) {
    for (int i = 0; i < 9; ++i)
      if (fieldBoxes_[i]->isChecked()) mask |= 1u << i;
  } else {
    for (const auto& [bit, box] : objectBoxes_)
      if (box->isChecked()) mask |= bit;
  }
  return mask;
}

void SearchDialog::setPageMask(int page, std::uint32_t mask) {
  if (page == 0) {
    for (int i = 0; i < 9; ++i) fieldBoxes_[i]->setChecked((mask & (1u << i)) != 0);
  } else {
    // Disabled boxes stay unchecked whatever the mask holds.
    for (const auto& [bit, box] : objectBoxes_) box->setChecked(box->isEnabled() && (mask & bit) != 0);
  }
  // Each changed box already triggers updateSelectAll through toggled; this call covers a mask
  // that changes no box.
  updateSelectAll(page);
}

void SearchDialog::updateSelectAll(int page) {
  const std::uint32_t all = page == 0 ? search::kAllFields : search::kAllObjects;
  // The page counts as full only when every bit of its all-mask is set; the box's text then
  // switches between the select and clear captions.
  const bool full = (pageMask(page) & all) == all;
  QCheckBox* box = selectAllBox(page);
  box->setChecked(full);
  box->setText(qs(full ? kClearAll : kSelectAll));
  updateContentControls();
}

void SearchDialog::updateContentControls() {
  // Skipped while searching so the disabled state set by setRunning is not undone;
  // setRunning(false) calls it once the run ends.
  if (searching()) return;
  const int page = tabs_->currentIndex();
  const bool needed = search::contentRequired(static_cast<search::Page>(page), pageMask(page));
  content_->setEnabled(needed);
  case_->setEnabled(needed);
  whole_->setEnabled(needed);
}

void SearchDialog::loadSettings() {
  const FindSettings s = FindSettings::load(library::settingsStore(), defaultLocations());
  fillCombo(name_, s.files);
  fillCombo(content_, s.contents);
  fillCombo(location_, s.paths);
  case_->setChecked(s.caseSensitive);
  whole_->setChecked(s.wholeWords);
  recursive_->setChecked(s.recursive);
  packages_->setChecked(s.explorePackages);
  skipPassword_->setChecked(s.skipPassword);
  // Set explicitly because toggled fires only on a change, and an unchecked box that stays
  // unchecked would emit nothing.
  skipPassword_->setVisible(s.explorePackages);
  setPageMask(0, s.option);
  setPageMask(1, s.option2);
  // load has already clamped the page index to 0 or 1.
  tabs_->setCurrentIndex(s.lastDialog);
  updateContentControls();
}

// Captures the current combo lists, so startSearch calls it after pushHistory to save the new
// texts.
void SearchDialog::saveSettings() {
  FindSettings s;
  s.files = comboHistory(name_);
  s.contents = comboHistory(content_);
  s.paths = comboHistory(location_);
  s.caseSensitive = case_->isChecked();
  s.wholeWords = whole_->isChecked();
  s.recursive = recursive_->isChecked();
  s.explorePackages = packages_->isChecked();
  s.skipPassword = skipPassword_->isChecked();
  s.option = pageMask(0);
  s.option2 = pageMask(1);
  s.save(library::settingsStore());
}

// Puts focus on the refused control before the invalid-input message appears.
void SearchDialog::refuse(QWidget* focus) {
  focus->setFocus();
  library::showMessage(strid::kInvalidInput, os::Icon::Error);
}

bool SearchDialog::startSearch() {
  if (searching()) return false;
  search::SearchCriteria c;
  const auto folders = search::parseLocations(location_->currentText().toStdString());
  // An empty result means the location text was refused.
  if (!folders) {
    refuse(location_);
    return false;
  }
  c.locations = *folders;
  c.page = static_cast<search::Page>(tabs_->currentIndex());
  c.fieldMask = pageMask(0);
  c.objectMask = pageMask(1);
  c.caseSensitive = case_->isChecked();
  c.wholeWords = whole_->isChecked();
  c.words = search::splitContentWords(content_->currentText().toStdString(), c.caseSensitive);
  // A search that needs content but yields no words is refused before anything is cleared or
  // saved.
  if (c.byContent() && c.words.empty()) {
    refuse(content_);
    return false;
  }
  c.namePattern = name_->currentText().toStdString();
  c.recursive = recursive_->isChecked();
  c.explorePackages = packages_->isChecked();
  c.skipPassword = skipPassword_->isChecked();
  c.extraInfo = extraInfo_->isChecked();

  // The previous results and index notes are cleared only once the input has been accepted.
  list_->setRowCount(0);
  count_->setText(QStringLiteral("0"));
  indexNote_->clear();
  for (QComboBox* box : {name_, content_, location_}) pushHistory(box);
  saveSettings();
  // The run number is raised before the Listener and the completion callback capture it, so every
  // queued call of an earlier run fails its run check.
  ++run_;
  // The previous listener can be replaced here because the early return guarantees the worker is
  // idle.
  listener_ = std::make_unique<Listener>(this, run_);
  setRunning(true);
  const unsigned run = run_;
  QPointer<SearchDialog> self(this);
  worker_.start(std::move(c), *listener_, search::ContentIndex::defaultPath(),
                [self, run](const search::SearchStats&, const std::vector<std::string>& messages) {
                  if (!self) return;
                  QMetaObject::invokeMethod(self, [self, run, messages] {
                    if (!self) return;
                    self->showIndexMessages(messages);
                    self->finished(run);
                  }, Qt::QueuedConnection);
                });
  return true;
}

// Does not call setRunning(false): the inputs stay disabled until the worker's completion callback
// calls finished. Until then the button's next click calls stop again.
void SearchDialog::stopSearch() {
  worker_.stop();
  timer_.stop();
  start_->setText(qs(kStart));
}

void SearchDialog::waitForSearch() {
  // The search may be waiting for this thread to answer a question: deliver the dialog's
  // own events (never the whole event loop) until it ends.
  while (!worker_.doneEvent().waitFor(std::chrono::milliseconds(5))) QCoreApplication::sendPostedEvents(this);
  worker_.wait();
  // Delivers the rows and the finished call that were posted before the worker ended.
  QCoreApplication::sendPostedEvents(this);
}

void SearchDialog::setRunning(bool running) {
  // Close is disabled as well, along with every input.
  for (QWidget* w : std::initializer_list<QWidget*>{name_, tabs_, case_, whole_, content_, location_, browse_,
                                                    recursive_, packages_, skipPassword_, close_})
    w->setEnabled(!running);
  start_->setText(qs(running ? kStop : kStart));
  // The host's modal state changes only when it differs from hostModal_, which keeps Begin and End
  // calls paired.
  if (AcadFrame* f = acedGetAcadFrame(); f && running != hostModal_) {
    if (running) f->BeginModalState();
    else f->EndModalState();
    hostModal_ = running;
  }
  if (running) {
    timer_.start();
  } else {
    timer_.stop();
    // Restores the caption after the searching paths shown during the run.
    setWindowTitle(caption_);
    updateContentControls();
  }
}

void SearchDialog::addRow(unsigned run, const search::SearchHit& hit) {
  if (run != run_) return;  // a row of an older search
  const int row = list_->rowCount();
  list_->insertRow(row);
  const std::string cells[] = {hit.fileName, hit.location, hit.summary.title, hit.summary.subject,
                               hit.summary.author, hit.summary.keywords, hit.summary.comments,
                               hit.summary.hyperlinkBase, hit.summary.lastSavedBy};
  for (int c = 0; c < static_cast<int>(std::size(cells)); ++c) list_->setItem(row, c, new QTableWidgetItem(qs(cells[c])));
  // One icon provider is shared by all rows.
  static const QFileIconProvider icons;
  // A package member gets the generic file icon; any other hit gets the icon of its path.
  list_->item(row, 0)->setIcon(hit.inPackage ? icons.icon(QFileIconProvider::File) : icons.icon(QFileInfo(qs(hit.data))));
  // rowData reads the hit's data back from this role.
  list_->item(row, 0)->setData(Qt::UserRole, qs(hit.data));
  count_->setText(QString::number(list_->rowCount()));
}

void SearchDialog::finished(unsigned run) {
  // A completion of an older run leaves the current run's state alone.
  if (run != run_) return;
  setRunning(false);
}

void SearchDialog::showIndexMessages(const std::vector<std::string>& messages) {
  QStringList lines;
  for (const std::string& m : messages) lines << qs(m);
  // An empty message list clears the note.
  indexNote_->setText(lines.join('\n'));
}

int SearchDialog::rowCount() const { return list_->rowCount(); }

QString SearchDialog::rowData(int row) const {
  const QTableWidgetItem* item = list_->item(row, 0);
  // A missing row gives an empty string.
  return item ? item->data(Qt::UserRole).toString() : QString();
}

void SearchDialog::openRow(int row) {
  if (searching()) {
    library::showText(0, kStopFirst, os::Icon::Error);
    return;
  }
  // Column 1 holds the hit's location.
  const QTableWidgetItem* item = list_->item(row, 1);
  if (!item) return;
  QString folder = item->text();
  while (folder.size() > 1 && (folder.endsWith('\\') || folder.endsWith('/'))) folder.chop(1);
  // The dialog closes first, then asks for the folder.
  close();
  emit goToFolder(folder);
}

void SearchDialog::closeEvent(QCloseEvent* e) {
  if (searching()) {
    library::showText(0, kStopFirst, os::Icon::Error);
    // An ignored close event keeps the dialog open while a search runs.
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

void SearchDialog::reject() {
  // Escape and other rejects are refused the same way while a search runs.
  if (searching()) {
    library::showText(0, kStopFirst, os::Icon::Error);
    return;
  }
  QDialog::reject();
}
