// Times the item list as a user meets it on a large folder: how long until the rows show,
// how long after that until the first thumbnails replace their placeholders, how long the
// event loop is ever kept from answering input while the worker paints, and how much memory
// a listed drawing takes (thumbnails aside). Prints one line per figure with its target.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "drawing/dwg_fixture.h"
#include "support/temp_dir.h"
#include "window/items_list_view.h"

namespace {

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::string drawing(int i) {
  dvtest::DwgFixture f;
  f.entries.push_back({1, dvtest::record({"part" + std::to_string(i), "1", "1", "0", ""})});
  f.entries.push_back({2, dvtest::tinyBitmap()});
  return f.build();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
  dvtest::TempDir dir;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "d%05d.dwg", i);
    std::ofstream(dir / name, std::ios::binary) << drawing(i);
  }

  CItemsListView list;
  list.resize(900, 600);
  list.show();

  // Rows, details mode (no thumbnails), with the memory they take.
  list.setViewStyle(1);
  list.showFolder("");  // an empty list first, so the figure is the rows alone
  const long before = residentKb();
  QElapsedTimer t;
  t.start();
  list.showFolder(dir.path().string());
  const double rowsMs = t.nsecsElapsed() / 1e6;
  const long after = residentKb();
  std::printf("rows: %d drawings shown in %.1f ms (target < 300 ms)\n", list.model().rowCount(), rowsMs);
  std::printf("memory: %.0f bytes per listed drawing, thumbnails aside (target < 1024)\n",
              (after - before) * 1024.0 / count);

  // Thumbnails: rows, then the first picture, while a 10 ms timer measures how long input
  // would wait.
  list.setViewStyle(0);
  QEventLoop loop;
  double firstMs = -1, rowsShownMs = 0;
  qint64 lastTick = 0, longestStall = 0;
  QElapsedTimer clock;
  QTimer ticker;
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    longestStall = std::max(longestStall, now - lastTick);
    lastTick = now;
    if (!list.thumbnailsRunning()) loop.quit();
  });
  QObject::connect(&list.model(), &QAbstractItemModel::dataChanged, [&] {
    if (firstMs < 0) firstMs = clock.nsecsElapsed() / 1e6 - rowsShownMs;
  });
  clock.start();
  list.showFolder(dir.path().string());
  rowsShownMs = clock.nsecsElapsed() / 1e6;
  lastTick = clock.elapsed();
  ticker.start();
  QTimer::singleShot(120000, &loop, &QEventLoop::quit);
  loop.exec();
  std::printf("thumbnail mode: rows in %.1f ms, first thumbnail %.1f ms after them (target < 100 ms)\n", rowsShownMs,
              firstMs);
  std::printf("thumbnail mode: all %d painted in %.0f ms; longest event-loop stall %lld ms\n", count,
              clock.nsecsElapsed() / 1e6, static_cast<long long>(longestStall));
  return 0;
}
