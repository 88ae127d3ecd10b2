// transfer_bench copy|move SOURCE... FOLDER: copies or moves the sources into FOLDER as a
// paste in the library window does (existing names are skipped, never asked about), and
// prints files, bytes and seconds.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "library/transfer_into.h"
#include "os/scripted_prompter.h"

int main(int argc, char** argv) {
  if (argc < 4 || (std::string(argv[1]) != "copy" && std::string(argv[1]) != "move")) {
    std::fprintf(stderr, "usage: transfer_bench copy|move SOURCE... FOLDER\n");
    return 2;
  }
  const auto mode = std::string(argv[1]) == "copy" ? os::TransferMode::Copy : os::TransferMode::Move;
  std::vector<std::filesystem::path> sources(argv + 2, argv + argc - 1);
  os::ScriptedPrompter prompter;  // every question answered No: skip what exists
  os::TransferProgress last;
  const auto start = std::chrono::steady_clock::now();
  const auto result = library::transferInto(sources, argv[argc - 1], mode, prompter, [&](const os::TransferProgress& p) {
    last = p;
    return true;
  });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%zu files, %.1f MB, %.3f s\n", last.filesDone, last.bytesDone / 1e6, seconds);
  if (result.failure) {
    std::fprintf(stderr, "%s: %s\n", result.failure->path.c_str(), result.failure->reason().c_str());
    return 1;
  }
  return 0;
}
