// Fuzzes the reader of "Lib.dat", its recovery of damaged files included: whatever a file
// holds, loading must not crash or allocate without bound, must report what it read, must
// give the same entries every time, and what was loaded (or recovered) must survive a save
// and a second load unchanged, as a sound file.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "drawing/library_registry.h"

namespace {

namespace fs = std::filesystem;

// One folder for the whole run, removed when the fuzzer exits; tmpfs when there is one,
// since every save flushes to disk.
class WorkFolder {
 public:
  WorkFolder() {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    path_ = base / ("libdat_fuzz-" + std::to_string(::getpid()));
    fs::create_directories(path_);
  }
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  ~WorkFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& workFolder() {
  static const WorkFolder folder;
  return folder.path();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path input = workFolder() / "input.dat";
  const fs::path output = workFolder() / "output.dat";
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  dwg::LibraryRegistry first;
  const dwg::RegistryLoadStatus status = first.load(input);
  if (status.state != dwg::RegistryState::Loaded && status.state != dwg::RegistryState::Damaged) std::abort();
  if (status.shortcuts != first.shortcuts().size() || status.servers != first.servers().size()) std::abort();
  if (first.shortcuts().size() > dwg::LibraryRegistry::kMaxEntries ||
      first.servers().size() > dwg::LibraryRegistry::kMaxEntries) {
    std::abort();
  }
  if (first.isModified()) std::abort();
  dwg::LibraryRegistry again;
  if (again.load(input) != status || again.shortcuts() != first.shortcuts() || again.servers() != first.servers()) {
    std::abort();
  }

  std::error_code ec;
  fs::remove(output, ec);
  dwg::LibraryRegistry copy;
  copy.load(output);  // binds the copy to the output file
  for (const auto& entry : first.shortcuts()) {
    if (!copy.addShortcut(entry)) std::abort();
  }
  for (const auto& entry : first.servers()) {
    if (!copy.addServer(entry)) std::abort();
  }
  copy.setModified();
  if (!copy.save()) std::abort();

  dwg::LibraryRegistry second;
  if (second.load(output).state != dwg::RegistryState::Loaded) std::abort();
  if (second.shortcuts() != first.shortcuts() || second.servers() != first.servers()) std::abort();
  return 0;
}
