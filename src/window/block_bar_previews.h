#pragma once
// The block bar's preview worker: paints the preview of every listed block of the shown
// drawing, in list order, on a thread of its own, and hands each picture to its owner.
//
// Plain C++ (QImage, no widgets). One run per listing. A run holds the process-wide preview
// lock for its whole length, so it never overlaps the item list's thumbnail worker; it checks
// its manual-reset stop event while it waits for the lock and before every block, and sets
// its done event when it ends.
// start() stops the previous run and waits for it first, and so does the destructor: the
// owner releases the database a run reads only after stopAndWait(), never while it runs.
// The database is read by the worker alone while a run lasts. start/stop/wait and the
// readers are thread-safe; the callback runs on the worker thread and must not call
// start() or wait().

#include <QImage>
#include <QRgb>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "os/manual_reset_event.h"

class AcDbDatabase;

namespace blockbar {

struct PreviewJob {
  AcDbDatabase* database = nullptr;  // not owned; read only by the run until it ends
  std::vector<std::string> names;    // the listed blocks, in list order
  int width = 0;
  int height = 0;
  QRgb background = 0;
};

struct PaintedPreview {
  std::uint64_t run = 0;
  int index = 0;  // the block's place in the job's names
  QImage picture;
};

// The preview of the block `name` of `db`: its entities reduced and drawn by the entity
// renderer on `background`. A null image when the block cannot be opened or the size is 0.
// Reads `db`: only where nothing else reads or changes it meanwhile.
QImage renderBlockPreview(AcDbDatabase& db, const std::string& name, int width, int height, QRgb background);

class BlockPreviewWorker {
 public:
  using Painted = std::function<void(const PaintedPreview&)>;

  explicit BlockPreviewWorker(Painted painted);
  BlockPreviewWorker(const BlockPreviewWorker&) = delete;
  BlockPreviewWorker& operator=(const BlockPreviewWorker&) = delete;
  ~BlockPreviewWorker();

  // Stops and waits for any previous run, then paints `job` on a new thread. Answers the new
  // run's id (never 0).
  std::uint64_t start(PreviewJob job);
  // Sets the stop event: the run ends before its next block.
  void stop() { stop_.set(); }
  // Waits for the done event of the current run (at once when none runs).
  void wait() { done_.wait(); }
  void stopAndWait();

  bool isRunning() const { return !done_.isSet(); }
  std::uint64_t currentRun() const { return run_.load(); }

 private:
  void run(const PreviewJob& job, std::uint64_t runId);
  void join();

  Painted painted_;
  os::ManualResetEvent stop_;
  os::ManualResetEvent done_{true};
  std::atomic<std::uint64_t> run_{0};
  std::mutex startMutex_;  // serialises start() and the thread handle
  std::thread thread_;
};

}  // namespace blockbar
