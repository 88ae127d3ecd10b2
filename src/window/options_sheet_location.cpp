/*
 * Builds the location page: a read-only line with the default library folder, and a list of host
 * releases read from the host's registry file. Each release is kept in `rows_` at the same index
 * as its tree item. Selecting a row reads that release's load controls into the check box.
 * Toggling the box reloads the registry file, registers the plug-in for that release and saves the
 * file at once. The `filling_` flag keeps the two apart, so showing a stored state never writes it
 * back.
 */
#include "window/options_sheet_location.h"

#include <QCheckBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "library/demand_load_registration.h"
#include "library/settings_store.h"
#include "os/registry_store.h"
#include "window/options_sheet_host.h"
#include "window/options_sheet_texts.h"

namespace {

using options::Text;

// Looks up the language on each call, so a text follows the settings' language at the moment the
// widget is built.
QString t(Text id) { return QString::fromStdString(options::text(id, library::settingsStore().langId())); }

// The registry path of one release: the family's base key, a backslash, then the release's own
// path.
std::string productPath(const library::InstalledHost& h) {
  return std::string(library::hostBaseKey(h.family)) + "\\" + h.registryPath;
}

}  // namespace

OptionsLocationPage::OptionsLocationPage(QWidget* parent, OptionsHost* host) : QWidget(parent), host_(host) {
  setObjectName("locationPage");
  library_ = new QLineEdit(this);
  library_->setObjectName("libraryFolder");
  library_->setReadOnly(true);
  library_->setText(QString::fromStdString(library::settingsStore().defaultLibraryFolder().string()));
  // The browse button is there, hidden: the folder is shown, not chosen.
  auto* browse = new QPushButton("...", this);
  browse->setObjectName("browseLibrary");
  browse->hide();
  auto* group = new QGroupBox(t(Text::HostGroup), this);
  autoLoad_ = new QCheckBox(t(Text::AutoLoad), group);
  autoLoad_->setObjectName("autoLoad");
  // Stays disabled until a row is selected; with an empty list it never becomes enabled.
  autoLoad_->setEnabled(false);
  hosts_ = new QTreeWidget(group);
  hosts_->setObjectName("installedHosts");
  hosts_->setRootIsDecorated(false);
  hosts_->setHeaderLabels({t(Text::ProductName), t(Text::Language), t(Text::Release), t(Text::Location)});
  hosts_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  connect(hosts_, &QTreeWidget::itemSelectionChanged, this, &OptionsLocationPage::rowSelected);
  connect(autoLoad_, &QCheckBox::toggled, this, &OptionsLocationPage::autoLoadToggled);

  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(t(Text::MyLibrary), this);
  label->setBuddy(library_);
  layout->addWidget(label);
  auto* row = new QHBoxLayout;
  row->addWidget(library_);
  row->addWidget(browse);
  layout->addLayout(row);
  auto* inner = new QVBoxLayout(group);
  inner->addWidget(autoLoad_);
  auto* installed = new QLabel(t(Text::Installed), group);
  installed->setBuddy(hosts_);
  inner->addWidget(installed);
  inner->addWidget(hosts_);
  layout->addWidget(group);
  fillHosts();
}

void OptionsLocationPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Each time the page is shown, the folder text is scrolled to its start, selected and focused,
  // since it can only be read or copied.
  library_->setCursorPosition(0);
  library_->selectAll();
  library_->setFocus();
}

void OptionsLocationPage::fillHosts() {
  hosts_->clear();
  rows_.clear();
  // The tree and `rows_` are cleared first so a refill never adds to old rows; with no host, or a
  // registry file that does not load, nothing is listed.
  if (!host_) return;
  os::RegistryStore registry;
  if (registry.load(host_->registryFile()).status != os::RegistryLoadStatus::Ok) return;
  std::vector<library::InstalledHost> found;
  for (auto family : {library::HostFamily::Full, library::HostFamily::Lite}) {
    library::enumerateHosts(registry, family, found);
    rows_.insert(rows_.end(), found.begin(), found.end());
  }
  QFileIconProvider icons;
  // Items are appended in `rows_` order as top-level items, which lets rowSelected and
  // autoLoadToggled use a tree index straight into `rows_`.
  for (const auto& h : rows_) {
    auto* item = new QTreeWidgetItem(hosts_, {QString::fromStdString(h.productName), QString::fromStdString(h.language),
                                              QString::fromStdString(h.release), QString::fromStdString(h.location)});
    const QFileInfo exe(QString::fromStdString(library::hostExecutable(h)));
    // A release whose executable is not found gets the generic file icon.
    item->setIcon(0, exe.exists() ? icons.icon(exe) : icons.icon(QFileIconProvider::File));
  }
}

void OptionsLocationPage::rowSelected() {
  const int row = hosts_->currentItem() ? hosts_->indexOfTopLevelItem(hosts_->currentItem()) : -1;
  autoLoad_->setEnabled(row >= 0);
  if (row < 0 || !host_) return;
  os::RegistryStore registry;
  registry.load(host_->registryFile());
  // `filling_` is raised around setChecked so the toggled signal it sends returns at once in
  // autoLoadToggled instead of registering again.
  filling_ = true;
  autoLoad_->setChecked(library::readLoadControls(registry, productPath(rows_[row])) & library::kLoadOnStartBit);
  filling_ = false;
}

void OptionsLocationPage::autoLoadToggled(bool on) {
  const int row = hosts_->currentItem() ? hosts_->indexOfTopLevelItem(hosts_->currentItem()) : -1;
  if (filling_ || row < 0 || !host_) return;
  os::RegistryStore registry;
  // A damaged file is kept aside by the load and not written over here.
  if (registry.load(host_->registryFile()).status != os::RegistryLoadStatus::Ok) return;
  const library::InstalledHost& h = rows_[row];
  // Unchecking does not remove the registration: it is rewritten with the load-on-command flags,
  // so the plug-in still loads on its command.
  const std::uint32_t flags = on ? library::kLoadOnStartAndCommand : library::kLoadOnCommand;
  const int version = library::registrationVersion(h);
  // Full and lite releases are registered by different functions with the same arguments; the file
  // is saved only when that call reports success.
  const bool ok = h.family == library::HostFamily::Full
                      ? library::registerForDemandLoad(registry, productPath(h), version, flags, host_->moduleFolder(),
                                                       host_->demandLoad())
                      : library::registerLiteHost(registry, productPath(h), version, flags, host_->moduleFolder(),
                                                  host_->demandLoad());
  if (ok) registry.save(host_->registryFile());
}
