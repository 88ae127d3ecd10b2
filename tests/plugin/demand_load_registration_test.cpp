// Installed host releases are found in the registry, and registering the plug-in with one
// writes the scheme its version reads.

#include "library/demand_load_registration.h"

#include <gtest/gtest.h>

#include "library/host_discovery.h"

namespace {

using namespace library;

// Several releases of both families, as a machine with a few hosts installed has them.
constexpr const char* kMachine = R"reg(REGEDIT4

[HKEY_LOCAL_MACHINE\Software\Autodesk\AutoCAD\R14.0\ACAD-1:804]
"AcadLocation"="C:\\R14"
"ProductName"="CAD R14"
"Release"="14.0"
"Language"="Chinese (PRC)"

[HKEY_LOCAL_MACHINE\Software\Autodesk\AutoCAD\R15.0\ACAD-1:409]
"AcadLocation"="C:\\2000"
"ProductName"="CAD 2000"
"Release"="15.0"
"Language"="English"

[HKEY_LOCAL_MACHINE\Software\Autodesk\AutoCAD\R15.0\ACAD-2:409]
"AcadLocation"="C:\\2002"
"ProductName"="CAD 2002"
"Release"="15.0"
"Language"="English"

[HKEY_LOCAL_MACHINE\Software\Autodesk\AutoCAD\R16.1\ACAD-3:804]
"AcadLocation"="C:\\2005"
"ProductName"="CAD 2005"
"Language"="Chinese (PRC)"

[HKEY_LOCAL_MACHINE\Software\Autodesk\AutoCAD LT\R7\LT-1:804]
"Location"="C:\\LT2000"
"ProductName"="CAD LT 2000"
"Release"="LT7.0"

[HKEY_LOCAL_MACHINE\Software\Autodesk\AutoCAD LT\R2004\LT-2:804]
"Location"="C:\\LT2004"
"ProductName"="CAD LT 2004"
)reg";

// Module paths are written as this folder joined with a module file name, for example
// /opt/drawvault/Vello.arx.
const std::filesystem::path kFolder = "/opt/drawvault";

struct Fixture : ::testing::Test {
  void SetUp() override {
    // parse returns an optional error with a line and a message; asserting in SetUp stops the test
    // before it runs on a partly parsed registry.
    auto error = registry.parse(kMachine);
    ASSERT_FALSE(error) << error->line << ": " << error->message;
  }
  // Registers the release at `index` of the full family as the option page does.
  bool registerFull(std::size_t index, std::uint32_t flags) {
    std::vector<InstalledHost> hosts;
    enumerateHosts(registry, HostFamily::Full, hosts);
    // at() throws on an index past the enumerated releases rather than reading beyond the vector.
    const InstalledHost& h = hosts.at(index);
    // The product key is the host base key joined with the release's relative registry path, and
    // registrationVersion picks which scheme gets written.
    return registerForDemandLoad(registry, std::string(kHostBaseKey) + "\\" + h.registryPath,
                                 registrationVersion(h), flags, kFolder, variable);
  }
  std::string text(const std::string& key, const char* name) {
    return registry.text("HKEY_LOCAL_MACHINE\\" + key, name).value_or("<none>");
  }

  os::RegistryStore registry;
  int demandLoad = 0;
  int demandLoadWrites = 0;
  // The writer counts its calls, so a test can show that registration left the variable alone.
  DemandLoadVariable variable{[this] { return std::optional<int>(demandLoad); },
                              [this](int v) {
                                demandLoad = v;
                                ++demandLoadWrites;
                              }};
};

TEST_F(Fixture, ReleasesOfBothFamiliesAreListedWithTheirValues) {
  std::vector<InstalledHost> full, lite;
  // The fixture holds four full releases and two lite ones.
  EXPECT_EQ(enumerateHosts(registry, HostFamily::Full, full), 4);
  EXPECT_EQ(enumerateHosts(registry, HostFamily::Lite, lite), 2);
  EXPECT_EQ(full[0].location, "C:\\R14");
  EXPECT_EQ(full[0].language, "Chinese (PRC)");
  EXPECT_EQ(full[0].registryPath, "R14.0\\ACAD-1:804");
  EXPECT_EQ(full[3].release, "16.1") << "no Release: the key's name without its first character";
  // Release keys come in the registry's order: sorted by name.
  EXPECT_EQ(lite[0].release, "2004");
  EXPECT_EQ(lite[1].release, "7.0") << "lite releases start at their first digit";
  EXPECT_EQ(lite[1].location, "C:\\LT2000");
  // Both R15.0 keys share a release key yet map to 2000 and 2002, while R16.1 maps to 2004. The
  // number therefore depends on more than the release key.
  const int expected[] = {14, 2000, 2002, 2004};
  for (std::size_t i = 0; i < full.size(); ++i) EXPECT_EQ(registrationVersion(full[i]), expected[i]) << i;
  EXPECT_EQ(registrationVersion(lite[1]), 7);
  // The executable is the location with aclt.exe appended after a forward slash.
  EXPECT_EQ(hostExecutable(lite[0]), "C:\\LT2004/aclt.exe");
}

TEST(HostDiscovery, NoLiteFamilyGivesNoLiteRows) {
  os::RegistryStore registry;
  registry.setText("HKEY_LOCAL_MACHINE\\Software\\Autodesk\\AutoCAD\\R14.0\\A", "Release", "14.0");
  // The vector starts with one element to show that enumerateHosts clears it even when the lite
  // family key is absent.
  std::vector<InstalledHost> lite{InstalledHost{}};
  EXPECT_EQ(enumerateHosts(registry, HostFamily::Lite, lite), 0);
  EXPECT_TRUE(lite.empty());
}

TEST_F(Fixture, Release15Named2000RegistersTheOldSchemeThroughRegpath) {
  // Index 1 is the release named 2000, so the old scheme is used: the host's Applications key
  // holds only load controls and a REGPATH pointing at the plug-in's own key.
  ASSERT_TRUE(registerFull(1, kLoadOnStartAndCommand));
  const std::string app = "Software\\Autodesk\\AutoCAD\\R15.0\\ACAD-1:409\\Applications\\Drawvault";
  // Load on start plus load on command is written as 6.
  EXPECT_EQ(registry.number("HKEY_LOCAL_MACHINE\\" + app, "LOADCTRLS"), 6u);
  // REGPATH begins with two backslashes, then the hive and the plug-in's key for this product id.
  EXPECT_EQ(text(app, "REGPATH"), "\\\\HKEY_LOCAL_MACHINE\\Software\\Korvane\\Drawvault\\ACAD-1:409");
  EXPECT_EQ(text(app, "LOADER"), "<none>");
  const std::string own = "Software\\Korvane\\Drawvault";
  EXPECT_EQ(text(own, "ProductName"), "Drawvault");
  EXPECT_EQ(text(own, "Ver"), "1.33");
  // The loader, commands, groups and name live under the plug-in's own key, in a subkey named
  // after the product id.
  EXPECT_EQ(text(own + "\\ACAD-1:409\\Loader", "MODULE"), "/opt/drawvault/Vello.arx");
  EXPECT_EQ(text(own + "\\ACAD-1:409\\Commands", "G_QQ"), "QQ");
  EXPECT_EQ(text(own + "\\ACAD-1:409\\Groups", "DRAWVAULT_CMDS"), "DRAWVAULT_CMDS");
  EXPECT_EQ(text(own + "\\ACAD-1:409\\Name", "Drawvault(R)"), "Korvane");
}

TEST_F(Fixture, PluginKeyValuesAreWrittenOnlyWhenTheKeyIsNew) {
  registry.setText("HKEY_LOCAL_MACHINE\\Software\\Korvane\\Drawvault", "Ver", "9.9");
  // Index 2 is the release named 2002. The existing Ver value survives because the plug-in key
  // already existed.
  ASSERT_TRUE(registerFull(2, kLoadOnCommand));
  EXPECT_EQ(text("Software\\Korvane\\Drawvault", "Ver"), "9.9");
  EXPECT_EQ(text("Software\\Korvane\\Drawvault\\ACAD-2:409\\Loader", "MODULE"), "/opt/drawvault/Vello22.arx")
      << "release 15 without 2000 in its name";
}

TEST_F(Fixture, Release16RegistersLoaderAndDescription) {
  // Release 16 writes LOADER, DESCRIPTION, Commands and Groups straight under the host's
  // Applications key, with no REGPATH, and never creates the plug-in's own key.
  ASSERT_TRUE(registerFull(3, kLoadOnCommand));
  const std::string app = "Software\\Autodesk\\AutoCAD\\R16.1\\ACAD-3:804\\Applications\\Drawvault";
  EXPECT_EQ(text(app, "LOADER"), "/opt/drawvault/Vello24.arx");
  EXPECT_EQ(text(app, "DESCRIPTION"), "Drawvault(R)");
  EXPECT_EQ(text(app + "\\Commands", "G_QQ"), "QQ");
  EXPECT_EQ(text(app + "\\Groups", "DRAWVAULT_CMDS"), "DRAWVAULT_CMDS");
  EXPECT_EQ(text(app, "REGPATH"), "<none>");
  EXPECT_FALSE(registry.hasKey("HKEY_LOCAL_MACHINE\\Software\\Korvane"));
}

TEST_F(Fixture, LiteReleasesChooseTheirSchemeByReleaseNumber) {
  // The version is passed explicitly: 7 takes the REGPATH scheme and 2004 takes the direct LOADER
  // scheme. Flags 4 is load on command, as the read-back of kLoadOnCommand shows.
  ASSERT_TRUE(registerLiteHost(registry, "Software\\Autodesk\\AutoCAD LT\\R7\\LT-1:804", 7, 4, kFolder, variable));
  EXPECT_EQ(text("Software\\Korvane\\Drawvault\\LT-1:804\\Loader", "MODULE"), "/opt/drawvault/Vello.arx");
  ASSERT_TRUE(registerLiteHost(registry, "Software\\Autodesk\\AutoCAD LT\\R2004\\LT-2:804", 2004, 4, kFolder, variable));
  EXPECT_EQ(text("Software\\Autodesk\\AutoCAD LT\\R2004\\LT-2:804\\Applications\\Drawvault", "LOADER"),
            "/opt/drawvault/Vello24.arx");
}

TEST_F(Fixture, UncheckingWritesFourAndReadsBackUnchecked) {
  ASSERT_TRUE(registerFull(0, kLoadOnStartAndCommand));
  const std::string path = "Software\\Autodesk\\AutoCAD\\R14.0\\ACAD-1:804";
  EXPECT_TRUE(readLoadControls(registry, path) & kLoadOnStartBit);
  // Registering the same release again overwrites LOADCTRLS, so clearing the start bit leaves
  // exactly 4.
  ASSERT_TRUE(registerFull(0, kLoadOnCommand));
  EXPECT_EQ(readLoadControls(registry, path), 4u);
  EXPECT_FALSE(readLoadControls(registry, path) & kLoadOnStartBit);
  // A release that was never registered reads back as 0.
  EXPECT_EQ(readLoadControls(registry, "Software\\Autodesk\\AutoCAD\\R16.1\\ACAD-3:804"), 0u);
}

TEST_F(Fixture, DemandloadIsSetToThreeOnlyWhenOff) {
  // DEMANDLOAD starts at 0 here, so registration sets it to 3. Any other value, such as 2 below,
  // is left unchanged and the setter is never called.
  ASSERT_TRUE(registerFull(0, kLoadOnCommand));
  EXPECT_EQ(demandLoad, 3);
  demandLoad = 2;
  demandLoadWrites = 0;
  ASSERT_TRUE(registerFull(0, kLoadOnCommand));
  EXPECT_EQ(demandLoad, 2);
  EXPECT_EQ(demandLoadWrites, 0);
}

TEST_F(Fixture, AMissingProductKeyRegistersNothing) {
  const std::string before = registry.toText();
  // A missing product key and an empty path both fail. The registry text is unchanged and the
  // variable is never written.
  EXPECT_FALSE(registerForDemandLoad(registry, "Software\\Autodesk\\AutoCAD\\R99\\NONE", 2004, 6, kFolder, variable));
  EXPECT_FALSE(registerForDemandLoad(registry, "", 2004, 6, kFolder, variable));
  EXPECT_EQ(registry.toText(), before);
  EXPECT_EQ(demandLoad, 0);
}

}  // namespace
