// Pictures of the option sheet's three pages in Chinese and English for the documentation.
// Run by hand from the repository's root:
//   DV_SCREENSHOT_DIR=docs/screenshots QT_QPA_PLATFORM=offscreen build/tests/options_sheet_screenshots
// Without DV_SCREENSHOT_DIR it skips itself.

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTreeWidget>
#include <cstdlib>

#include "library/settings_store.h"
#include "os/registry_store.h"
#include "os/scripted_prompter.h"
#include "support/module_home.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "window/options_sheet.h"
#include "window/options_sheet_host.h"

namespace {

// Reports the reactor as never attached, and its attach and detach do nothing, so taking pictures
// cannot change host state; the module folder is the build's binary directory.
struct ShownHost : OptionsHost {
  explicit ShownHost(std::filesystem::path file) : file(std::move(file)) {}
  bool reactorAttached() const override { return false; }
  void attachReactor() override {}
  void detachReactor() override {}
  std::filesystem::path registryFile() const override { return file; }
  std::filesystem::path moduleFolder() const override { return DV_BIN_DIR; }
  library::DemandLoadVariable demandLoad() const override { return {}; }
  std::filesystem::path file;
};

TEST(OptionSheetPictures, ThreePagesInBothLanguages) {
  const char* dir = std::getenv("DV_SCREENSHOT_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "DV_SCREENSHOT_DIR not set";
  dvtest::app();
  dvtest::TempDir home;
  dvtest::copyStringTables(home.path());
  ASSERT_TRUE(library::settingsStore().initialise(home.path()));
  os::RegistryStore reg;
  // Two made-up installations give the location page rows to show in the pictures.
  const std::string r14 = "HKEY_LOCAL_MACHINE\\Software\\Autodesk\\AutoCAD\\R14.0\\CADHOST-1:804";
  reg.setText(r14, "AcadLocation", "/usr/local/cadhost");
  reg.setText(r14, "ProductName", "cadhost R14");
  reg.setText(r14, "Release", "14.0");
  reg.setText(r14, "Language", "Chinese (PRC)");
  const std::string lt = "HKEY_LOCAL_MACHINE\\Software\\Autodesk\\AutoCAD LT\\R2004\\LT-1:409";
  reg.setText(lt, "Location", "/opt/cad-lt");
  reg.setText(lt, "ProductName", "CAD LT 2004");
  reg.setText(lt, "Language", "English");
  // The registry file is saved before any sheet is built, so each sheet lists both installations.
  ASSERT_TRUE(reg.save(os::registryFile(home.path())));
  ShownHost host(os::registryFile(home.path()));
  os::ScriptedPrompter prompter;
  os::ScopedPrompter scoped(prompter);
  const char* pages[] = {"general", "preview", "location"};
  for (auto [lang, suffix] : {std::pair<std::uint16_t, const char*>{0x0804, "zh"}, {0x0409, "en"}}) {
    library::settingsStore().selectResources(lang);
    for (int page = 0; page < 3; ++page) {
      // Storing the page before building each sheet makes that sheet open on it.
      library::settingsStore().setGeneralInt("LastOptPage", page);
      // Opens with the same thumbnail width, height and colour that the option sheet tests use.
      COptionSheet sheet(nullptr, &host, 180, 150, 0xFFFFFF);
      sheet.resize(520, 480);
      sheet.show();
      // Selects the first installation so the location page shows its flags instead of a disabled
      // box.
      if (auto* hosts = sheet.findChild<QTreeWidget*>("installedHosts"); hosts && hosts->topLevelItemCount())
        hosts->setCurrentItem(hosts->topLevelItem(0));
      // Delivers posted and pending events so layout and the selection are painted before grab.
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
      const std::string file = std::string(dir) + "/options-" + pages[page] + "-" + suffix + ".png";
      EXPECT_TRUE(sheet.grab().save(QString::fromStdString(file), "PNG")) << file;
      // Closes the sheet without OK, so no option values are written between pictures.
      sheet.reject();
    }
  }
  // Detaches the settings store from the temporary home before the home is removed.
  library::settingsStore().initialise({});
}

}  // namespace
