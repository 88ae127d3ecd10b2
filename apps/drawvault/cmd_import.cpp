// drawvault import ARCHIVE TARGET [--password P] [--threads N]
#include <algorithm>
#include <iostream>
#include <string>

#include "packages/import_engine.h"
#include "subcommand.h"

namespace {

int run(const std::vector<std::string>& args) {
  std::string password;
  int threads = 0;  // one per core
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--password" && i + 1 < args.size()) {
      password = args[++i];
    } else if (args[i] == "--threads" && i + 1 < args.size()) {
      try {
        threads = std::max(1, std::stoi(args[++i]));
      } catch (...) {
        return dvtool::usageError("import", "bad thread count");
      }
    } else if (args[i].rfind("--", 0) == 0) {
      return dvtool::usageError("import", "unknown option " + args[i]);
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) return dvtool::usageError("import", "an archive and a target folder are needed");
  const pkg::ImportResult result = pkg::runImportCommand(positional[0], positional[1], os::prompter(), password, threads);
  if (!result.opened || result.failed) return 1;
  std::cout << result.files << " files imported";
  if (result.refused) std::cout << ", " << result.refused << " entries refused";
  if (result.cancelled) std::cout << " (stopped)";
  std::cout << "\n";
  return result.cancelled || result.refused ? 1 : 0;
}

const dvtool::Registration reg({"import", "import ARCHIVE TARGET [--password P] [--threads N]",
                                "import a ZIP package into a folder", run});

}  // namespace
