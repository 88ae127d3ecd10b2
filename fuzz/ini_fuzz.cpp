// libFuzzer target for the INI reader and writer: the input is an INI file's bytes.
// Besides not crashing, a successful write must read back, and an emptied section must
// read as empty.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "os/ini_file.h"
#include "os/module_path.h"

namespace {

const std::filesystem::path& iniPath() {
  static const std::filesystem::path path = [] {
    // tmpfs when there is one: every write ends with an fsync.
    std::error_code ec;
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm") : os::tempDirectory();
    std::string pattern = (base / "ini_fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    static const std::string folder = pattern;
    atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    });
    return std::filesystem::path(folder) / "Vello.ini";
  }();
  return path;
}

constexpr const char* kSections[] = {"General", "ShortCut", "图块", "Insert Settings", "a"};
constexpr const char* kKeys[] = {"Options", "Alias0", "门", "x", "ScaleX"};

void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream out(iniPath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  os::IniFile ini(iniPath());
  for (const char* section : kSections) {
    for (const char* key : kKeys) {
      (void)ini.value(section, key);
      (void)ini.readInt(section, key, -1);
      (void)ini.readString(section, key, "fallback", 16);
    }
  }
  (void)ini.lines();

  const char* section = kSections[size > 0 ? data[0] % 5 : 0];
  const char* key = kKeys[size > 1 ? data[1] % 5 : 0];
  if (ini.write(section, key, "值 0x10")) check(ini.value(section, key) == "值 0x10");
  if (ini.write("ShortCut", "Path0", "D:\\库\\")) check(ini.value("ShortCut", "Path0") == "D:\\库\\");
  if (ini.emptySection(section)) check(!ini.value(section, key).has_value());
  if (ini.write(section, key, "1")) check(ini.readInt(section, key, -1) == 1);
  if (ini.remove(section, key)) check(!ini.value(section, key).has_value());
  return 0;
}
