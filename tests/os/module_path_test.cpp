// The module folder and the temporary folder.

#include <gtest/gtest.h>

#include "os/module_path.h"
#include "os/prompter.h"
#include "scoped_env.h"
#include "temp_folder.h"

namespace {

// The address of a static object lies inside the test executable's own image. That lets
// moduleDirectory be pointed at the executable rather than at the shared library.
const void* addressInTestExecutable() {
  static const int marker = 0;
  return &marker;
}

TEST(ModuleDirectory, IsTheFolderOfTheModuleHoldingTheAddress) {
  // The home variable is unset so that moduleDirectory falls back to finding the module that holds
  // the address.
  ostest::ScopedEnv noHome("DRAWVAULT_HOME", std::nullopt);
  // os::prompter lives in the shared library, which the build puts in the output folder.
  const auto library = os::moduleDirectory(reinterpret_cast<const void*>(&os::prompter));
  // DV_BIN_DIR is given by the build. The expected side is made canonical, so the result must be a
  // canonical path.
  EXPECT_EQ(library, std::filesystem::canonical(DV_BIN_DIR));
  const auto executable = os::moduleDirectory(addressInTestExecutable());
  // /proc/self/exe links to the running executable on Linux.
  EXPECT_EQ(executable, std::filesystem::canonical("/proc/self/exe").parent_path());
  EXPECT_TRUE(os::moduleDirectory(nullptr).empty());
}

TEST(ModuleDirectory, HomeVariableOverridesWhenSet) {
  ostest::TempFolder folder;
  {
    ostest::ScopedEnv home("DRAWVAULT_HOME", folder.path().string());
    // When the variable names a folder, it wins over the module's own folder, and the result comes
    // back canonical.
    EXPECT_EQ(os::moduleDirectory(addressInTestExecutable()), std::filesystem::canonical(folder.path()));
  }
  // An empty value counts as unset, so the executable's folder is returned again.
  ostest::ScopedEnv emptyHome("DRAWVAULT_HOME", "");
  EXPECT_EQ(os::moduleDirectory(addressInTestExecutable()),
            std::filesystem::canonical("/proc/self/exe").parent_path());
}

TEST(TempDirectory, UsesTmpdirOnlyWhenItIsAFolder) {
  ostest::TempFolder folder;
  {
    ostest::ScopedEnv tmp("TMPDIR", folder.path().string());
    // TMPDIR is returned as given, not made canonical, when it names an existing folder.
    EXPECT_EQ(os::tempDirectory(), folder.path());
  }
  {
    ostest::ScopedEnv tmp("TMPDIR", (folder / "missing").string());
    // A TMPDIR that is not an existing folder falls back to /tmp, the same as leaving it unset.
    EXPECT_EQ(os::tempDirectory(), "/tmp");
  }
  ostest::ScopedEnv tmp("TMPDIR", std::nullopt);
  EXPECT_EQ(os::tempDirectory(), "/tmp");
}

}  // namespace
