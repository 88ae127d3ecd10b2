#pragma once
// Extracts entries of one archive on worker threads, while the thread that owns the import
// keeps asking the questions (passwords, overwriting) in entry order and hands over each
// entry once it is settled.
//
// The owner calls submit() and collect()/finish() from one thread; the workers read the
// archive only through CMyZipArchive::OpenStream, so the archive must be open read-only and
// must outlive this object, as must the folder. At most a bounded number of entries wait or
// run at once, so a failure stops the import soon after the entry that failed. The destructor
// drops the entries not started and waits for those running. With one thread nothing runs
// in the background: submit() extracts at once.

#include <sys/types.h>

#include <condition_variable>
#include <ctime>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "packages/extract_folder.h"
#include "packages/my_zip_archive.h"

namespace pkg {

class ExtractWorkers {
 public:
  struct Job {
    int index = -1;
    std::vector<std::string> parts;  // the file's folders and name below the folder
    std::string password;            // for an encrypted entry: one that passed its check
    mode_t mode = 0666;              // the file's permission bits (CMyZipArchive::entryMode)
    std::time_t modified = 0;        // the entry's time, converted on the owner's thread
  };
  struct Done {
    int index = -1;
    std::optional<CZipException> error;  // empty: the file was written
  };

  ExtractWorkers(const CMyZipArchive& archive, const ExtractFolder& folder, int threads);
  ExtractWorkers(const ExtractWorkers&) = delete;
  ExtractWorkers& operator=(const ExtractWorkers&) = delete;
  ~ExtractWorkers();

  // Queues `job`; waits while the bound of entries waiting or running is reached.
  void submit(Job job);
  // The entries finished since the last call, without waiting.
  std::vector<Done> collect();
  // Waits until every submitted entry has finished, then collects.
  std::vector<Done> finish();

 private:
  void work();
  Done extract(const Job& job, std::vector<char>& buffer) const;

  const CMyZipArchive& archive_;
  const ExtractFolder& folder_;
  std::size_t limit_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Job> queue_;
  std::size_t busy_ = 0;  // queued or running
  bool stopping_ = false;
  std::vector<Done> done_;
  std::vector<char> inlineBuffer_;
  std::vector<std::thread> threads_;
};

}  // namespace pkg
