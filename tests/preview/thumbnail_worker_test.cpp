/*
 * Exercises ThumbnailWorker, which paints the rows of a ThumbnailJob and reports through three
 * callbacks: one per painted row, one per status text, and one when a run ends, carrying its run
 * id. start returns that id. With a second argument of false the tests read the results right
 * after start returns, while the default form runs on another thread and is joined with wait. stop
 * ends a run quietly after the current row, escape ends it with an aborted status, and a run waits
 * for the shared preview lock before it paints.
 */
#include "preview/thumbnail_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "drawing/slide_fixture.h"
#include "preview/preview_fixture.h"
#include "preview/preview_lock.h"
#include "support/temp_dir.h"

namespace {

using preview::StatusKind;
using preview::ThumbnailJob;
using preview::ThumbnailWorker;

// What the window would see, gathered under a lock since the worker calls from its thread.
struct Recorder {
  // Guards all three vectors, since the default start calls back from the worker's thread.
  std::mutex mutex;
  std::vector<preview::ThumbnailRow> rows;
  std::vector<preview::ThumbnailStatus> statuses;
  std::vector<std::uint64_t> finished;

  // The callbacks are given in the order row painted, status, finished; the second argument of the
  // finished callback is ignored here.
  ThumbnailWorker::Callbacks callbacks() {
    return {[this](const preview::ThumbnailRow& r) {
              std::lock_guard lock(mutex);
              rows.push_back(r);
            },
            [this](const preview::ThumbnailStatus& s) {
              std::lock_guard lock(mutex);
              statuses.push_back(s);
            },
            [this](std::uint64_t run, std::uintptr_t) {
              std::lock_guard lock(mutex);
              finished.push_back(run);
            }};
  }
};

// Only the folder and the file names are set; every other job field keeps its default.
ThumbnailJob jobOf(const std::string& folder, std::vector<std::string> names) {
  ThumbnailJob job;
  job.folder = folder;
  for (auto& n : names) {
    dwg::DrawingItem item;
    item.fileName = n;
    job.items.push_back(item);
  }
  return job;
}

TEST(ThumbnailWorker, ProgressTextsForHundredRowsEndWithBlockCount) {
  dvtest::GuiAppEnvironment::ensure();
  dvtest::TempDir dir;
  Recorder rec;
  ThumbnailWorker worker(rec.callbacks());
  // Every name is missing, yet each still yields a row, so the run covers all 100 rows.
  ThumbnailJob job = jobOf(dir.path().string(), std::vector<std::string>(100, "missing.dwg"));
  job.userValue = 7;
  const auto run = worker.start(std::move(job));
  worker.wait();
  ASSERT_EQ(rec.rows.size(), 100u);
  // One progress status per row plus a closing Done status makes 101.
  ASSERT_EQ(rec.statuses.size(), 101u);
  // Row index i reports (i + 1) of 100, so the first status shows 1% and index 49 shows 50%.
  EXPECT_EQ(rec.statuses[0].text, "正在显示(ESC键取消) - 1% (1/100)");
  EXPECT_EQ(rec.statuses[49].text, "正在显示(ESC键取消) - 50% (50/100)");
  EXPECT_EQ(rec.statuses[99].text, "正在显示(ESC键取消) - 100% (100/100)");
  EXPECT_EQ(rec.statuses[100].kind, StatusKind::Done);
  EXPECT_EQ(rec.statuses[100].text, "100 个图块");
  // The Done status carries the run id returned by start and the job's userValue of 7 unchanged.
  EXPECT_EQ(rec.statuses[100].run, run);
  EXPECT_EQ(rec.statuses[100].userValue, 7u);
  EXPECT_EQ(worker.rowsPainted(), 100u);
  // Only the first painted row takes focus.
  EXPECT_TRUE(rec.rows[0].takesFocus);
  EXPECT_FALSE(rec.rows[1].takesFocus);
  EXPECT_EQ(rec.finished, std::vector<std::uint64_t>{run});
}

TEST(ThumbnailWorker, PercentageCountsFromRowZeroWhenStartingLater) {
  // The index is zero-based: index 4 of 10 shows as 5/10 and 50%, and index 0 of 3 shows as 1/3,
  // with 100 / 3 truncated to 33%.
  EXPECT_EQ(preview::progressText("p ", 4, 10), "p 50% (5/10)");
  EXPECT_EQ(preview::progressText("", 0, 3), "33% (1/3)");
  // doneText puts the count in place of %d.
  EXPECT_EQ(preview::doneText("%d 个图块", 12), "12 个图块");
  EXPECT_EQ(preview::doneText("%s%n%d", 3), "%s%n3") << "only %d is filled in";
}

TEST(ThumbnailWorker, PaintsEachSourceInOrderWithPreviewSlideAndPlaceholder) {
  dvtest::GuiAppEnvironment::ensure();
  dvtest::TempDir dir;
  // a has a real preview; b and c have an empty preview plus a slide of two vectors; c is written
  // with "AC1009"; none.dwg does not exist.
  dir.write("a.dwg", dvtest::drawingWithPreview(dvtest::whitePictureWithLines(40, 40)));
  dir.write("b.dwg", dvtest::drawingWithPreview(QImage()));
  dir.write("b.sld", dvtest::SlideBuilder().vector(10, 10, 200, 100).vector(200, 100, 10, 10).end().bytes());
  dir.write("c.dwg", dvtest::drawingWithPreview(QImage(), "AC1009"));
  dir.write("c.sld", dvtest::SlideBuilder().vector(10, 10, 200, 100).vector(200, 100, 10, 10).end().bytes());

  for (const std::uint32_t options : {preview::kOptionUseSlides, 0u}) {
    Recorder rec;
    ThumbnailWorker worker(rec.callbacks());
    ThumbnailJob job = jobOf(dir.path().string(), {"a.dwg", "b.dwg", "c.dwg", "none.dwg"});
    // firstRow 1 skips a.dwg, so three rows come back and the first has row index 1.
    job.firstRow = 1;
    job.options = options;
    worker.start(std::move(job), false);
    ASSERT_EQ(rec.rows.size(), 3u);
    EXPECT_EQ(rec.rows[0].row, 1);
    // Built only for its default style, so the placeholders match the size the worker paints.
    const ThumbnailJob plain = jobOf("", {});
    const QImage placeholderR14 = preview::placeholderThumbnail("R14", plain.style);
    const QImage placeholderR12 = preview::placeholderThumbnail("R12", plain.style);
    const QImage unknown = preview::placeholderThumbnail("Unknown", plain.style);
    // With the slide option set, b and c show their slides; without it they get the placeholders
    // labelled R14 and R12, and the missing file gets Unknown in both passes.
    if (options) {
      EXPECT_NE(rec.rows[0].picture, placeholderR14) << "b's slide";
      EXPECT_NE(rec.rows[1].picture, placeholderR12) << "c's slide";
    } else {
      EXPECT_EQ(rec.rows[0].picture, placeholderR14);
      EXPECT_EQ(rec.rows[1].picture, placeholderR12);
    }
    EXPECT_EQ(rec.rows[2].picture, unknown);
    // The closing count is the three rows painted, not the four items.
    EXPECT_EQ(rec.statuses.back().text, "3 个图块");
  }
}

TEST(ThumbnailWorker, StopEndsAtNextRowWithoutFinalText) {
  dvtest::GuiAppEnvironment::ensure();
  Recorder rec;
  // The callback is built before the worker exists, so it reaches the worker through this pointer,
  // which is set right after construction.
  ThumbnailWorker* self = nullptr;
  auto callbacks = rec.callbacks();
  // Keeps the Recorder's own row callback so the wrapper still records each row.
  auto record = callbacks.rowPainted;
  callbacks.rowPainted = [&](const preview::ThumbnailRow& r) {
    record(r);
    // Stopping while row 2 is painted lets that row finish, so rows 0 to 2 make three, and no Done
    // status follows.
    if (r.row == 2) self->stop();
  };
  ThumbnailWorker worker(callbacks);
  self = &worker;
  worker.start(jobOf("/nonexistent", std::vector<std::string>(50, "x.dwg")));
  worker.wait();
  EXPECT_EQ(rec.rows.size(), 3u);
  EXPECT_EQ(worker.rowsPainted(), 3u);
  for (const auto& s : rec.statuses) EXPECT_EQ(s.kind, StatusKind::Progress);
  EXPECT_FALSE(worker.isRunning());
}

TEST(ThumbnailWorker, EscapeShowsAbortedTextAfterCurrentRow) {
  dvtest::GuiAppEnvironment::ensure();
  Recorder rec;
  ThumbnailWorker* self = nullptr;
  auto callbacks = rec.callbacks();
  auto record = callbacks.rowPainted;
  callbacks.rowPainted = [&](const preview::ThumbnailRow& r) {
    record(r);
    // Escape during row 1 leaves two rows, and the run ends with an Aborted status instead of
    // Done.
    if (r.row == 1) self->escape();
  };
  ThumbnailWorker worker(callbacks);
  self = &worker;
  worker.start(jobOf("/nonexistent", std::vector<std::string>(10, "x.dwg")), false);
  ASSERT_EQ(rec.rows.size(), 2u);
  EXPECT_EQ(rec.statuses.back().kind, StatusKind::Aborted);
  EXPECT_EQ(rec.statuses.back().text, "用户终止(按F5刷新)");
}

TEST(ThumbnailWorker, ZeroRowsPaintNothingAndSayNothing) {
  Recorder rec;
  ThumbnailWorker worker(rec.callbacks());
  ThumbnailJob job = jobOf("/x", {"a.dwg", "b.dwg"});
  // A firstRow equal to the item count leaves no rows to paint.
  job.firstRow = 2;
  worker.start(std::move(job), false);
  ThumbnailJob none = jobOf("/x", {"a.dwg"});
  // rowCount 0 also paints nothing; each run still reports finished, two in all, but neither sends
  // a status.
  none.rowCount = 0;
  worker.start(std::move(none), false);
  EXPECT_TRUE(rec.rows.empty());
  EXPECT_TRUE(rec.statuses.empty());
  EXPECT_EQ(rec.finished.size(), 2u);
}

TEST(ThumbnailWorker, HoldsThePreviewLockForTheWholeRun) {
  dvtest::GuiAppEnvironment::ensure();
  Recorder rec;
  ThumbnailWorker worker(rec.callbacks());
  // The test takes the lock first, so the worker cannot paint until it is released.
  std::unique_lock held(preview::previewLock());
  worker.start(jobOf("/nonexistent", {"a.dwg"}));
  // 50 ms with no done event and no rows shows the run waiting on the lock; after the unlock it
  // paints its one row.
  EXPECT_FALSE(worker.doneEvent().waitFor(std::chrono::milliseconds(50)));
  EXPECT_TRUE(rec.rows.empty());
  held.unlock();
  worker.wait();
  EXPECT_EQ(rec.rows.size(), 1u);
}

TEST(ThumbnailWorker, StartingAgainStopsThePreviousRunAndDropsNothingOfTheNew) {
  dvtest::GuiAppEnvironment::ensure();
  // DV_STRESS_RUNS raises the count for the ThreadSanitizer build.
  const char* env = std::getenv("DV_STRESS_RUNS");
  const int runs = env ? std::atoi(env) : 40;
  std::atomic<std::uint64_t> current{0};
  std::atomic<int> stale{0};
  std::atomic<int> painted{0};
  ThumbnailWorker::Callbacks callbacks;
  // Compared with current, which is set before start, so any row from an earlier run would count
  // as stale.
  callbacks.rowPainted = [&](const preview::ThumbnailRow& r) {
    // Only the current run may paint: the previous one has been waited for.
    if (r.run != current.load()) ++stale;
    ++painted;
  };
  ThumbnailWorker worker(callbacks);
  for (int i = 0; i < runs; ++i) {
    ThumbnailJob job = jobOf("/nonexistent", std::vector<std::string>(20, "x.dwg"));
    job.style = {32, 24, 0};
    // Stop and wait on the previous run before each start, so its rows cannot arrive after current
    // changes.
    worker.stop();
    worker.wait();
    // Run ids rise by one per start, which the assertion after start checks.
    current = worker.currentRun() + 1;
    const auto id = worker.start(std::move(job));
    ASSERT_EQ(id, current.load());
    // Every third run is stopped at once to cut it short, but never the last, so the closing wait
    // sees a run through.
    if (i % 3 == 0 && i + 1 < runs) worker.stop();
  }
  worker.wait();
  EXPECT_EQ(stale.load(), 0);
  EXPECT_GT(painted.load(), 0);
}

}  // namespace
