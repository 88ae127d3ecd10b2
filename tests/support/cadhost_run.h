#pragma once
// Runs `cadhost --script` on a script text and returns what it printed and its exit code.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>

namespace dvtest {

struct HostRun {
  int exitCode = -1;
  std::string output;  // standard output and standard error together

  int count(const std::string& needle) const {
    int n = 0;
    for (size_t p = output.find(needle); p != std::string::npos; p = output.find(needle, p + 1)) ++n;
    return n;
  }
  bool has(const std::string& needle) const { return output.find(needle) != std::string::npos; }
};

// `options`: more of cadhost's own options, as the shell reads them ("--reader-limit 14").
inline HostRun runCadhost(const std::string& script, const std::filesystem::path& home, const std::string& options = "") {
  std::filesystem::path file = home / "test.scr";
  std::ofstream(file) << script;
  // A Chinese-speaking user, as the library's users are, unless the settings say otherwise.
  std::string cmd = "DRAWVAULT_HOME='" + home.string() +
                    "' LC_ALL= LC_MESSAGES= LANG=zh_CN.UTF-8 QT_QPA_PLATFORM=offscreen '" +
                    std::string(DV_BIN_DIR) + "/cadhost' " + options + " --script '" + file.string() + "' 2>&1";
  HostRun run;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
  int status = pclose(p);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace dvtest
