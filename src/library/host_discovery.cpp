/*
 * Reads the installed host releases from a registry store by walking the family's base key two
 * levels down, first release keys and then product keys. Each product key's values become one
 * record. registrationVersion and hostExecutable then derive a version number and an executable
 * path from such a record.
 */
#include "library/host_discovery.h"

#include <cstdlib>

namespace library {

namespace {

// Registry texts are read into fixed buffers by the host's readers; longer ones are cut.
std::string bounded(std::optional<std::string> text, std::size_t bufferBytes) {
  // A buffer of N bytes holds N-1 characters plus the terminator, so with 260 a text keeps at most
  // 259 bytes. A missing value gives an empty string.
  std::string s = text.value_or(std::string());
  if (s.size() >= bufferBytes) s.resize(bufferBytes - 1);
  return s;
}

int leadingInteger(const std::string& text) {
  // strtol reads the leading digits only: "15.0" gives 15, and text that starts without a number
  // gives 0.
  return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

}  // namespace

const char* hostBaseKey(HostFamily family) { return family == HostFamily::Full ? kHostBaseKey : kLiteHostBaseKey; }

int enumerateHosts(const os::RegistryStore& registry, HostFamily family, std::vector<InstalledHost>& out) {
  out.clear();
  const std::string base = std::string(kMachineHive) + "\\" + hostBaseKey(family);
  if (!registry.hasKey(base)) return 0;
  for (const std::string& releaseKey : registry.subKeys(base)) {
    const std::string releasePath = base + "\\" + releaseKey;
    for (const std::string& productKey : registry.subKeys(releasePath)) {
      const std::string key = releasePath + "\\" + productKey;
      InstalledHost host;
      host.family = family;
      host.location = bounded(registry.text(key, family == HostFamily::Full ? "AcadLocation" : "Location"), 260);
      host.productName = bounded(registry.text(key, "ProductName"), 128);
      host.release = bounded(registry.text(key, "Release"), 128);
      host.language = bounded(registry.text(key, "Language"), 128);
      host.registryPath = releaseKey + "\\" + productKey;
      if (host.release.empty()) host.release = releaseKey.substr(1);
      // A lite release keeps its text from the first digit on; a release with no digit at all
      // becomes empty.
      if (family == HostFamily::Lite) {
        std::size_t digit = host.release.find_first_of("0123456789");
        host.release.erase(0, digit == std::string::npos ? host.release.size() : digit);
      }
      out.push_back(std::move(host));
    }
  }
  return static_cast<int>(out.size());
}

int registrationVersion(const InstalledHost& host) {
  const int n = leadingInteger(host.release);
  if (host.family == HostFamily::Lite) return n;
  if (n == 14) return 14;
  if (n == 15) return host.productName.find("2000") != std::string::npos ? 2000 : 2002;
  return 2004;
}

std::string hostExecutable(const InstalledHost& host) {
  std::string folder = host.location;
  // A location that already ends in either separator gets no second one, and an empty location
  // yields the bare file name.
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder + (host.family == HostFamily::Full ? "acad.exe" : "aclt.exe");
}

}  // namespace library
