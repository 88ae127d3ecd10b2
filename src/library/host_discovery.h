#pragma once
// The host releases installed on the machine, as the registry lists them: one record per
// product key below a release key of a family's base key.
//
// Pure functions over a registry store; thread-safe for distinct stores.

#include <string>
#include <vector>

#include "os/registry_store.h"

namespace library {

enum class HostFamily { Full, Lite };

// The families' base keys below HKEY_LOCAL_MACHINE.
inline constexpr const char* kHostBaseKey = "Software\\Autodesk\\AutoCAD";
inline constexpr const char* kLiteHostBaseKey = "Software\\Autodesk\\AutoCAD LT";
inline constexpr const char* kMachineHive = "HKEY_LOCAL_MACHINE";

struct InstalledHost {
  std::string location;      // AcadLocation (full) or Location (lite)
  std::string productName;   // ProductName
  std::string release;       // Release, or the release key's name without its first character
  std::string registryPath;  // release key + "\" + product key, relative to the base key
  std::string language;      // Language
  HostFamily family = HostFamily::Full;
};

// The base key of `family` below HKEY_LOCAL_MACHINE.
const char* hostBaseKey(HostFamily family);

// Clears `out` and fills it with the releases of `family`, in registry order; answers their
// number (0 when the base key does not exist).
int enumerateHosts(const os::RegistryStore& registry, HostFamily family, std::vector<InstalledHost>& out);

// The host version number a release is registered under: for the full family 14 stays 14,
// 15 is 2000 when the product name holds "2000" and 2002 otherwise, anything else 2004; for
// the lite family the integer value of the release text.
int registrationVersion(const InstalledHost& host);

// The executable whose icon a row shows: location + "/" + "acad.exe" or "aclt.exe".
std::string hostExecutable(const InstalledHost& host);

}  // namespace library
