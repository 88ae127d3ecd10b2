/*
 * Reads and writes the host's entries in a shared registry file. recordInstallation writes the
 * product key once. applications rebuilds the list of registered applications from the file on
 * every call, and applicationFor scans that list for a command. Each method loads its own
 * RegistryStore from file_, so no registry state is kept between calls.
 */
#include "cad/host/demand_loader.h"

#include "os/ascii_text.h"
#include "os/module_path.h"
#include "os/registry_store.h"

namespace cadhost {

namespace {

constexpr const char* kMachine = "HKEY_LOCAL_MACHINE\\";

std::string productKey() { return std::string(kMachine) + DemandLoader::kProductKey; }

}  // namespace

void DemandLoader::recordInstallation(const std::filesystem::path& hostFolder, std::string_view language) {
  os::RegistryStore reg;
  os::RegistryLoadResult loaded = reg.load(file_);
  if (loaded.status != os::RegistryLoadStatus::Ok) {
    if (print_) {
      std::string note = "\nRegistry file damaged: " + loaded.message;
      if (!loaded.keptAside.empty()) note += " (kept as " + loaded.keptAside.string() + ")";
      print_(note);
    }
    // Non-Ok statuses other than Error are reported, and the loaded store is still used.
    if (loaded.status == os::RegistryLoadStatus::Error) return;
  }
  const std::string key = productKey();
  // An existing product key is never overwritten, so these values are written only at the first
  // run.
  if (reg.hasKey(key)) return;
  reg.setText(key, "AcadLocation", hostFolder.string());
  reg.setText(key, "ProductName", "cadhost R14");
  reg.setText(key, "Release", "14.0");
  reg.setText(key, "Language", std::string(language));
  if (!reg.save(file_) && print_) print_("\nCannot write the registry file " + file_.string() + ".");
}

std::vector<DemandLoader::Application> DemandLoader::applications() const {
  std::vector<Application> apps;
  os::RegistryStore reg;
  // Any load status other than Ok gives an empty list.
  if (reg.load(file_).status != os::RegistryLoadStatus::Ok) return apps;
  const std::string base = productKey() + "\\Applications";
  for (const std::string& name : reg.subKeys(base)) {
    const std::string key = base + "\\" + name;
    Application app;
    app.name = name;
    app.loadControls = reg.number(key, "LOADCTRLS").value_or(0);
    std::string own = key;
    // A LOADER value wins. Otherwise REGPATH, with its leading backslashes stripped, names the key
    // that holds Loader and Commands; for example, "\\Software\\X" becomes "Software\\X".
    if (auto loader = reg.text(key, "LOADER")) {
      app.module = *loader;
    } else if (auto path = reg.text(key, "REGPATH")) {
      std::string_view p = *path;
      while (p.starts_with('\\')) p.remove_prefix(1);
      own = std::string(p);
      app.module = reg.text(own + "\\Loader", "MODULE").value_or("");
    }
    // Applications without a module file are skipped.
    if (app.module.empty()) continue;
    // Only text values become commands, upper-cased; value names are ignored.
    if (auto values = reg.values(own + "\\Commands")) {
      for (const auto& [valueName, v] : *values)
        if (auto* s = std::get_if<std::string>(&v)) app.commands.push_back(os::upperAscii(*s));
    }
    apps.push_back(std::move(app));
  }
  return apps;
}

DemandLoader::Application DemandLoader::applicationFor(const std::string& upperName) const {
  for (Application& app : applications()) {
    // Only applications with the load-on-command bit are matched, and the first match in the
    // listed order is returned.
    if (!(app.loadControls & kLoadOnCommand)) continue;
    for (const std::string& c : app.commands)
      if (c == upperName) return app;
  }
  return {};
}

std::filesystem::path hostRegistryFile() {
  // The address of this function locates the module that contains it.
  return os::registryFile(os::moduleDirectory(reinterpret_cast<const void*>(&hostRegistryFile)));
}

}  // namespace cadhost
