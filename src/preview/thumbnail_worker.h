#pragma once
// ThumbnailWorker: the headless engine that paints the item list's thumbnails row by row.
//
// The window owns one worker and gives it, for each refill in thumbnail mode, a job: a
// snapshot of the rows, the folder (a plain folder, or a package member path naming a folder
// inside a package), the first row, the row count (negative: all), the thumbnail style and
// the slide option. The worker reaches the window only through the callbacks, which it calls
// on its own thread; each call carries the run it belongs to, so the window posts it to its
// own thread (a queued signal) and drops results of a run that is no longer current.
//
// Synchronisation as designed: a manual-reset stop event (set by stop()), a manual-reset
// done event (reset when a run starts, set when it ends) and the process-wide preview lock,
// held for the whole run. start() first stops the previous run and waits for it. The
// destructor stops and waits. start/stop/wait/escape and the readers are thread-safe; the
// callbacks must not call start() or wait() of the same worker.

#include <QImage>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "drawing/drawing_item.h"
#include "os/manual_reset_event.h"
#include "preview/row_picture_source.h"
#include "preview/thumbnail.h"
#include "resources/string_ids.h"

namespace preview {

// The status texts are strid::kListingPrefix, kBlocksShown and kUserAborted.
// Appended to the prefix after each row.
inline constexpr const char* kProgressFormat = "%.f%% (%d/%d)";

// The option bit that selects same-named slides when a drawing has no preview.
inline constexpr std::uint32_t kOptionUseSlides = 0x100;

// The progress text after painting row `row` (0-based) of rows that end at `end`
// (first + n): prefix + "%.f%% (%d/%d)" with (row + 1) × 100 / end, row + 1, end.
std::string progressText(std::string_view prefix, int row, int end);
// 61200's format with the number of rows painted.
std::string doneText(std::string_view format, int rows);

struct ThumbnailJob {
  // The rows of the list, in list order (the worker reads fileName and packagePassword).
  std::vector<dwg::DrawingItem> items;
  // A plain folder path, or "ARCHIVE>FOLDER\" inside a package ("ARCHIVE>" for its root).
  std::string folder;
  int firstRow = 0;
  // Negative: every row from firstRow on.
  int rowCount = -1;
  ThumbnailStyle style;
  // Option bits (kOptionUseSlides).
  std::uint32_t options = 0;
  // The shared package password, tried when a row carries none.
  std::string packagePassword;
  // Pictures drawn from the geometry of drawings that have none of their own, and their cache.
  RenderOptions render;
  // One further value given by the caller, handed back untouched in every callback.
  std::uintptr_t userValue = 0;
  // The texts 61240, 61200, 61313 in the language in use; built-in Chinese when empty.
  std::function<std::string(int id)> loadString;
};

enum class StatusKind {
  Progress,  // after each row; shown only while the list is in thumbnail mode
  Done,      // every row painted: 61200
  Aborted,   // Esc: 61313
};

struct ThumbnailRow {
  std::uint64_t run = 0;
  std::uintptr_t userValue = 0;
  int row = 0;
  QImage picture;          // replaces image `row` of the list's large image list
  bool takesFocus = false; // the first row painted in the run also gets the focus
  bool rendered = false;   // drawn from the drawing's geometry (now or from the cache)
};

struct ThumbnailStatus {
  std::uint64_t run = 0;
  std::uintptr_t userValue = 0;
  StatusKind kind = StatusKind::Progress;
  std::string text;
};

class ThumbnailWorker {
 public:
  struct Callbacks {
    // Replace the image, give focus when asked, redraw the row.
    std::function<void(const ThumbnailRow&)> rowPainted;
    std::function<void(const ThumbnailStatus&)> status;
    // The run has ended (stopped, aborted or complete); called just before the done event
    // is set, after the preview lock is released.
    std::function<void(std::uint64_t run, std::uintptr_t userValue)> finished;
  };

  explicit ThumbnailWorker(Callbacks callbacks);
  ThumbnailWorker(const ThumbnailWorker&) = delete;
  ThumbnailWorker& operator=(const ThumbnailWorker&) = delete;
  ~ThumbnailWorker();

  // Stops and waits for any previous run, then runs `job` on a new thread (inThread) or
  // here before returning. Answers the new run's id (never 0).
  std::uint64_t start(ThumbnailJob job, bool inThread = true);
  // Sets the stop event; the run ends at its next row without a final status text.
  void stop();
  // Waits for the done event of the current run (at once when none runs).
  void wait();
  void stopAndWait() { stop(); wait(); }
  // The Esc key: the run shows 61313 after its current row and ends.
  void escape();

  bool isRunning() const { return !done_.isSet(); }
  // The current (or last) run's id; 0 before the first.
  std::uint64_t currentRun() const { return run_.load(); }
  // The row after the last one painted in the current run (i + 1); 0 before its first row.
  // Read without a lock while the worker runs.
  std::uint32_t rowsPainted() const { return rowsPainted_.load(); }

  os::ManualResetEvent& stopEvent() { return stop_; }
  os::ManualResetEvent& doneEvent() { return done_; }

 private:
  void run(ThumbnailJob job, std::uint64_t runId);
  void join();

  Callbacks callbacks_;
  os::ManualResetEvent stop_;
  os::ManualResetEvent done_{true};
  std::atomic<bool> escape_{false};
  std::atomic<std::uint64_t> run_{0};
  std::atomic<std::uint32_t> rowsPainted_{0};
  std::mutex startMutex_;  // serialises start() and the thread handle
  std::thread thread_;
};

}  // namespace preview
