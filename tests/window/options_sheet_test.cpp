// The option sheet "选项": the history size it refuses, the option bits and settings it
// writes on OK, when it asks for a refresh, the locked ratio, the reactor and the location
// page's registrations.

#include "window/options_sheet.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include "library/settings_keys.h"
#include "library/settings_store.h"
#include "os/registry_store.h"
#include "os/scripted_prompter.h"
#include "support/module_home.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "window/options_sheet_host.h"

namespace {

namespace opt = library::settings::option;
namespace gen = library::settings::general;

// The host as the sheet sees it, with a registry file in the test's home.
struct HomeHost : OptionsHost {
  explicit HomeHost(std::filesystem::path home) : home(std::move(home)) {}
  // attached records what the sheet switched, so a test can check the reactor after OK.
  bool reactorAttached() const override { return attached; }
  void attachReactor() override { attached = true; }
  void detachReactor() override { attached = false; }
  std::filesystem::path registryFile() const override { return os::registryFile(home); }
  std::filesystem::path moduleFolder() const override { return "/opt/drawvault"; }
  // The getter always yields 3 and the setter ignores what it is given.
  library::DemandLoadVariable demandLoad() const override {
    return {[] { return std::optional<int>(3); }, [](int) {}};
  }
  std::filesystem::path home;
  bool attached = false;
};

class OptionSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    dvtest::app();
    dvtest::copyStringTables(home_.path());
    ASSERT_TRUE(library::settingsStore().initialise(home_.path()));
    library::settingsStore().selectResources(0x0804);
  }
  void TearDown() override { library::settingsStore().initialise({}); }
  std::unique_ptr<COptionSheet> open(int width = 180, int height = 150, std::uint32_t colour = 0xFFFFFF) {
    return std::make_unique<COptionSheet>(nullptr, &host_, width, height, colour);
  }
  // Uses EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a
  // value; a missing widget is reported and the null is returned.
  template <typename W>
  static W* child(QWidget& sheet, const char* name) {
    W* w = sheet.findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  dvtest::TempDir home_;
  HomeHost host_{home_.path()};
  os::ScriptedPrompter prompter_;
  os::ScopedPrompter scoped_{prompter_};
};

TEST_F(OptionSheet, HistorySizeOutsideOneToNinetyNineIsRefusedAndThePageKept) {
  // 0 and 100 lie just outside 1 to 99. Each value is refused twice, once on leaving the page and
  // once on OK. Each refusal is answered with one queued OK, which gives four prompt records in
  // all.
  for (int refused : {0, 100}) {
    auto sheet = open();
    auto* tabs = child<QTabWidget>(*sheet, "pages");
    tabs->setCurrentIndex(0);
    child<QSpinBox>(*sheet, "historySize")->setValue(refused);
    // The answer is queued before the action that raises the prompt.
    prompter_.queue(os::ScriptedAnswer::press(os::Answer::Ok));
    tabs->setCurrentIndex(1);
    EXPECT_EQ(tabs->currentIndex(), 0) << refused;
    // 20 is the history size the page showed before the edit.
    EXPECT_EQ(child<QSpinBox>(*sheet, "historySize")->value(), 20) << "the value the page had is put back";
    prompter_.queue(os::ScriptedAnswer::press(os::Answer::Ok));
    child<QSpinBox>(*sheet, "historySize")->setValue(refused);
    sheet->accept();
    // A refused OK leaves the sheet open, so its result stays Rejected.
    EXPECT_EQ(sheet->result(), QDialog::Rejected) << refused;
  }
  ASSERT_EQ(prompter_.records().size(), 4u);
  EXPECT_EQ(prompter_.records()[0].text, "历史文件夹列表数目在1和99之间。");
  for (int accepted : {1, 99}) {
    auto sheet = open();
    child<QSpinBox>(*sheet, "historySize")->setValue(accepted);
    sheet->accept();
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(library::settingsStore().generalInt(gen::kMaximumOfHistoryList), accepted);
  }
  // The count is still 4, so the limits 1 and 99 raised no prompt.
  EXPECT_EQ(prompter_.records().size(), 4u);
}

TEST_F(OptionSheet, OkSetsTheGeneralBitsKeepsTheOthersAndSwitchesTheReactor) {
  // Starting with modalWindow set makes its box open checked. ShowHidden and MyComputerRoot are
  // set too, so the test can show that they survive OK.
  library::settingsStore().modifyOptionBits(opt::kShowHidden | opt::kModalWindow | opt::kMyComputerRoot, 0);
  const std::uint32_t before = library::settingsStore().optionBits();
  auto sheet = open();
  EXPECT_TRUE(child<QCheckBox>(*sheet, "modalWindow")->isChecked());
  child<QCheckBox>(*sheet, "modalWindow")->setChecked(false);
  child<QCheckBox>(*sheet, "reactorAtStart")->setChecked(true);
  child<QComboBox>(*sheet, "namePolicy")->setCurrentIndex(2);
  child<QCheckBox>(*sheet, "returnAfterInserting")->setChecked(true);
  sheet->accept();
  const std::uint32_t bits = library::settingsStore().optionBits();
  // Only ModalWindow is cleared and ExplodeReactor is added by the reactorAtStart box. Every other
  // bit in before is unchanged.
  EXPECT_EQ(bits, (before & ~opt::kModalWindow) | opt::kExplodeReactor);
  EXPECT_TRUE(host_.attached);
  EXPECT_EQ(library::settingsStore().generalInt(gen::kNamePolicyOnInsertingBlock), 2);
  EXPECT_EQ(library::settingsStore().generalInt(gen::kReturnAfterInserting), 1);
  // A second sheet unticks the reactor box, and OK detaches it.
  auto again = open();
  child<QCheckBox>(*again, "reactorAtStart")->setChecked(false);
  again->accept();
  EXPECT_FALSE(host_.attached);
}

TEST_F(OptionSheet, OnlyTheEditShellBoxChangedAsksNoRefresh) {
  auto sheet = open();
  auto* box = child<QCheckBox>(*sheet, "editShellFolder");
  // Toggling this box alone is stored but asks for neither a refresh nor new thumbnails.
  box->setChecked(!box->isChecked());
  sheet->accept();
  EXPECT_FALSE(sheet->refreshNeeded());
  EXPECT_FALSE(sheet->thumbnailsChanged());
  EXPECT_EQ(library::settingsStore().editShellFolder(), box->isChecked());

  auto slides = open();
  // Taking the opposite of the current bit means the box changes whichever way the settings start.
  const bool useSlides = !(library::settingsStore().optionBits() & opt::kSlideThumbnails);
  child<QCheckBox>(*slides, "slides")->setChecked(useSlides);
  slides->accept();
  EXPECT_TRUE(slides->refreshNeeded());
  EXPECT_TRUE(slides->thumbnailsChanged());
  EXPECT_EQ((library::settingsStore().optionBits() & opt::kSlideThumbnails) != 0, useSlides);

  auto zip = open();
  // Changing zip asks for a refresh but leaves thumbnails as they are.
  child<QCheckBox>(*zip, "zip")->setChecked(!child<QCheckBox>(*zip, "zip")->isChecked());
  zip->accept();
  EXPECT_TRUE(zip->refreshNeeded());
  EXPECT_FALSE(zip->thumbnailsChanged());
}

TEST_F(OptionSheet, LockedRatioFollowsTheEditedSideAndTheSizeIsStored) {
  auto sheet = open(180, 150);
  child<QCheckBox>(*sheet, "lockRatio")->setChecked(true);
  // 180 by 150 is 6 to 5. A width of 360 gives 360*150/180 = 300, and a height of 75 gives
  // 75*180/150 = 90.
  child<QSpinBox>(*sheet, "thumbnailWidth")->setValue(360);
  EXPECT_EQ(child<QSpinBox>(*sheet, "thumbnailHeight")->value(), 300);
  child<QSpinBox>(*sheet, "thumbnailHeight")->setValue(75);
  EXPECT_EQ(child<QSpinBox>(*sheet, "thumbnailWidth")->value(), 90);
  // Unlocked, the sides are independent.
  child<QCheckBox>(*sheet, "lockRatio")->setChecked(false);
  child<QSpinBox>(*sheet, "thumbnailWidth")->setValue(100);
  EXPECT_EQ(child<QSpinBox>(*sheet, "thumbnailHeight")->value(), 75);
  sheet->accept();
  EXPECT_TRUE(sheet->thumbnailsChanged());
  EXPECT_EQ(library::settingsStore().thumbnailSize(), (library::ThumbnailSize{100, 75}));
}

TEST_F(OptionSheet, OpensOnTheLastPageAndStoresThePageItClosesOn) {
  {
    auto sheet = open();
    child<QTabWidget>(*sheet, "pages")->setCurrentIndex(2);
    sheet->reject();
  }
  EXPECT_EQ(library::settingsStore().generalInt(gen::kLastOptPage), 2);
  auto sheet = open();
  EXPECT_EQ(child<QTabWidget>(*sheet, "pages")->currentIndex(), 2);
  auto* folder = child<QLineEdit>(*sheet, "libraryFolder");
  EXPECT_TRUE(folder->isReadOnly());
  EXPECT_EQ(folder->text().toStdString(), (home_.path() / "Lib").string());
}

TEST_F(OptionSheet, LocationPageRegistersTheSelectedReleaseAndShowsItsFlags) {
  os::RegistryStore reg;
  // Written R16.1 first, yet R14 is listed first, so the list order is not the order of the
  // registry keys.
  reg.setText("HKEY_LOCAL_MACHINE\\Software\\Autodesk\\AutoCAD\\R16.1\\ACAD-3:804", "ProductName", "CAD 2005");
  reg.setText("HKEY_LOCAL_MACHINE\\Software\\Autodesk\\AutoCAD\\R14.0\\ACAD-1:804", "ProductName", "CAD R14");
  ASSERT_TRUE(reg.save(host_.registryFile()));
  auto sheet = open();
  auto* hosts = child<QTreeWidget>(*sheet, "installedHosts");
  auto* autoLoad = child<QCheckBox>(*sheet, "autoLoad");
  ASSERT_EQ(hosts->topLevelItemCount(), 2);
  EXPECT_EQ(hosts->topLevelItem(0)->text(0).toStdString(), "CAD R14");
  EXPECT_FALSE(autoLoad->isEnabled()) << "no row selected";
  hosts->setCurrentItem(hosts->topLevelItem(1));
  EXPECT_TRUE(autoLoad->isEnabled());
  EXPECT_FALSE(autoLoad->isChecked());
  // The tick is written to the registry file at once, with no OK, so the file is reloaded to check
  // it.
  autoLoad->setChecked(true);
  const std::string app = "HKEY_LOCAL_MACHINE\\Software\\Autodesk\\AutoCAD\\R16.1\\ACAD-3:804\\Applications\\Drawvault";
  ASSERT_EQ(reg.load(host_.registryFile()).status, os::RegistryLoadStatus::Ok);
  EXPECT_EQ(reg.number(app, "LOADCTRLS"), 6u);
  EXPECT_EQ(reg.text(app, "LOADER"), "/opt/drawvault/Vello24.arx");
  autoLoad->setChecked(false);
  ASSERT_EQ(reg.load(host_.registryFile()).status, os::RegistryLoadStatus::Ok);
  EXPECT_EQ(reg.number(app, "LOADCTRLS"), 4u);
  // Moving away and back rereads the flags from the file; the box stays clear.
  hosts->setCurrentItem(hosts->topLevelItem(0));
  hosts->setCurrentItem(hosts->topLevelItem(1));
  EXPECT_FALSE(autoLoad->isChecked());
}

}  // namespace
