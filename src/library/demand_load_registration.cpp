/*
 * Writes what a host release reads to demand-load the plug-in into a caller-owned
 * os::RegistryStore below the machine hive. registerForDemandLoad needs the release's product key
 * to exist. It creates the application key and stores the load flags, then writes one of two
 * layouts chosen by host version. registerLiteHost only maps a release number onto a version for
 * it, and readLoadControls reads the flags back. A key that cannot be made stops the work, with
 * nothing already written undone.
 */
#include "library/demand_load_registration.h"

#include <cstdio>

#include "library/host_discovery.h"

namespace library {

namespace {

constexpr const char* kProductName = "Drawvault";
constexpr const char* kDescription = "Drawvault(R)";
constexpr const char* kMaker = "Korvane";
constexpr const char* kCommandGroup = "DRAWVAULT_CMDS";

// Every path handled here is joined under kMachineHive with one backslash.
std::string machineKey(const std::string& path) { return std::string(kMachineHive) + "\\" + path; }

// Splits on backslash only; a path without one is its own last component.
std::string lastComponent(const std::string& path) {
  std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The same command and group values go into the plug-in key in the older layout and into the
// application key in the newer one.
void addCommandsAndGroups(os::RegistryStore& registry, const std::string& key) {
  registry.setText(key + "\\Commands", "G_QQ", "QQ");
  registry.setText(key + "\\Groups", kCommandGroup, kCommandGroup);
}

}  // namespace

std::string moduleFileName(int hostVersion) {
  // Any version not named, including 2003 to 2006 and later, gets the suffix "24".
  const char* suffix = "24";
  if (hostVersion == 14) suffix = "14";
  else if (hostVersion == 2000) suffix = "";
  else if (hostVersion == 2002) suffix = "22";
  return std::string("Vello") + suffix + ".arx";
}

bool registerForDemandLoad(os::RegistryStore& registry, const std::string& productPath, int hostVersion,
                           std::uint32_t flags, const std::filesystem::path& moduleFolder,
                           const DemandLoadVariable& demandLoad) {
  const std::string product = machineKey(productPath);
  // Nothing is written unless the release's product key is already present.
  if (productPath.empty() || !registry.hasKey(product)) return false;
  const std::string module = (moduleFolder / moduleFileName(hostVersion)).string();
  const std::string application = product + "\\" + kApplicationKey;
  bool ok = false;
  registry.createKey(application, &ok);
  if (!ok) return false;
  registry.setNumber(application, "LOADCTRLS", flags);
  if (hostVersion < 2003) {
    const std::string productKey = lastComponent(productPath);
    registry.setText(application, "REGPATH", "\\\\" + machineKey(kPluginKey) + "\\" + productKey);
    const std::string own = machineKey(kPluginKey);
    // ProductName and Ver are written only when createKey returns false; snprintf makes the
    // version text "1.33". The ok flag, checked afterwards, decides whether to go on.
    if (!registry.createKey(own, &ok)) {
      char version[16];
      std::snprintf(version, sizeof version, "%d.%d", 1, 33);
      registry.setText(own, "ProductName", std::string(kProductName).substr(0, 32));
      registry.setText(own, "Ver", version);
    }
    if (!ok) return false;
    const std::string mine = own + "\\" + productKey;
    registry.createKey(mine, &ok);
    if (!ok) return false;
    addCommandsAndGroups(registry, mine);
    registry.setText(mine + "\\Loader", "MODULE", module);
    registry.setText(mine + "\\Name", kDescription, kMaker);
  } else {
    registry.setText(application, "LOADER", module);
    registry.setText(application, "DESCRIPTION", kDescription);
    addCommandsAndGroups(registry, application);
  }
  // DEMANDLOAD changes only when both callbacks are set and the host answers 0; nullopt or any
  // other value is left alone.
  if (demandLoad.get && demandLoad.set) {
    std::optional<int> current = demandLoad.get();
    if (current && *current == 0) demandLoad.set(3);
  }
  return true;
}

bool registerLiteHost(os::RegistryStore& registry, const std::string& productPath, int releaseNumber,
                      std::uint32_t flags, const std::filesystem::path& moduleFolder,
                      const DemandLoadVariable& demandLoad) {
  // Release 7 or 70 maps to 2000, which takes the REGPATH layout and "Vello.arx"; any other number
  // maps to 2004, the LOADER layout and "Vello24.arx".
  const int version = releaseNumber == 7 || releaseNumber == 70 ? 2000 : 2004;
  return registerForDemandLoad(registry, productPath, version, flags, moduleFolder, demandLoad);
}

std::uint32_t readLoadControls(const os::RegistryStore& registry, const std::string& productPath) {
  // A missing key or value gives 0 through value_or.
  return registry.number(machineKey(productPath) + "\\" + kApplicationKey, "LOADCTRLS").value_or(0);
}

}  // namespace library
