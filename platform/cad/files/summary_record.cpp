/*
 * Encodes and decodes the summary record. Encoding appends the cookie, then text groups for the
 * fixed fields, up to kMaxCustomProperties "name=value" groups from code 300, three zero reals at
 * 40 to 42, the hyperlink base at group 1, and a zero code. Decoding walks the same layout: it
 * skips the reals, converts each text by its code-page index, and collects custom groups into
 * slots by code. Only after the loop are the custom texts split at their first '='.
 */
#include "cad/files/summary_record.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "os/codepage.h"

namespace cadhost {
namespace {

constexpr std::uint8_t kCp936Index = 31;

// Code-page index of a text group to a code page (0: no conversion).
int codePageOf(unsigned index) {
  static constexpr std::array<int, 44> kTable{
      0,    0,    1252, 1250, 0,    0,    0,   0,   1253, 0,    1254, 437,  850,  852, 855,
      857,  860,  861,  863,  864,  865,  869, 932, 0,   950,  949,  1361, 866,  1250, 1251,
      1252, 936,  1253, 1254, 1255, 1256, 1257, 874, 932, 936, 949,  950,  1361, 1200};
  // An index past the table also gives 0, so those text bytes are kept as they are.
  return index < kTable.size() ? kTable[index] : 0;
}

// Low byte first, matching the little-endian layout of the record.
void u16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8 & 0xFF);
}

void text(std::string& out, unsigned code, const std::string& utf8) {
  // The text is cut to the byte limit before conversion, so its length always fits the 16-bit
  // length field.
  std::string bytes = os::toCp936(os::cutToCp936Bytes(utf8, kMaxSummaryTextBytes));
  u16(out, code);
  u16(out, static_cast<unsigned>(bytes.size()));
  out += static_cast<char>(kCp936Index);
  out += bytes;
}

void real(std::string& out, unsigned code, double v) {
  u16(out, code);
  char b[8];
  std::memcpy(b, &v, 8);  // little-endian machines only, as the file is
  out.append(b, 8);
}

}  // namespace

std::string encodeSummaryRecord(const AcDbDatabaseSummaryInfo& info) {
  std::string out(kSummaryCookie);
  text(out, 2, info.title);
  text(out, 3, info.subject);
  text(out, 4, info.author);
  text(out, 6, info.comments);
  text(out, 7, info.keywords);
  text(out, 8, info.lastSavedBy);
  text(out, 9, info.revisionNumber);
  int n = 0;
  for (const auto& [name, value] : info.custom) {
    // Custom properties beyond the tenth are dropped silently.
    if (n >= kMaxCustomProperties) break;
    text(out, 300 + n++, name + "=" + value);
  }
  // Total editing time, creation and update dates: this host does not keep them.
  real(out, 40, 0);
  real(out, 41, 0);
  real(out, 42, 0);
  text(out, 1, info.hyperlinkBase);
  u16(out, 0);  // ends the record
  return out;
}

bool decodeSummaryRecord(std::string_view record, AcDbDatabaseSummaryInfo& info) {
  // The output is reset before the cookie check, so a false return also leaves it empty.
  info = AcDbDatabaseSummaryInfo{};
  if (record.substr(0, kSummaryCookie.size()) != kSummaryCookie) return false;
  std::size_t pos = kSummaryCookie.size();
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(record[at]); };
  std::array<std::string, 10> custom;
  // The loop ends at the trailing zero code, at any code outside the decoded set such as 5, or
  // when a group would run past the end.
  while (pos + 2 <= record.size()) {
    const unsigned code = byte(pos) | byte(pos + 1) << 8;
    pos += 2;
    const bool isText = (code >= 1 && code <= 4) || (code >= 6 && code <= 9) || (code >= 300 && code <= 309);
    if (code >= 40 && code <= 42) {
      // A truncated real ends decoding; the fields read so far are kept.
      if (pos + 8 > record.size()) break;
      pos += 8;
      continue;
    }
    if (!isText || pos + 3 > record.size()) break;
    const std::size_t len = byte(pos) | byte(pos + 1) << 8;
    // Each text group is a 16-bit length followed by a one-byte code-page index, three bytes in
    // all.
    const int cp = codePageOf(byte(pos + 2));
    pos += 3;
    if (pos + len > record.size()) break;
    std::string_view raw = record.substr(pos, len);
    pos += len;
    std::string value;
    if (cp == 0) value = std::string(raw);
    else if (auto r = os::decode(raw, cp); r.ok()) value = r.text;
    else value = os::fromCp936(raw);
    switch (code) {
      case 1: info.hyperlinkBase = value; break;
      case 2: info.title = value; break;
      case 3: info.subject = value; break;
      case 4: info.author = value; break;
      case 6: info.comments = value; break;
      case 7: info.keywords = value; break;
      case 8: info.lastSavedBy = value; break;
      case 9: info.revisionNumber = value; break;
      // Only codes 300 to 309 reach here, because isText admits no others, so the slot index is 0
      // to 9. A repeated code overwrites its slot.
      default: custom[code - 300] = value; break;
    }
  }
  // Slots are emitted in code order and empty ones are skipped. "Phase=2" gives name "Phase" and
  // value "2", while "Draft" gives "Draft" with an empty value.
  for (const auto& c : custom) {
    if (c.empty()) continue;
    auto eq = c.find('=');
    if (eq == std::string::npos) info.custom.emplace_back(c, std::string());
    else info.custom.emplace_back(c.substr(0, eq), c.substr(eq + 1));
  }
  return true;
}

}  // namespace cadhost
