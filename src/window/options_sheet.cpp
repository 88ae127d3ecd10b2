/*
 * Shows the library's options in a three-tab dialog, a general page, a preview page and a location
 * page, all filled from the settings store when the dialog is built. The history size is checked
 * each time the general page is left and again on OK; a refused value sends the user back to that
 * page. OK then writes every control back to the settings and compares the preview values from
 * before with those from after to set refresh_ and thumbnails_. Closing by either button stores
 * the current tab, which the next dialog opens on.
 */
#include "window/options_sheet.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "library/settings_keys.h"
#include "library/settings_store.h"
#include "os/prompter.h"
#include "resources/string_ids.h"
#include "window/options_sheet_host.h"
#include "window/options_sheet_location.h"
#include "window/options_sheet_texts.h"

namespace {

using options::Text;
namespace opt = library::settings::option;
namespace gen = library::settings::general;

// Looks up a text of the options sheet in the language the settings store reports.
QString t(Text id) { return QString::fromStdString(options::text(id, library::settingsStore().langId())); }

// Returns the same pointer, so creating and naming a widget fit in one expression.
template <typename W>
W* named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

// The preview page's bit boxes in the order of their controls.
constexpr std::uint32_t kBoxBits[6] = {opt::kMyComputerRoot, opt::kNetworkRoot,      opt::kMyDocumentsRoot,
                                       opt::kLibraryServers, opt::kBrowsePackages,   opt::kSlideThumbnails};
// These texts and the names below run parallel to kBoxBits: index i of all three describes one
// check box, and makePreviewPage disables boxes 1 and 3 by index.
constexpr Text kBoxTexts[6] = {Text::MyComputer, Text::Network, Text::MyDocuments,
                               Text::LibraryServers, Text::Zip, Text::Slides};
constexpr const char* kBoxNames[6] = {"myComputer", "network", "myDocuments", "libraryServers", "zip", "slides"};

// Red sits in the low byte, green in the next and blue in the third; 0x00FF8000 gives red 0x00,
// green 0x80 and blue 0xFF.
QColor fromColorRef(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
// This is the inverse of fromColorRef, and it leaves the top byte zero.
std::uint32_t toColorRef(const QColor& c) {
  return static_cast<std::uint32_t>(c.red()) | (static_cast<std::uint32_t>(c.green()) << 8) |
         (static_cast<std::uint32_t>(c.blue()) << 16);
}

}  // namespace

COptionSheet::COptionSheet(QWidget* parent, OptionsHost* host, int width, int height, std::uint32_t colour)
    : QDialog(parent), host_(host), colour_(colour) {
  setObjectName("optionSheet");
  setWindowTitle(t(Text::Caption));
  if (parent) setWindowIcon(parent->windowIcon());
  // This must come before makePreviewPage, which fills the size boxes from before_.width and
  // before_.height.
  before_ = {library::settingsStore().optionBits(), colour, width, height};
  tabs_ = named(new QTabWidget(this), "pages");
  tabs_->addTab(makeGeneralPage(), t(Text::GeneralPage));
  tabs_->addTab(makePreviewPage(), t(Text::PreviewPage));
  // The location page is given the host directly.
  location_ = new OptionsLocationPage(tabs_, host);
  tabs_->addTab(location_, t(Text::LocationPage));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(t(Text::Ok));
  buttons->button(QDialogButtonBox::Cancel)->setText(t(Text::Cancel));
  connect(buttons, &QDialogButtonBox::accepted, this, &COptionSheet::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &COptionSheet::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons);
  const int last = library::settingsStore().generalInt(gen::kLastOptPage);
  // A stored index outside the tabs, such as 5 with three tabs, opens the first page.
  shownPage_ = last >= 0 && last < tabs_->count() ? last : 0;
  tabs_->setCurrentIndex(shownPage_);
  // This is connected after the first page is set, so the initial selection does not run
  // pageChanged.
  connect(tabs_, &QTabWidget::currentChanged, this, &COptionSheet::pageChanged);
}

QWidget* COptionSheet::makeGeneralPage() {
  auto* page = named(new QWidget, "generalPage");
  auto& settings = library::settingsStore();
  history_ = named(new QSpinBox(page), "historySize");
  // The range is checked when the page is left, so an out-of-range entry can be refused
  // with its message instead of being clamped silently.
  history_->setRange(0, 999);
  // Kept so checkGeneralPage can put back the last value shown when an entry is refused.
  historyShown_ = settings.generalInt(gen::kMaximumOfHistoryList);
  history_->setValue(historyShown_);
  modal_ = named(new QCheckBox(t(Text::ModalWindow), page), "modalWindow");
  reactor_ = named(new QCheckBox(t(Text::ReactorAtStart), page), "reactorAtStart");
  modal_->setChecked(settings.optionBits() & opt::kModalWindow);
  reactor_->setChecked(settings.optionBits() & opt::kExplodeReactor);
  namePolicy_ = named(new QComboBox(page), "namePolicy");
  namePolicy_->addItems({t(Text::ClashAsk), t(Text::ClashRename), t(Text::ClashOverwrite)});
  // The stored number is the combo index, so the order of the three items gives the stored values
  // their meaning.
  namePolicy_->setCurrentIndex(settings.generalInt(gen::kNamePolicyOnInsertingBlock));
  returnAfter_ = named(new QCheckBox(t(Text::ReturnAfterInserting), page), "returnAfterInserting");
  // Any stored value above zero counts as checked.
  returnAfter_->setChecked(settings.generalInt(gen::kReturnAfterInserting) > 0);

  auto* layout = new QVBoxLayout(page);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(t(Text::HistorySize), page);
  label->setBuddy(history_);
  row->addWidget(label);
  row->addWidget(history_);
  row->addStretch();
  layout->addLayout(row);
  layout->addWidget(modal_);
  layout->addWidget(reactor_);
  auto* clash = new QLabel(t(Text::NameClash), page);
  clash->setBuddy(namePolicy_);
  layout->addWidget(clash);
  layout->addWidget(namePolicy_);
  layout->addWidget(returnAfter_);
  layout->addStretch();
  return page;
}

QWidget* COptionSheet::makePreviewPage() {
  auto* page = named(new QWidget, "previewPage");
  auto& settings = library::settingsStore();
  width_ = named(new QSpinBox(page), "thumbnailWidth");
  height_ = named(new QSpinBox(page), "thumbnailHeight");
  for (QSpinBox* box : {width_, height_})
    box->setRange(library::settings::image::kMinThumbnailSide, library::settings::image::kMaxThumbnailSide);
  width_->setValue(before_.width);
  height_->setValue(before_.height);
  // The ratio starts from the stored size; the lambda below takes it again each time the lock is
  // turned on.
  ratio_.take(before_.width, before_.height);
  lockRatio_ = named(new QCheckBox(t(Text::LockRatio), page), "lockRatio");
  colourButton_ = named(new QPushButton(page), "background");
  colourButton_->setFixedSize(48, 22);
  showColour();
  connect(width_, &QSpinBox::valueChanged, this, &COptionSheet::widthEdited);
  connect(height_, &QSpinBox::valueChanged, this, &COptionSheet::heightEdited);
  connect(lockRatio_, &QCheckBox::toggled, this, [this](bool on) {
    if (on) ratio_.take(width_->value(), height_->value());
  });
  connect(colourButton_, &QPushButton::clicked, this, &COptionSheet::pickColour);

  auto* layout = new QVBoxLayout(page);
  auto* size = new QFormLayout;
  size->addRow(t(Text::Width), width_);
  size->addRow(t(Text::Height), height_);
  size->addRow(QString(), lockRatio_);
  size->addRow(t(Text::Background), colourButton_);
  layout->addLayout(size);
  const std::uint32_t bits = settings.optionBits();
  for (int i = 0; i < 6; ++i) {
    bitBoxes_[i] = named(new QCheckBox(t(kBoxTexts[i]), page), kBoxNames[i]);
    bitBoxes_[i]->setChecked(bits & kBoxBits[i]);
    layout->addWidget(bitBoxes_[i]);
  }
  // No network is reported on this system; library servers are never offered.
  bitBoxes_[1]->setEnabled(false);
  bitBoxes_[3]->setEnabled(false);
  editShell_ = named(new QCheckBox(t(Text::EditShell), page), "editShellFolder");
  editShell_->setChecked(settings.editShellFolder());
  layout->addWidget(editShell_);
  layout->addStretch();
  return page;
}

// syncing_ stops the loop in which setting the height fires heightEdited, which would set the
// width again. Without the lock, the two sizes change independently.
void COptionSheet::widthEdited(int width) {
  if (syncing_ || !lockRatio_->isChecked()) return;
  syncing_ = true;
  height_->setValue(ratio_.heightFor(width));
  syncing_ = false;
}

void COptionSheet::heightEdited(int height) {
  if (syncing_ || !lockRatio_->isChecked()) return;
  syncing_ = true;
  width_->setValue(ratio_.widthFor(height));
  syncing_ = false;
}

void COptionSheet::pickColour() {
  const QColor c = QColorDialog::getColor(fromColorRef(colour_), this);
  // An invalid colour means the dialog was cancelled, so the old colour stays.
  if (!c.isValid()) return;
  colour_ = toColorRef(c);
  showColour();
}

void COptionSheet::showColour() {
  colourButton_->setStyleSheet(QString("background-color: %1; border: 1px solid gray;").arg(fromColorRef(colour_).name()));
}

// On a refused value, this warns, restores the last shown value, and returns to the first tab with
// its signals blocked so pageChanged does not check again. It then selects the entry.
bool COptionSheet::checkGeneralPage() {
  if (options::historySizeAccepted(history_->value())) return true;
  os::Message m;
  m.text = options::text(Text::HistoryRange, library::settingsStore().langId());
  m.title = library::settingsStore().loadString(strid::kProductName);
  m.icon = os::Icon::Warning;
  os::prompter().message(m);
  history_->setValue(historyShown_);
  if (tabs_->currentIndex() != 0) {
    QSignalBlocker block(tabs_);
    tabs_->setCurrentIndex(0);
  }
  shownPage_ = 0;
  history_->selectAll();
  history_->setFocus();
  return false;
}

void COptionSheet::pageChanged(int index) {
  // When the check refuses, it has already switched back to the first tab, so shownPage_ stays 0.
  if (shownPage_ == 0 && index != 0 && !checkGeneralPage()) return;
  shownPage_ = index;
}

void COptionSheet::accept() {
  // A refused history size leaves the dialog open and writes nothing.
  if (!checkGeneralPage()) return;
  writeSettings();
  QDialog::accept();
}

// This runs for both OK and Cancel, so the tab shown last is remembered either way.
void COptionSheet::done(int result) {
  library::settingsStore().setGeneralInt(gen::kLastOptPage.name, tabs_->currentIndex());
  QDialog::done(result);
}

void COptionSheet::writeSettings() {
  auto& settings = library::settingsStore();
  // General page.
  settings.setGeneralInt(gen::kMaximumOfHistoryList.name, history_->value());
  const std::uint32_t general = (modal_->isChecked() ? opt::kModalWindow : 0) |
                                (reactor_->isChecked() ? opt::kExplodeReactor : 0);
  // The checked bits are passed first, followed by the general bits left unchecked. With only the
  // modal box checked, that is kModalWindow, then kGeneralBits without it.
  settings.modifyOptionBits(general, options::kGeneralBits & ~general);
  // The reactor is attached or detached at once to match the box; without a host, only the bit is
  // stored.
  if (host_) {
    if (general & opt::kExplodeReactor) host_->attachReactor();
    else host_->detachReactor();
  }
  settings.setGeneralInt(gen::kReturnAfterInserting.name, returnAfter_->isChecked() ? 1 : 0);
  settings.setGeneralInt(gen::kNamePolicyOnInsertingBlock.name, namePolicy_->currentIndex());
  // Preview page.
  std::uint32_t preview = 0;
  for (int i = 0; i < 6; ++i)
    if (bitBoxes_[i]->isChecked()) preview |= kBoxBits[i];
  settings.modifyOptionBits(preview, options::kPreviewBits & ~preview);
  settings.setThumbnailSize(library::ThumbnailSize{width_->value(), height_->value()});
  settings.setThumbnailBackground(colour_);
  settings.setEditShellFolder(editShell_->isChecked());
  // This is read back from the store after the writes, then compared with the before_ snapshot
  // taken in the constructor.
  const options::PreviewValues after{settings.optionBits(), colour_, width_->value(), height_->value()};
  refresh_ = options::refreshNeeded(before_, after);
  thumbnails_ = options::thumbnailsChanged(before_, after);
}
