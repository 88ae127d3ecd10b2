/*
 * Finds the folders the tree shows for the system. parseMounts turns the mount table into sorted,
 * deduplicated real mount points, and documentsFromUserDirs reads the user-dirs file;
 * SystemTreeEnvironment feeds both from files read through readSmallFile. isMountPoint calls
 * mountPoints each time rather than keeping a copy.
 */
#include "library/tree_environment.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>


namespace library {
namespace {

std::string readSmallFile(const std::filesystem::path& path) {
  // /proc files report a size of 0, so read by stream with a bound rather than by size.
  std::ifstream in(path, std::ios::binary);
  std::string text;
  char buf[4096];
  // Reading stops once 1 MiB has been gathered, possibly one buffer more; a file that cannot be
  // opened gives an empty string.
  while (in && text.size() < (1u << 20)) {
    in.read(buf, sizeof buf);
    text.append(buf, static_cast<size_t>(in.gcount()));
  }
  return text;
}

std::string unescapeMount(std::string_view field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    // The mount table writes a space, tab, newline or backslash as a backslash and three octal
    // digits, so "\040" gives 4*8 = 32, a space. A first digit above 3 would exceed a byte, so
    // such text is copied literally.
    if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3') {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

}  // namespace

bool TreeEnvironment::isMountPoint(const std::filesystem::path& folder) const {
  const auto mounts = mountPoints();
  const std::filesystem::path wanted = folder.lexically_normal();
  for (const auto& m : mounts)
    if (m.lexically_normal() == wanted || (m.lexically_normal() / "") == wanted) return true;
  return false;
}

std::vector<std::filesystem::path> parseMounts(std::string_view text) {
  static const std::set<std::string, std::less<>> pseudo = {
      "proc", "sysfs", "devtmpfs", "devpts", "tmpfs", "cgroup", "cgroup2", "mqueue", "debugfs",
      "securityfs", "pstore", "bpf", "tracefs", "hugetlbfs", "fusectl", "configfs", "autofs",
      "binfmt_misc", "rpc_pipefs", "nsfs", "efivarfs", "ramfs", "selinuxfs", "fuse.gvfsd-fuse",
      "fuse.portal", "squashfs"};
  std::set<std::string> seen;
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint, type;
    if (!(fields >> device >> mountPoint >> type)) continue;
    if (pseudo.count(type)) continue;
    mountPoint = unescapeMount(mountPoint);
    if (mountPoint.empty() || mountPoint[0] != '/') continue;
    bool system = false;
    // Comparing with the separator added hides "/dev/shm" but keeps "/devices".
    for (std::string_view hidden : {"/proc", "/sys", "/dev", "/run"})
      if (mountPoint == hidden || mountPoint.starts_with(std::string(hidden) + "/")) system = true;
    if (!system) seen.insert(mountPoint);
  }
  // The set drops repeated mounts of one point and returns them in byte order.
  return {seen.begin(), seen.end()};
}

std::filesystem::path documentsFromUserDirs(std::string_view text, const std::filesystem::path& home) {
  std::istringstream lines{std::string(text)};
  std::string line;
  while (std::getline(lines, line)) {
    const size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos || line[b] == '#') continue;
    // 18 is the length of the key; the first uncommented line that has it decides.
    if (line.compare(b, 18, "XDG_DOCUMENTS_DIR=") != 0) continue;
    std::string value = line.substr(b + 18);
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // For example, "$HOME/Work" with home /home/u becomes /home/u/Work; a value that does not
    // start with $HOME is taken as written.
    if (value.starts_with("$HOME")) value = home.string() + value.substr(5);
    // "$HOME/" alone means the feature is switched off.
    if (value.empty() || std::filesystem::path(value).lexically_normal() == (home / "").lexically_normal()) return {};
    return value;
  }
  return {};
}

std::filesystem::path SystemTreeEnvironment::documentsFolder() const {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  std::filesystem::path config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) config = xdg;
  else config = std::filesystem::path(home) / ".config";
  std::filesystem::path docs = documentsFromUserDirs(readSmallFile(config / "user-dirs.dirs"), home);
  if (docs.empty()) docs = std::filesystem::path(home) / "Documents";
  std::error_code ec;
  // A configured or default folder that is not an existing directory gives an empty path.
  return std::filesystem::is_directory(docs, ec) ? docs : std::filesystem::path();
}

std::vector<std::filesystem::path> SystemTreeEnvironment::mountPoints() const {
  return parseMounts(readSmallFile("/proc/self/mounts"));
}

}  // namespace library
