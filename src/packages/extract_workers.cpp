/*
 * Runs extraction jobs on worker threads fed from a bounded queue, or on the calling thread when
 * at most one thread is asked for. submit() blocks while busy_ has reached limit_. Each worker
 * takes a job, extracts it with its own buffer and appends the result to done_. collect() swaps
 * done_ out, and finish() first waits for busy_ to reach zero. One condition variable signals
 * every change: a new job, a finished job, or stopping.
 */
#include "packages/extract_workers.h"

#include "packages/entry_extraction.h"

namespace pkg {

namespace {
// Entries waiting or running per thread: enough to keep the threads fed while the owner
// asks a question, few enough that a failure stops the import soon.
constexpr std::size_t kJobsPerThread = 8;
constexpr std::size_t kBufferSize = 1u << 16;
}  // namespace

ExtractWorkers::ExtractWorkers(const CMyZipArchive& archive, const ExtractFolder& folder, int threads)
    : archive_(archive), folder_(folder), limit_(kJobsPerThread * static_cast<std::size_t>(threads > 1 ? threads : 1)) {
  if (threads <= 1) {
    inlineBuffer_.resize(kBufferSize);
    return;
  }
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

ExtractWorkers::~ExtractWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Dropped jobs leave busy_, so it counts only the jobs still running.
    busy_ -= queue_.size();
    queue_.clear();
  }
  changed_.notify_all();
  for (auto& t : threads_) t.join();
}

ExtractWorkers::Done ExtractWorkers::extract(const Job& job, std::vector<char>& buffer) const {
  Done done{job.index, std::nullopt};
  // Only CZipException and bad_alloc become Done.error; the worker loop has no handler of its own.
  try {
    OpenedEntry opened = archive_.OpenStream(job.index, job.password);
    if (opened.status != EntryOpen::Ok) {
      const std::string& name = archive_.header(job.index)->name;
      throw CZipException(ZipError::WrongPassword, "wrong password", name);
    }
    extractToFile(*opened.stream, folder_, job.parts, job.mode, job.modified, buffer);
  } catch (const CZipException& e) {
    done.error = e;
  } catch (const std::bad_alloc&) {
    done.error = CZipException(ZipError::NoMemory, "out of memory", archive_.header(job.index)->name);
  }
  return done;
}

void ExtractWorkers::work() {
  std::vector<char> buffer(kBufferSize);
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      // An empty queue after the wait means stopping_ is set, so the worker ends.
      if (queue_.empty()) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    Done done = extract(job, buffer);
    {
      std::lock_guard lock(mutex_);
      done_.push_back(std::move(done));
      --busy_;
    }
    // notify_all because submit() waits for room and finish() waits for zero on this same
    // variable.
    changed_.notify_all();
  }
}

void ExtractWorkers::submit(Job job) {
  if (threads_.empty()) {
    // Without threads only the owner touches done_, so no lock is taken.
    done_.push_back(extract(job, inlineBuffer_));
    return;
  }
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return busy_ < limit_; });
    queue_.push_back(std::move(job));
    ++busy_;
  }
  changed_.notify_all();
}

std::vector<ExtractWorkers::Done> ExtractWorkers::collect() {
  std::lock_guard lock(mutex_);
  std::vector<Done> out;
  out.swap(done_);
  return out;
}

std::vector<ExtractWorkers::Done> ExtractWorkers::finish() {
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return busy_ == 0; });
  }
  return collect();
}

}  // namespace pkg
