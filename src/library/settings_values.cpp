#include "library/settings_values.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace library::settings {

namespace {

// std::to_chars is locale-independent; snprintf would follow LC_NUMERIC of a Qt process.
// "%f" of the largest double takes 309 digits before the point.
std::string formatFixed(double value, int precision) {
  std::array<char, 400> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::fixed, precision);
  if (result.ec != std::errc()) return "0";
  return std::string(buffer.data(), result.ptr);
}

void stripTrailing(std::string& text, char c) {
  while (!text.empty() && text.back() == c) text.pop_back();
}

bool isCBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::string formatInt(int value) { return std::to_string(value); }

std::string formatHex32(std::uint32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%.8lx", static_cast<unsigned long>(value));
  return buffer;
}

std::string formatReal(double value) {
  std::string text = formatFixed(value, 6);
  // The '0's go first, so a whole number keeps the zeros before its point: 100.0 → "100".
  stripTrailing(text, '0');
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

std::string formatRatio(double value) {
  std::string text = formatFixed(value, 3);
  stripTrailing(text, '0');
  return text;
}

double parseReal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isCBlank(text[i])) ++i;
  // from_chars takes a '-' but not a '+', which the C library's conversion accepts.
  if (i + 1 < text.size() && text[i] == '+' && text[i + 1] != '-') ++i;
  double value = 0.0;
  const char* begin = text.data() + i;
  const auto result = std::from_chars(begin, text.data() + text.size(), value);
  if (result.ec != std::errc() || !std::isfinite(value)) return 0.0;
  return value;
}

double readReal(const os::IniFile& ini, std::string_view section, std::string_view key,
                std::string_view fallback) {
  return parseReal(ini.readString(section, key, fallback, kRealReadBuffer));
}

double readReal(const os::IniFile& ini, std::string_view section, const RealKey& key) {
  return key.bounded(readReal(ini, section, key.name, formatReal(key.fallback)));
}

int readInt(const os::IniFile& ini, std::string_view section, const IntKey& key) {
  return key.bounded(ini.readInt(section, key.name, key.fallback));
}

std::string_view singleLine(std::string_view value) {
  return value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));
}

}  // namespace library::settings
