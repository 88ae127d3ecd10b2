// A host that finds the plug-in registered for it loads it when it starts or when QQ is typed,
// with no --load and no @load: the registry file is the one the plug-in's registration wrote.

#include <gtest/gtest.h>

#include "library/demand_load_registration.h"
#include "os/registry_store.h"
#include "support/cadhost_run.h"
#include "support/module_home.h"
#include "support/temp_dir.h"

namespace {

using dvtest::runCadhost;

// This is the product key the host records on its first start, as the first test checks;
// registration targets it with version 14.
constexpr const char* kHostProduct = "Software\\Autodesk\\AutoCAD\\R14.0\\CADHOST-1:804";

class DemandLoading : public ::testing::Test {
 protected:
  void SetUp() override { dvtest::copyStringTables(home_.path()); }
  dvtest::HostRun run(const std::string& script) { return runCadhost(script, home_.path()); }
  // Registers the plug-in with the host as the location page does; answers DEMANDLOAD after.
  int registerPlugin(std::uint32_t flags, int demandLoad) {
    os::RegistryStore reg;
    // EXPECT is used because the helper returns a value; a failure is recorded and the run
    // continues.
    EXPECT_EQ(reg.load(os::registryFile(home_.path())).status, os::RegistryLoadStatus::Ok);
    library::DemandLoadVariable variable{[&] { return std::optional<int>(demandLoad); },
                                         [&](int v) { demandLoad = v; }};
    // DV_BIN_DIR is given as the plug-in folder so that the written module path points at the
    // built module.
    EXPECT_TRUE(library::registerForDemandLoad(reg, kHostProduct, 14, flags, DV_BIN_DIR, variable));
    EXPECT_TRUE(reg.save(os::registryFile(home_.path())));
    return demandLoad;
  }
  dvtest::TempDir home_;
};

TEST_F(DemandLoading, FirstStartRecordsTheHostAsAnR14Release) {
  // The first run creates the registry file that registerPlugin later loads and extends.
  auto r = run("@load\n");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  os::RegistryStore reg;
  ASSERT_EQ(reg.load(os::registryFile(home_.path())).status, os::RegistryLoadStatus::Ok);
  const std::string key = std::string("HKEY_LOCAL_MACHINE\\") + kHostProduct;
  EXPECT_EQ(reg.text(key, "Release"), "14.0");
  EXPECT_EQ(reg.text(key, "AcadLocation"), std::string(DV_BIN_DIR));
  EXPECT_TRUE(reg.text(key, "ProductName"));
  EXPECT_TRUE(reg.text(key, "Language"));
}

TEST_F(DemandLoading, TypingQQLoadsARegisteredPluginAndOpensTheLibraryWindow) {
  ASSERT_EQ(run("@load\n").exitCode, 0);
  // Registration happens between runs because the host reads the registry file when it starts.
  registerPlugin(library::kLoadOnCommand, 3);
  auto r = run("@windows\nQQ\n@windows\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.count("*** 请键入'QQ'命令启动Drawvault ***"), 1) << "loaded on the command, once:\n" << r.output;
  EXPECT_EQ(r.count("window \"Drawvault\""), 1) << r.output;
  EXPECT_FALSE(r.has("Unknown command")) << r.output;
  const std::size_t loadedAt = r.output.find("*** 请键入'QQ'");
  EXPECT_NE(loadedAt, std::string::npos);
}

TEST_F(DemandLoading, AutoLoadLoadsThePluginWhenTheHostStarts) {
  ASSERT_EQ(run("@load\n").exitCode, 0);
  registerPlugin(library::kLoadOnStartAndCommand, 3);
  auto r = run("(princ \"started\")\n");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  const std::size_t loaded = r.output.find("*** 请键入'QQ'命令启动Drawvault ***");
  ASSERT_NE(loaded, std::string::npos) << r.output;
  // The banner appears before the script's first output, so the module loaded at start-up.
  EXPECT_LT(loaded, r.output.find("started")) << r.output;
  // Naming the module by hand as well loads it once.
  auto again = run("@load\n");
  EXPECT_EQ(again.count("*** 请键入'QQ'命令启动Drawvault ***"), 1) << again.output;
}

TEST_F(DemandLoading, DemandloadOffLeavesTheCommandUnknown) {
  ASSERT_EQ(run("@load\n").exitCode, 0);
  EXPECT_EQ(registerPlugin(library::kLoadOnCommand, 0), 3) << "registration turns demand loading on";
  // Registration set DEMANDLOAD to 3; the script turns it off again before typing QQ.
  auto r = run("(setvar \"DEMANDLOAD\" 0)\nQQ\n");
  EXPECT_TRUE(r.has("Unknown command \"QQ\"")) << r.output;
  EXPECT_FALSE(r.has("*** 请键入'QQ'")) << r.output;
}

TEST_F(DemandLoading, ADamagedRegistryIsReportedAndKept) {
  // Unparsable content makes the host report damage and keep a copy named registry.reg.damaged.
  home_.write("registry.reg", "not a registry\n");
  auto r = run("QQ\n");
  EXPECT_TRUE(r.has("Registry file damaged")) << r.output;
  EXPECT_TRUE(std::filesystem::exists(home_ / "registry.reg.damaged"));
}

}  // namespace
