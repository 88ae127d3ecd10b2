#pragma once
// Runs the drawvault tool as a user or a script runs it, in a module folder of the test's
// own (DRAWVAULT_HOME) that holds the built language tables and a Vello.ini with the
// language asked for, so that the messages do not depend on the machine's settings.

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/module_home.h"
#include "support/temp_dir.h"

namespace dvtest {

struct ToolRun {
  int exitCode = -1;
  std::string output;  // standard output and standard error together
};

inline std::string quote(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

class ToolHome {
 public:
  // `langId` as Vello.ini stores it ("0x0409" English, "0x0804" Chinese); empty writes no
  // Vello.ini, so the locale decides.
  explicit ToolHome(const std::string& langId = "0x0409") {
    copyStringTables(home_.path());
    if (!langId.empty()) std::ofstream(home_ / "Vello.ini") << "[General]\r\nLangId=" << langId << "\r\n";
  }
  const std::filesystem::path& path() const { return home_.path(); }

  // `env` is put before the command as it stands ("LANG=zh_CN.UTF-8").
  ToolRun run(const std::string& args, const std::string& env = {}) const {
    const std::string cmd = "QT_QPA_PLATFORM=offscreen LC_ALL= LC_MESSAGES= LANG=C DRAWVAULT_HOME=" + quote(home_.path()) +
                            " " + env + " '" + std::string(DV_BIN_DIR) + "/drawvault' " + args + " 2>&1 </dev/null";
    ToolRun result;
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return result;
    char buf[4096];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) result.output.append(buf, n);
    const int status = pclose(p);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

 private:
  TempDir home_;
};

}  // namespace dvtest
