// drawvault import ARCHIVE TARGET [--password P] [--threads N] [--overwrite | --skip-existing]
#include <algorithm>
#include <iostream>
#include <optional>
#include <string>

#include "os/prompter.h"
#include "packages/import_engine.h"
#include "resources/string_ids.h"
#include "subcommand.h"

namespace {

// Answers the question about a file that already exists in the target as the command line
// said, so that an import can be run again after an interruption; everything else goes to
// the console. Without either option the import stops at the first such file and says how
// to go on.
class ExistingFileAnswers final : public os::Prompter {
 public:
  ExistingFileAnswers(os::Prompter& next, std::optional<os::Answer> answer) : next_(next), answer_(answer) {}

  os::Answer message(const os::Message& m) override {
    if (m.stringId != strid::kFileExists) return next_.message(m);
    if (answer_) return *answer_;
    next_.message(m);
    std::cerr << "drawvault import: give --overwrite to replace files that exist, or --skip-existing to keep them\n";
    return os::Answer::Cancel;
  }
  std::optional<std::string> askText(const os::TextRequest& r) override { return next_.askText(r); }
  std::optional<std::string> pickFolder(const std::string& title, const std::string& start) override {
    return next_.pickFolder(title, start);
  }
  std::optional<std::string> pickFile(const os::FileRequest& r) override { return next_.pickFile(r); }

 private:
  os::Prompter& next_;
  std::optional<os::Answer> answer_;
};

int run(const std::vector<std::string>& args) {
  std::string password;
  int threads = 0;  // one per core
  std::optional<os::Answer> existing;  // how to answer "overwrite?"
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
    } else if (args[i] == "--overwrite" || args[i] == "--skip-existing") {
      const os::Answer answer = args[i] == "--overwrite" ? os::Answer::Yes : os::Answer::No;
      if (existing && *existing != answer) return dvtool::usageError("import", "--overwrite and --skip-existing exclude each other");
      existing = answer;
    } else if (args[i].rfind("--", 0) == 0) {
      return dvtool::usageError("import", "unknown option " + args[i]);
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) return dvtool::usageError("import", "an archive and a target folder are needed");
  ExistingFileAnswers prompter(os::prompter(), existing);
  const pkg::ImportResult result = pkg::runImportCommand(positional[0], positional[1], prompter, password, threads);
  if (!result.opened || result.failed) return 1;
  std::cout << result.files << " files imported";
  if (result.kept) std::cout << ", " << result.kept << " existing files kept";
  if (result.refused) std::cout << ", " << result.refused << " entries refused";
  if (result.cancelled) std::cout << " (stopped)";
  std::cout << "\n";
  return result.cancelled || result.refused ? 1 : 0;
}

const dvtool::Registration reg({"import", "import ARCHIVE TARGET [--password P] [--threads N] [--overwrite | --skip-existing]",
                                "import a ZIP package into a folder", run});

}  // namespace
