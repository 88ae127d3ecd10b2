#pragma once
// Demand loading: the host records itself in the registry as an installed R14 release at its
// first start, and loads the applications registered with it there: those with load-control
// bit 2 when it starts, the others (bit 4) when one of their registered commands is typed.
//
// Registrations are read from the registry file each time they are needed, so an application
// registered while the host runs is found without a restart. Both registration schemes are
// read: `LOADER` in the application key, or `REGPATH` pointing at the application's own key
// with its "Loader" `MODULE` and "Commands".
//
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cadhost {

class DemandLoader {
 public:
  using Print = std::function<void(std::string_view)>;

  // The host's product key below HKEY_LOCAL_MACHINE.
  static constexpr const char* kProductKey = "Software\\Autodesk\\AutoCAD\\R14.0\\CADHOST-1:804";
  static constexpr std::uint32_t kLoadOnStart = 2;
  static constexpr std::uint32_t kLoadOnCommand = 4;

  struct Application {
    std::string name;               // the application key's name
    std::filesystem::path module;   // the file to load
    std::uint32_t loadControls = 0;
    std::vector<std::string> commands;  // upper-case global names
  };

  DemandLoader(std::filesystem::path registryFile, Print print)
      : file_(std::move(registryFile)), print_(std::move(print)) {}

  // Writes the host's product key (location, product name, release "14.0", language) when the
  // registry has none. A damaged registry file is reported and left alone.
  void recordInstallation(const std::filesystem::path& hostFolder, std::string_view language);
  // The applications registered with this host.
  std::vector<Application> applications() const;
  // The registered application that defines `upperName`; empty name when none.
  Application applicationFor(const std::string& upperName) const;

  const std::filesystem::path& registryFile() const { return file_; }

 private:
  std::filesystem::path file_;
  Print print_;
};

// The registry file the host and its applications share: beside the host (or in
// DRAWVAULT_HOME when that is set).
std::filesystem::path hostRegistryFile();

}  // namespace cadhost
