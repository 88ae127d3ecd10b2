/*
 * Runs a thumbnail job row by row under the process-wide preview lock, calling the callbacks after
 * each row and building the progress and final texts. start() serialises on startMutex_, stops and
 * joins any earlier thread and waits for the done event. It then resets the events and counters
 * before the new run begins, either on a new thread or inline. run() checks the stop event before
 * each row and the Esc flag after it. At the end it releases the lock, calls finished and sets the
 * done event, in that order.
 */
#include "preview/thumbnail_worker.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "preview/preview_lock.h"
#include "preview/row_picture_source.h"
#include "resources/string_table.h"

namespace preview {

std::string progressText(std::string_view prefix, int row, int end) {
  char buffer[64];
  // The percentage counts against end, the row after the last: first 5, n 5 and row 5 give 6 × 100
  // / 10 = 60. This is shown as "60% (6/10)", because %.f rounds to a whole number.
  const double percent = end > 0 ? static_cast<double>(row + 1) * 100.0 / end : 0.0;
  std::snprintf(buffer, sizeof buffer, kProgressFormat, percent, row + 1, end);
  return std::string(prefix) + buffer;
}

std::string doneText(std::string_view format, int rows) {
  // The format comes from a string table on disk: only "%d" is honoured, so a damaged
  // table cannot make printf read arguments that were never passed.
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    // Any other % sequence, and a lone % at the end, is copied literally; "%d rows" with 7 gives
    // "7 rows".
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == 'd') {
        out += std::to_string(rows);
        ++i;
        continue;
      }
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += format[i];
  }
  return out;
}

ThumbnailWorker::ThumbnailWorker(Callbacks callbacks) : callbacks_(std::move(callbacks)) {}

ThumbnailWorker::~ThumbnailWorker() {
  stop();
  // Taking startMutex_ lets a start() in progress finish creating its thread before the join.
  std::lock_guard guard(startMutex_);
  join();
}

void ThumbnailWorker::join() {
  if (thread_.joinable()) thread_.join();
}

std::uint64_t ThumbnailWorker::start(ThumbnailJob job, bool inThread) {
  std::unique_lock guard(startMutex_);
  stop_.set();
  join();
  // Waits for an inline run started by another caller, which runs outside startMutex_.
  done_.wait();
  stop_.reset();
  escape_.store(false);
  rowsPainted_.store(0);
  // Reset before the thread exists, so a wait() right after start() cannot slip through.
  done_.reset();
  // Ids start at 1, so currentRun() answers 0 only before the first run.
  const std::uint64_t id = run_.fetch_add(1) + 1;
  if (inThread) {
    thread_ = std::thread([this, job = std::move(job), id]() mutable { run(std::move(job), id); });
  } else {
    // Not under startMutex_: the run takes the preview lock, and a holder of that lock may
    // itself be starting a worker. A concurrent start() waits on the done event instead.
    guard.unlock();
    run(std::move(job), id);
  }
  return id;
}

void ThumbnailWorker::stop() { stop_.set(); }

void ThumbnailWorker::wait() { done_.wait(); }

void ThumbnailWorker::escape() { escape_.store(true); }

void ThumbnailWorker::run(ThumbnailJob job, std::uint64_t runId) {
  {
    std::lock_guard lock(previewLock());
    // The item count is capped at INT_MAX and firstRow is clamped into 0..count, so first + n
    // never exceeds the snapshot.
    const int count = static_cast<int>(std::min<std::size_t>(job.items.size(), 0x7FFFFFFF));
    const int first = std::clamp(job.firstRow, 0, count);
    const int available = count - first;
    const int n = job.rowCount < 0 ? available : std::min(job.rowCount, available);
    if (n > 0) {
      const auto load = [&job](int id) {
        return job.loadString ? job.loadString(id) : res::StringTable::builtIn().text(id);
      };
      const std::string prefix = load(strid::kListingPrefix);
      RowPictureSource source(job.folder, job.style, job.options, job.packagePassword, job.render);
      bool complete = true;
      const int end = first + n;
      for (int i = first; i < end; ++i) {
        // A stop ends the run before its next row, with no Done or Aborted text.
        if (stop_.isSet()) {
          complete = false;
          break;
        }
        ThumbnailRow row;
        row.run = runId;
        row.userValue = job.userValue;
        row.row = i;
        row.picture = source.picture(job.items[static_cast<std::size_t>(i)]);
        row.rendered = source.lastRendered();
        row.takesFocus = i == first;
        if (callbacks_.rowPainted) callbacks_.rowPainted(row);
        rowsPainted_.store(static_cast<std::uint32_t>(i + 1));
        if (callbacks_.status)
          callbacks_.status({runId, job.userValue, StatusKind::Progress, progressText(prefix, i, end)});
        // exchange clears the flag, so one Esc aborts only one run; it is tested after the row,
        // whose picture and progress have already been sent.
        if (escape_.exchange(false)) {
          if (callbacks_.status)
            callbacks_.status({runId, job.userValue, StatusKind::Aborted, load(strid::kUserAborted)});
          complete = false;
          break;
        }
      }
      if (complete && callbacks_.status)
        callbacks_.status({runId, job.userValue, StatusKind::Done, doneText(load(strid::kBlocksShown), n)});
    }
  }
  // finished and the done event come after the lock is released; they also come when n is 0 and no
  // status was sent.
  if (callbacks_.finished) callbacks_.finished(runId, job.userValue);
  done_.set();
}

}  // namespace preview
