#include "os/module_path.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <system_error>

namespace os {

namespace {

constexpr char kHomeVariable[] = "DRAWVAULT_HOME";

std::filesystem::path absoluteFile(const std::filesystem::path& file) {
  std::error_code ec;
  auto resolved = std::filesystem::canonical(file, ec);
  if (!ec) return resolved;
  resolved = std::filesystem::absolute(file, ec);
  return ec ? file : resolved;
}

}  // namespace

std::filesystem::path moduleDirectory(const void* addressInModule) {
  if (const char* home = std::getenv(kHomeVariable); home && *home) {
    return absoluteFile(home);
  }
  Dl_info info{};
  link_map* map = nullptr;
  if (dladdr1(addressInModule, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) == 0 || !map) {
    return {};
  }
  // The executable's own link map has an empty name, and dladdr reports argv[0] for it,
  // which may be relative or a bare name found on PATH.
  const bool isExecutable = map->l_name == nullptr || map->l_name[0] == '\0';
  const std::filesystem::path file =
      isExecutable ? std::filesystem::path("/proc/self/exe") : std::filesystem::path(map->l_name);
  return absoluteFile(file).parent_path();
}

std::filesystem::path tempDirectory() {
  if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp) {
    std::error_code ec;
    if (std::filesystem::is_directory(tmp, ec)) return tmp;
  }
  return "/tmp";
}

}  // namespace os
