// What a drawing of another program costs the host to read, warm against cold, in one run.
// `helper_pool_bench CORPUS_DIR [RUNS]` (every .dwg below CORPUS_DIR):
//  - per drawing, the median of RUNS reads (5 by default) by a helper process per file (how
//    the host read before) and by a warm helper (one process that has read before), and the
//    ratio;
//  - the whole corpus through the host's own path (AcDbDatabase::readDwgFile: warm helper,
//    DXF reader, drawn shapes; its helpers started before) against the cold helper alone, as
//    a library listing would read it: total milliseconds per pass and per drawing;
//  - the whole corpus read by one thread per core through the pool (one helper per core).

#include <QGuiApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cad/acdb.h"
#include "cad/files/dwg_helper.h"
#include "cad/files/dwg_helper_pool.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

template <typename Fn>
double medianMs(int runs, Fn&& fn) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    fn();
    t.push_back(msSince(start));
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: helper_pool_bench CORPUS_DIR [RUNS]\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::vector<std::filesystem::path> drawings;
  for (const auto& e : std::filesystem::recursive_directory_iterator(argv[1]))
    if (e.is_regular_file() && e.path().extension() == ".dwg") drawings.push_back(e.path());
  std::sort(drawings.begin(), drawings.end());
  if (drawings.empty()) {
    std::fprintf(stderr, "no drawings below %s\n", argv[1]);
    return 2;
  }

  cadhost::DwgHelperCommand cold = cadhost::defaultDwgHelper();
  cold.warm = false;
  cadhost::DwgHelperPool pool(cold, 1);
  (void)pool.read(drawings.front().string());  // started once, as the host's first read does

  std::printf("%-24s %10s %10s %8s\n", "drawing", "cold ms", "warm ms", "ratio");
  std::vector<double> colds, warms, ratios;
  for (const auto& f : drawings) {
    bool ok = true;
    const double c = medianMs(runs, [&] { ok = cadhost::runDwgHelperOnce(cold, f.string()).status == cadhost::DwgHelperResult::Ok && ok; });
    const double w = medianMs(runs, [&] { ok = pool.read(f.string()).status == cadhost::DwgHelperResult::Ok && ok; });
    colds.push_back(c);
    warms.push_back(w);
    ratios.push_back(c / w);
    std::printf("%-24s %10.1f %10.1f %7.1fx%s\n", f.filename().c_str(), c, w, c / w, ok ? "" : "  (failed)");
  }
  std::printf("%-24s %10.1f %10.1f %7.1fx  (median ratio %.1fx)\n", "median per drawing", median(colds), median(warms),
              median(colds) / median(warms), median(ratios));

  // The corpus as a library listing reads it: the host's own path against the cold helper.
  auto pass = [&](auto&& readOne) {
    const auto start = Clock::now();
    for (const auto& f : drawings) readOne(f);
    return msSince(start);
  };
  const double coldPass = pass([&](const auto& f) { (void)cadhost::runDwgHelperOnce(cold, f.string()); });
  {
    // The host's helpers start with its first drawing; a listing of thousands pays that once.
    AcDbDatabase db(false);
    (void)db.readDwgFile(drawings.front().c_str());
  }
  const double hostPass = pass([&](const auto& f) {
    AcDbDatabase db(false);
    (void)db.readDwgFile(f.c_str());
  });
  std::printf("\n%-24s %10s %10s\n", "the whole corpus", "total ms", "per file");
  std::printf("%-24s %10.0f %10.1f\n", "cold helper", coldPass, coldPass / drawings.size());
  std::printf("%-24s %10.0f %10.1f  (%.1fx)\n", "host, warm (readDwgFile)", hostPass, hostPass / drawings.size(),
              coldPass / hostPass);

  // One thread per core, one helper per core.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  cadhost::DwgHelperPool shared(cold, cores);
  for (unsigned i = 0; i < cores; ++i) (void)shared.read(drawings.front().string());
  std::atomic<std::size_t> next{0};
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  const std::size_t total = drawings.size() * 4;
  for (unsigned t = 0; t < cores; ++t)
    threads.emplace_back([&] {
      for (std::size_t i; (i = next++) < total;) (void)shared.read(drawings[i % drawings.size()].string());
    });
  for (auto& t : threads) t.join();
  const double parallel = msSince(start);
  std::printf("%-24s %10.0f %10.1f  (%u helpers, %zu reads, %zu started)\n", "pool, a thread per core", parallel,
              parallel / total, cores, total, shared.starts());
  return 0;
}
