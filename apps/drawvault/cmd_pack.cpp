// drawvault pack ARCHIVE PATH... [--password P] [--filter 0|1|2] [--comment TEXT] [--threads N]
#include <iostream>
#include <thread>

#include "packages/pack_engine.h"
#include "subcommand.h"

namespace {

// The first positional argument names the archive and every later one is a path to pack into it,
// so at least two are needed. Options may come before, between or after them. The request then
// goes to runPackCommand together with the console prompter.
int run(const std::vector<std::string>& args) {
  pkg::PackRequest request;
  // hardware_concurrency may report 0 when the count is unknown, so max with 1 keeps the default
  // at one thread or more.
  request.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--password" && hasValue) {
      request.password = args[++i];
    } else if (a == "--comment" && hasValue) {
      request.comment = args[++i];
    } else if (a == "--filter" && hasValue) {
      const std::string v = args[++i];
      // Only the one-character texts "0", "1" and "2" pass, so v[0] - '0' always yields 0, 1 or 2;
      // for example, "2" gives 2.
      if (v != "0" && v != "1" && v != "2") return dvtool::usageError("pack", "filter must be 0, 1 or 2");
      request.filter = v[0] - '0';
    } else if (a == "--threads" && hasValue) {
      try {
        // stoi throws on text that is not a number or is out of range, and the catch below turns
        // that into a usage error. Counts under 1 are raised to 1, so "--threads 0" or "--threads
        // -3" packs with one thread.
        request.threads = std::max(1, std::stoi(args[++i]));
      } catch (...) {
        return dvtool::usageError("pack", "bad thread count");
      }
    } else if (a.rfind("--", 0) == 0) {
      return dvtool::usageError("pack", "unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() < 2) return dvtool::usageError("pack", "an archive and at least one path are needed");
  request.archive = positional[0];
  request.paths.assign(positional.begin() + 1, positional.end());
  const pkg::PackResult result = pkg::runPackCommand(request, os::prompter());
  // A failed pack only sets the exit status to 1; nothing is printed here.
  if (!result.created) return 1;
  std::cout << result.files << " files, " << result.directories << " folders packed into "
            << request.archive.string() << "\n";
  return 0;
}

const dvtool::Registration reg({"pack",
                                "pack ARCHIVE PATH... [--password P] [--filter 0|1|2] [--comment TEXT] [--threads N]",
                                "pack files and folders into a ZIP package", run});

}  // namespace
