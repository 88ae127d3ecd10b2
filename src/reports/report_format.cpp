#include "reports/report_format.h"

#include <cstdio>
#include <cstring>

namespace reports {

namespace {

constexpr std::size_t kTimeBuffer = 256;

// Rewrites the Windows "#" flag into what strftime understands: "-" (no padding) for
// numbers, the long forms for "%#c" and "%#x", nothing for the rest.
std::string portableFormat(std::string_view format) {
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c != '%' || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    if (format[i + 1] == '%') {
      out += "%%";
      ++i;
      continue;
    }
    if (format[i + 1] != '#' || i + 2 >= format.size()) {
      out += c;
      continue;
    }
    const char conv = format[i + 2];
    i += 2;
    if (conv == 'c') out += "%A, %B %d, %Y %H:%M:%S";
    else if (conv == 'x') out += "%A, %B %d, %Y";
    else if (std::strchr("dHIjmMSUwWyY", conv)) out += std::string("%-") + conv;
    else out += std::string("%") + conv;
  }
  return out;
}

}  // namespace

const std::vector<std::string>& dateFormats() {
  static const std::vector<std::string> formats = {
      "%c", "%#m/%#d/%Y %#I:%M %p", "%#m/%#d/%y %#I:%M %p", "%y-%#m-%#d %#H:%M", "%y-%#m-%#d",
      "%d/%m/%y", "%#H:%M", "%#I:%M %p", "%#H:%M:%S", "%B %#d, %Y %#H:%M", "%b %#d, %Y"};
  return formats;
}

std::time_t sampleTime() {
  std::tm tm{};
  tm.tm_year = 2004 - 1900;
  tm.tm_mon = 0;
  tm.tm_mday = 30;
  tm.tm_hour = 20;
  tm.tm_min = 32;
  tm.tm_sec = 45;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

std::string formatTime(std::time_t t, std::string_view format) {
  if (t == 0) return {};
  std::tm local{};
  if (!localtime_r(&t, &local)) return {};
  const std::string fmt = portableFormat(format.empty() ? std::string_view(kDefaultDateFormat) : format);
  if (fmt.empty()) return {};
  char buffer[kTimeBuffer];
  const std::size_t n = std::strftime(buffer, sizeof buffer, fmt.c_str(), &local);
  return std::string(buffer, n);
}

std::string formatAccessTime(std::time_t t, std::string_view format) {
  std::string text = formatTime(t, format);
  std::tm local{};
  if (text.empty() || !localtime_r(&t, &local)) return text;
  if (local.tm_hour != 0 || local.tm_min != 0 || local.tm_sec != 0) return text;
  // The part that shows the time of day is where the text differs from the same day at
  // 01:01:01; only a trailing such part made of "0", ":" and blanks goes, so a year or
  // day that ends in zero, a date-only format or "12:00 AM" stay whole.
  const std::string later = formatTime(t + 3661, format);
  std::size_t common = 0;
  while (common < text.size() && common < later.size() && text[common] == later[common]) ++common;
  if (common == text.size()) return text;
  if (text.find_first_not_of("0: ", common) != std::string::npos) return text;
  text.resize(common);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string formatByteSize(std::uint64_t bytes, std::uint16_t langId) {
  const bool english = (langId & 0xFF) == 9;
  char buffer[64];
  if (bytes < 1024) {
    std::snprintf(buffer, sizeof buffer, "%llu %s", static_cast<unsigned long long>(bytes),
                  english ? "bytes" : "字节");
    return buffer;
  }
  static constexpr const char* kUnits[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
  std::size_t unit = 0;
  // Hundredths of the unit, so the three digits are truncated, never rounded up.
  unsigned long long scaled = bytes;
  while (scaled >= 1024ull * 1024 && unit + 1 < std::size(kUnits)) {
    scaled /= 1024;
    ++unit;
  }
  const unsigned long long hundredths = scaled * 100 / 1024;
  if (hundredths < 1000)
    std::snprintf(buffer, sizeof buffer, "%llu.%02llu %s", hundredths / 100, hundredths % 100, kUnits[unit]);
  else if (hundredths < 10000)
    std::snprintf(buffer, sizeof buffer, "%llu.%llu %s", hundredths / 100, (hundredths / 10) % 10, kUnits[unit]);
  else
    std::snprintf(buffer, sizeof buffer, "%llu %s", hundredths / 100, kUnits[unit]);
  return buffer;
}

}  // namespace reports
