// What reading drawings costs the host. `cadfile_bench CORPUS_DWG_DIR [LIB_DIR]`:
//  - each drawing of another program read through the helper process (node and LibreDWG,
//    one process per file, as the host reads it), median of 5 runs per file, and the median
//    over the corpus; beside it the bare `node read_dwg.mjs FILE > /dev/null` a user would
//    otherwise run, to show what the host adds to the helper;
//  - each drawing the host wrote itself (the sample library, or the test drawing when no
//    folder is given), median of 200 reads per file: the target is well under 10 ms.

#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cad/acdb.h"
#include "cad/files/dwg_helper.h"
#include "cad/files/host_file_format.h"

namespace {

using Clock = std::chrono::steady_clock;

template <typename Fn>
double medianMs(int runs, Fn&& fn) {
  std::vector<double> t;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    fn();
    t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

std::vector<std::filesystem::path> files(const std::filesystem::path& dir, const char* ext) {
  std::vector<std::filesystem::path> out;
  if (!std::filesystem::exists(dir)) return out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ext) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cadfile_bench CORPUS_DWG_DIR [LIB_DIR]\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  const cadhost::DwgHelperCommand helper = cadhost::defaultDwgHelper();
  std::vector<double> hostTimes, bareTimes;
  std::printf("%-28s %12s %12s\n", "drawing (helper)", "host ms", "bare node ms");
  for (const auto& f : files(argv[1], ".dwg")) {
    bool ok = true;
    const double host = medianMs(5, [&] {
      AcDbDatabase db(false);
      ok = db.readDwgFile(f.c_str()) == Acad::eOk;
    });
    const std::string cmd = helper.node + " '" + helper.script + "' '" + f.string() + "' > /dev/null 2>&1";
    const double bare = medianMs(5, [&] { (void)std::system(cmd.c_str()); });
    std::printf("%-28s %12.1f %12.1f%s\n", f.filename().c_str(), host, bare, ok ? "" : "  (unreadable)");
    hostTimes.push_back(host);
    bareTimes.push_back(bare);
  }
  std::printf("%-28s %12.1f %12.1f\n", "median over the corpus", median(hostTimes), median(bareTimes));

  std::vector<std::string> own;
  std::vector<std::string> names;
  if (argc > 2) {
    for (const auto& f : files(argv[2], ".dwg")) {
      std::ifstream in(f, std::ios::binary);
      own.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      names.push_back(f.filename().string());
    }
  }
  std::vector<double> ownTimes;
  std::printf("\n%-28s %10s %12s\n", "drawing (own)", "bytes", "read ms");
  for (std::size_t i = 0; i < own.size(); ++i) {
    bool ok = true;
    std::size_t entities = 0;
    const double t = medianMs(200, [&] {
      AcDbDatabase db(false);
      ok = cadhost::hostFileFormat().readBytes(own[i], db) == Acad::eOk;
      entities = db.allIds().size();
    });
    ownTimes.push_back(t);
    std::printf("%-28s %10zu %12.3f  %zu objects%s\n", names[i].c_str(), own[i].size(), t, entities,
                ok ? "" : "  (unreadable)");
  }
  std::printf("%-28s %10s %12.3f (max %.3f)\n", "median", "", median(ownTimes),
              ownTimes.empty() ? 0.0 : *std::max_element(ownTimes.begin(), ownTimes.end()));
  return 0;
}
