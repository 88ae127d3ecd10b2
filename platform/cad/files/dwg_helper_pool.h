#pragma once
// Warm drawing helpers: long-lived `node read_dwg.mjs --serve` processes, one per core, that
// read one drawing after another (the helper makes a fresh decoder for every file). A caller
// takes an idle helper, or waits for one; a helper that crashes, answers garbage, takes longer
// than the time limit or grows past the memory cap is ended and started afresh for the next
// file, and the file it failed on comes back Failed or TimedOut as with a helper per file.
//
// Thread-safe: any number of threads may read at once (at most one file per helper).

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cad/files/dwg_helper.h"

namespace cadhost {

// Resident memory past which a helper is restarted after its answer.
inline constexpr std::size_t kDefaultHelperMemoryCap = 1024u * 1024 * 1024;

class DwgHelperPool {
 public:
  // `helpers`: how many processes at most (0: one per core).
  DwgHelperPool(DwgHelperCommand command, std::size_t helpers = 0,
                std::size_t memoryCap = kDefaultHelperMemoryCap);
  ~DwgHelperPool();  // ends every helper
  DwgHelperPool(const DwgHelperPool&) = delete;
  DwgHelperPool& operator=(const DwgHelperPool&) = delete;

  DwgHelperResult read(const std::string& drawingPath);

  // Helpers started so far (the first start of each counts), for tests and benchmarks.
  std::size_t starts() const;

 private:
  struct Helper;
  Helper& take();
  void giveBack(Helper& h);
  bool start(Helper& h);
  void stop(Helper& h);
  DwgHelperResult ask(Helper& h, const std::string& drawingPath);

  const DwgHelperCommand command_;
  const std::size_t memoryCap_;
  mutable std::mutex mutex_;
  std::condition_variable idle_;
  std::vector<std::unique_ptr<Helper>> helpers_;
  std::size_t starts_ = 0;
};

// The process-wide pool of helpers for `command` (one pool per node and script).
DwgHelperPool& dwgHelperPool(const DwgHelperCommand& command);

}  // namespace cadhost
