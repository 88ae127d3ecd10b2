#pragma once
// Where the program's files are: the folder of a loaded module, and the temporary folder.
// Thread-safe (they read the environment, which the program does not change while running).

#include <filesystem>

namespace os {

// The folder of the loaded shared object (or the executable) that contains
// `addressInModule`, as an absolute path; the value of DRAWVAULT_HOME instead when that is
// set and not empty. Empty when the address lies in no loaded module.
std::filesystem::path moduleDirectory(const void* addressInModule);

// TMPDIR when it names an existing folder, otherwise /tmp.
std::filesystem::path tempDirectory();

}  // namespace os
