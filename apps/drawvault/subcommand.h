#pragma once
// Subcommands of the drawvault tool. Each lives in its own cmd_*.cpp file and registers
// itself with a static Registration; main() looks them up by name.

#include <functional>
#include <string>
#include <vector>

namespace dvtool {

struct Subcommand {
  std::string name;
  std::string synopsis;  // e.g. "probe FILE..."
  std::string summary;   // one line for the overview
  // Runs with the arguments after the subcommand's name; returns the exit code
  // (0 success, 1 failure of the work, 2 bad usage).
  std::function<int(const std::vector<std::string>& args)> run;
};

std::vector<Subcommand>& subcommands();

struct Registration {
  explicit Registration(Subcommand c) { subcommands().push_back(std::move(c)); }
};

// Prints "usage: drawvault SYNOPSIS" for `name` to standard error and returns 2.
int usageError(const std::string& name, const std::string& why = {});

}  // namespace dvtool
