/*
 * Workers claim pack steps in order through next_ and store prepareFile results by index, and
 * take() hands them back. One mutex guards all the shared counters and results, and one condition
 * variable wakes both sides on each change. Workers stay within window_ steps of taken_ and below
 * kMaxBytesAhead of compressed bytes not yet taken.
 */
#include "packages/prepare_pipeline.h"

namespace pkg {

namespace {
// How far workers may run ahead of the writer, in steps and in compressed bytes held.
constexpr std::size_t kStepsPerThread = 16;
constexpr std::size_t kMaxBytesAhead = 256u << 20;
}  // namespace

PreparePipeline::PreparePipeline(const std::vector<PackStep>& steps, int level, int threads)
    : steps_(steps), level_(level), window_(kStepsPerThread * static_cast<std::size_t>(threads > 1 ? threads : 1)),
      results_(steps.size()) {
  if (threads <= 1) return;
  for (int i = 0; i < threads; ++i) workers_.emplace_back([this] { work(); });
}

PreparePipeline::~PreparePipeline() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (auto& t : workers_) t.join();
}

void PreparePipeline::work() {
  for (;;) {
    std::size_t index = 0;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] {
        return stopping_ || next_ >= steps_.size() ||
               (next_ < taken_ + window_ && bytesAhead_ < kMaxBytesAhead);
      });
      if (stopping_ || next_ >= steps_.size()) return;
      index = next_++;
    }
    PreparedStep result;
    // Steps that are not files keep the default Unreadable status and empty data.
    if (steps_[index].kind == PackStep::Kind::File)
      result.status = prepareFile(steps_[index].source, level_, result.data);
    {
      std::lock_guard lock(mutex_);
      bytesAhead_ += result.data.bytes.size();
      results_[index] = std::move(result);
    }
    changed_.notify_all();
  }
}

PreparedStep PreparePipeline::take(std::size_t index) {
  if (workers_.empty()) {
    PreparedStep result;
    result.status = prepareFile(steps_[index].source, level_, result.data);
    return result;
  }
  std::unique_lock lock(mutex_);
  // Raising taken_ and notifying lets workers waiting on the window claim further steps before
  // this call blocks.
  if (index + 1 > taken_) taken_ = index + 1;
  changed_.notify_all();
  changed_.wait(lock, [&] { return results_[index].has_value(); });
  PreparedStep result = std::move(*results_[index]);
  results_[index].reset();
  // Releasing these bytes may bring bytesAhead_ back under the limit, hence the second notify.
  bytesAhead_ -= result.data.bytes.size();
  lock.unlock();
  changed_.notify_all();
  return result;
}

}  // namespace pkg
