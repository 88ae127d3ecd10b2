/*
 * Paints block previews on a worker thread, one run per listing, and passes each finished picture
 * to the owner's callback. `start` and `stopAndWait` hold `startMutex_`, so only one run thread
 * exists at a time. `done_` starts set, so waiting before any run returns at once. A run holds the
 * shared preview lock until it has finished its last block.
 */
#include "window/block_bar_previews.h"

#include <chrono>

#include "cad/acdb.h"
#include "preview/entity_renderer.h"
#include "preview/preview_lock.h"

namespace blockbar {
namespace {
// This is how often a run waiting for the preview lock checks whether it has been told to stop.
constexpr std::chrono::milliseconds kLockPoll{10};
}

QImage renderBlockPreview(AcDbDatabase& db, const std::string& name, int width, int height, QRgb background) {
  if (width <= 0 || height <= 0) return {};
  AcDbBlockTable* table = nullptr;
  if (db.getBlockTable(table, AcDb::kForRead) != Acad::eOk) return {};
  AcDbSymbolTableRecord* record = nullptr;
  const Acad::ErrorStatus es = table->getAt(name.c_str(), record, AcDb::kForRead);
  // The block table is closed as soon as the lookup ends. The record is closed by `recordCloser`
  // on every return after this point.
  table->close();
  if (es != Acad::eOk) return {};
  AcDbObjectCloser<AcDbSymbolTableRecord> recordCloser(record);
  auto* block = dynamic_cast<AcDbBlockTableRecord*>(record);
  if (!block) return {};

  std::vector<const AcDbEntity*> entities;
  // These hold the same entities as the list above, but non-const, so they can be closed after
  // rendering.
  std::vector<AcDbEntity*> opened;
  for (auto it = block->newIterator(); !it->done(); it->step()) {
    AcDbEntity* entity = nullptr;
    if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk) continue;
    opened.push_back(entity);
    entities.push_back(entity);
  }
  preview::EntityRenderer renderer;
  renderer.setBackgroundColour(background);
  renderer.setSize(preview::EntityRenderer::packSize(width, height));
  QImage picture = renderer.render(entities);
  // Entities stay open until the picture is finished, because the renderer reads them during
  // `render`.
  for (AcDbEntity* e : opened) e->close();
  return picture;
}

BlockPreviewWorker::BlockPreviewWorker(Painted painted) : painted_(std::move(painted)) {}

BlockPreviewWorker::~BlockPreviewWorker() { stopAndWait(); }

void BlockPreviewWorker::join() {
  if (thread_.joinable()) thread_.join();
}

void BlockPreviewWorker::stopAndWait() {
  std::lock_guard guard(startMutex_);
  stop_.set();
  join();
  // After `join` there is no thread left, but `done_` is still awaited in case a run ended without
  // setting it.
  done_.wait();
}

std::uint64_t BlockPreviewWorker::start(PreviewJob job) {
  std::lock_guard guard(startMutex_);
  stop_.set();
  join();
  done_.wait();
  stop_.reset();
  // Reset before the thread exists, so a wait() right after start() cannot slip through.
  done_.reset();
  // The id is the counter plus one, so the first run gets 1 and no run gets 0.
  const std::uint64_t id = run_.fetch_add(1) + 1;
  thread_ = std::thread([this, job = std::move(job), id] { run(job, id); });
  return id;
}

void BlockPreviewWorker::run(const PreviewJob& job, std::uint64_t runId) {
  {
    // The thumbnail worker may hold the lock for a whole folder: waiting for it must not
    // keep a new listing (which stops this run and waits for it) from going ahead.
    std::unique_lock lock(preview::previewLock(), std::defer_lock);
    while (!lock.try_lock()) {
      if (stop_.waitFor(kLockPoll)) {
        done_.set();
        return;
      }
    }
    // With a null database no block is painted, and the run only sets `done_`.
    for (std::size_t i = 0; i < job.names.size() && job.database; ++i) {
      if (stop_.isSet()) break;
      PaintedPreview painted;
      painted.run = runId;
      painted.index = static_cast<int>(i);
      painted.picture = renderBlockPreview(*job.database, job.names[i], job.width, job.height, job.background);
      // A block that cannot be opened gives a null image, which is not passed on, so its item
      // keeps its placeholder.
      if (painted_ && !painted.picture.isNull()) painted_(painted);
    }
  }
  // This is set only after the inner scope has released the preview lock.
  done_.set();
}

}  // namespace blockbar
