/*
 * Reads and rewrites the 80-byte record: splitFields cuts the raw bytes into at most five fields,
 * field and blockName read from that split, and rebuild replaces the chosen fields, joins them
 * with single zero bytes and stores the result through setRaw, which pads it back to 80 bytes.
 */
#include "drawing/block_header_record.h"

#include <array>
#include <cstdio>

#include "os/codepage.h"

namespace dwg {

namespace {

constexpr int kFields = 5;

// Raw "AB\0" "1.5\0" "2\0" "7\0" "x" followed by zeros gives AB, 1.5, 2, 7 and x; a field with no
// closing zero runs to the end, and fields past the end of the bytes stay empty.
std::array<std::string, kFields> splitFields(const std::string& raw) {
  std::array<std::string, kFields> fields;
  std::size_t at = 0;
  for (int i = 0; i < kFields && at < raw.size(); ++i) {
    const std::size_t end = std::min(raw.find('\0', at), raw.size());
    fields[i] = raw.substr(at, end - at);
    at = end + 1;
  }
  return fields;
}

}  // namespace

void BlockHeaderRecord::setRaw(std::string_view bytes) {
  // Longer input is cut at 80 bytes and shorter input is zero-padded to 80, so raw_ always holds
  // exactly kSize bytes.
  raw_.assign(bytes.substr(0, kSize));
  raw_.resize(kSize, '\0');
}

std::string BlockHeaderRecord::field(int index) const {
  if (index < 0 || index >= kFields) return {};
  return splitFields(raw_)[index];
}

std::string BlockHeaderRecord::blockNameBytes() const { return field(0); }

std::string BlockHeaderRecord::blockName() const {
  std::string bytes = blockNameBytes();
  // ASCII needs no conversion; most records are empty or ASCII.
  for (unsigned char c : bytes)
    if (c >= 0x80) return os::fromCp936(bytes);
  return bytes;
}

std::string BlockHeaderRecord::formatNumber(double value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%f", value);
  std::string text(buffer);
  // "%f" of any finite double fits; the cut of an infinity's text is harmless.
  while (!text.empty() && text.back() == '0') text.pop_back();
  // Stripping zeros stops at the point: "1.500000" gives "1.5", and "10.000000" gives "10." and
  // then "10", so a zero before the point is never removed.
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

bool BlockHeaderRecord::rebuild(const std::optional<std::string>& name, const std::optional<Numbers>& numbers,
                                const std::optional<std::string>& text) {
  std::array<std::string, kFields> fields = splitFields(raw_);
  // A zero byte inside a new field would shift every field after it.
  auto cleaned = [](std::string bytes) { return bytes.substr(0, bytes.find('\0')); };
  if (name) fields[0] = cleaned(os::toCp936(*name));
  if (numbers) {
    const std::string formatted[3] = {formatNumber(numbers->first), formatNumber(numbers->second),
                                      std::to_string(numbers->integer)};
    for (int i = 0; i < 3; ++i)
      if (!formatted[i].empty()) fields[i + 1] = formatted[i];
  }
  if (text) fields[4] = cleaned(os::toCp936(*text));

  std::string joined = fields[0];
  // The five fields need their lengths plus four separators: a 70-byte name and four 3-byte fields
  // need 86 bytes, so the record stays unchanged and false is returned.
  for (int i = 1; i < kFields; ++i) joined += '\0' + fields[i];
  if (joined.size() > kSize) return false;
  setRaw(joined);
  // The numbers in memory change only after the new bytes are stored.
  if (numbers) numbers_ = *numbers;
  return true;
}

// Only the name is given, so the other four fields are copied from the current split unchanged.
bool BlockHeaderRecord::rename(std::string_view name) { return rebuild(std::string(name), std::nullopt, std::nullopt); }

}  // namespace dwg
