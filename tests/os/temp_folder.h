/*
 * Gives tests a private folder and exact byte-level file access. TempFolder makes a uniquely named
 * folder under os::tempDirectory() and removes it, with everything in it, when destroyed; if
 * creation fails the path stays empty and nothing is removed. writeBytes and readBytes move whole
 * files in binary mode, so tests see line ends and encodings as stored. countTempFiles counts what
 * atomic writes left behind, by name prefix.
 */
#pragma once
// A fresh folder under the temporary folder for one test, removed with everything in it.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>

#include "os/module_path.h"

namespace ostest {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (os::tempDirectory() / "dvos-test-XXXXXX").string();
    // mkdtemp replaces the six X's in place, which is why the writable data() buffer is passed.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  // No error is reported. A path that cannot be opened writes nothing.
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Names in `folder` that start with the temporary-file prefix of atomic writes.
inline int countTempFiles(const std::filesystem::path& folder) {
  int count = 0;
  std::error_code ec;
  // With the error_code overload, a missing folder gives a count of 0 instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    // rfind with position 0 only matches at the start, so this is a starts-with test.
    if (entry.path().filename().string().rfind("~kbx", 0) == 0) ++count;
  }
  return count;
}

}  // namespace ostest
