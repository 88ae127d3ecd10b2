#pragma once
// A module folder for a test, as an installation has it: the built language tables beside
// the module. Needs DV_BIN_DIR (defined for every test by dv_test).

#include <filesystem>

namespace dvtest {

inline void copyStringTables(const std::filesystem::path& home) {
  for (const char* table : {"ResChs.str", "ResEnu.str"})
    std::filesystem::copy_file(std::filesystem::path(DV_BIN_DIR) / table, home / table);
}

}  // namespace dvtest
