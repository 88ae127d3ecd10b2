#pragma once
// What the library window's tests share: a module home of the test's own (folders, the
// language tables, settings in Chinese), a scripted prompter for the window's questions, the
// frame the test opens (closed, and the settings dropped, at the end), and drawings named by
// their block record.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "drawing/dwg_fixture.h"
#include "library/settings_store.h"
#include "library/tree_fixture.h"
#include "os/codepage.h"
#include "os/scripted_prompter.h"
#include "support/module_home.h"
#include "support/qt_app.h"
#include "support/temp_dir.h"
#include "window/main_frame.h"

namespace dvtest {

// A drawing whose block record names `name`; with `picture`, a small preview bitmap too.
inline std::string drawingNamed(const std::string& name, bool picture = true) {
  DwgFixture f;
  f.entries.push_back({1, record({os::toCp936(name), "1", "1", "0", ""})});
  if (picture) f.entries.push_back({2, tinyBitmap()});
  return f.build();
}

inline std::string fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class LibraryHomeTest : public ::testing::Test {
 protected:
  // Makes the application, the folders under the home, and the settings there.
  void prepareHome(const std::vector<std::string>& folders) {
    app();
    makeFolders(home_.path(), folders);
    copyStringTables(home_.path());
    ASSERT_TRUE(library::settingsStore().initialise(home_.path()));
    library::settingsStore().selectResources(0x0804);
  }
  void TearDown() override {
    frame_.reset();
    library::settingsStore().initialise({});
  }

  TempDir home_;
  os::ScriptedPrompter prompter_;
  os::ScopedPrompter scoped_{prompter_};
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace dvtest
