#pragma once
// Compresses the file steps of a pack plan on worker threads, a bounded distance ahead of
// the writer, and hands the results over strictly in plan order.
//
// The owner (the writing thread) calls take() with increasing indices. The destructor stops
// the workers and waits for them. With one thread nothing runs in the background: take()
// compresses inline.

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "packages/entry_compressor.h"
#include "packages/pack_plan.h"

namespace pkg {

struct PreparedStep {
  PrepareStatus status = PrepareStatus::Unreadable;
  PreparedData data;
};

class PreparePipeline {
 public:
  PreparePipeline(const std::vector<PackStep>& steps, int level, int threads);
  PreparePipeline(const PreparePipeline&) = delete;
  PreparePipeline& operator=(const PreparePipeline&) = delete;
  ~PreparePipeline();

  // The result of file step `index` (index never below an earlier call's).
  PreparedStep take(std::size_t index);

 private:
  void work();

  const std::vector<PackStep>& steps_;
  int level_;
  std::size_t window_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;      // next step a worker claims
  std::size_t taken_ = 0;     // steps before this one were handed over
  std::size_t bytesAhead_ = 0;
  bool stopping_ = false;
  std::vector<std::optional<PreparedStep>> results_;
  std::vector<std::thread> workers_;
};

}  // namespace pkg
