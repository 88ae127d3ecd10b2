// Times the drawing layer over a folder tree: `list ROOT` lists every sub-folder with
// versions and block records; `scan FILE...` (or names on standard input) runs the summary
// scanner on each file. Each prints the elapsed wall time; the comparison script runs the
// peer tools over the same files.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "drawing/drawing_folder.h"
#include "drawing/summary_scanner.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

int list(const std::filesystem::path& root) {
  std::vector<std::filesystem::path> folders;
  for (const auto& entry : std::filesystem::directory_iterator(root))
    if (entry.is_directory()) folders.push_back(entry.path());
  std::sort(folders.begin(), folders.end());
  const auto start = Clock::now();
  std::size_t files = 0, drawings = 0, records = 0;
  for (const auto& folder : folders) {
    std::vector<dwg::DrawingItem> items;
    files += dwg::listFolder(folder, items);
    for (const dwg::DrawingItem& item : items) {
      drawings += item.version != 0;
      records += !item.headerData.empty();
    }
  }
  const double elapsed = seconds(start);
  std::printf("list: %zu files, %zu drawings, %zu records in %.4f s\n", files, drawings, records, elapsed);
  return 0;
}

int scan(std::vector<std::string> files) {
  if (files.empty())
    for (std::string line; std::getline(std::cin, line);) files.push_back(line);
  std::uintmax_t bytes = 0;
  for (const auto& f : files) bytes += std::filesystem::file_size(f);
  dwg::SummaryScanner scanner;
  const auto start = Clock::now();
  std::size_t found = 0;
  for (const auto& f : files) found += scanner.read(f);
  const double elapsed = seconds(start);
  std::printf("scan: %zu files, %.1f MB, %zu with a summary in %.4f s = %.2f GB/s\n", files.size(), bytes / 1e6,
              found, elapsed, bytes / elapsed / 1e9);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "list") return list(args[1]);
  if (!args.empty() && args[0] == "scan") return scan({args.begin() + 1, args.end()});
  std::cerr << "usage: drawing_bench list ROOT | scan [FILE...]\n";
  return 2;
}
