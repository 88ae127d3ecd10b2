#pragma once
// Registering the plug-in with an installed host release for demand loading: the host loads
// it when it starts (load-control bit 2) or when its command "QQ" is typed (bit 4).
//
// Two schemes by host version: below 2003 the release's application key points through
// `REGPATH` at the plug-in's own key (with its commands, groups and loader); from 2003 the
// application key itself names the loader (`LOADER`, `DESCRIPTION`), commands and groups.
// The module named is the plug-in file built for that host version, in `moduleFolder`.
//
// Works on a registry store the caller loads and saves; the host variable DEMANDLOAD is
// reached through `DemandLoadVariable` (the host's getvar/setvar). Not thread-safe.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "os/registry_store.h"

namespace library {

// Load-control flags (`LOADCTRLS`).
inline constexpr std::uint32_t kLoadOnStartAndCommand = 6;
inline constexpr std::uint32_t kLoadOnCommand = 4;
inline constexpr std::uint32_t kLoadOnStartBit = 2;

// The plug-in's own key below HKEY_LOCAL_MACHINE and its application key below a release.
inline constexpr const char* kPluginKey = "Software\\Korvane\\Drawvault";
inline constexpr const char* kApplicationKey = "Applications\\Drawvault";

struct DemandLoadVariable {
  std::function<std::optional<int>()> get;  // nullopt when the host cannot answer
  std::function<void(int)> set;
};

// "Vello14.arx" for 14, "Vello.arx" for 2000, "Vello22.arx" for 2002, "Vello24.arx" for 2004
// to 2006 (and later versions).
std::string moduleFileName(int hostVersion);

// Registers the module with the product key at `productPath` (below HKEY_LOCAL_MACHINE, from
// the family's base key), for `hostVersion`, with `flags`. Sets DEMANDLOAD to 3 when it is 0.
// False when the product key does not exist or a key cannot be made.
bool registerForDemandLoad(os::RegistryStore& registry, const std::string& productPath, int hostVersion,
                           std::uint32_t flags, const std::filesystem::path& moduleFolder,
                           const DemandLoadVariable& demandLoad);

// The lite family: `releaseNumber` 7 or 70 registers with the 2000 scheme, others with 2004.
bool registerLiteHost(os::RegistryStore& registry, const std::string& productPath, int releaseNumber,
                      std::uint32_t flags, const std::filesystem::path& moduleFolder,
                      const DemandLoadVariable& demandLoad);

// `LOADCTRLS` of the plug-in's application key of `productPath`; 0 when missing.
std::uint32_t readLoadControls(const os::RegistryStore& registry, const std::string& productPath);

}  // namespace library
