#include "cad/host/reader_limit.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <string>

#include "cad/aced.h"
#include "cad/files/dwg_helper.h"

namespace cadhost {
namespace {

// Set once from the command line before any drawing is read; read from any thread.
std::atomic<int>& cap() {
  static std::atomic<int> value{0};
  return value;
}

}  // namespace

std::optional<int> releaseLimitFromName(std::string_view name) {
  std::string n(name);
  if (!n.empty() && (n.front() == 'R' || n.front() == 'r')) n.erase(0, 1);
  if (n.size() > 2 && n.compare(n.size() - 2, 2, ".0") == 0) n.resize(n.size() - 2);
  static constexpr struct {
    const char* name;
    int version;
  } kReleases[] = {{"12", 1009},   {"13", 1012},   {"14", 1014},   {"2000", 1015}, {"2004", 1018},
                   {"2007", 1021}, {"2010", 1024}, {"2013", 1027}, {"2018", 1032}};
  for (const auto& r : kReleases)
    if (n == r.name) return r.version;
  return std::nullopt;
}

void setReaderLimitCap(int version) { cap().store(std::max(version, 0)); }

int readerLimitCap() { return cap().load(); }

int readerLimit() {
  const int c = cap().load();
  // The helper reads every release up to 2018; the host itself writes and reads R14.
  const std::string script = defaultDwgHelper().script;
  std::error_code ec;
  const bool helper = !script.empty() && std::filesystem::is_regular_file(script, ec);
  const int reader = helper ? kHelperReleaseLimit : kOwnReleaseLimit;
  return c > 0 ? std::min(c, reader) : reader;
}

}  // namespace cadhost

int acedGetReaderLimit() { return cadhost::readerLimit(); }
