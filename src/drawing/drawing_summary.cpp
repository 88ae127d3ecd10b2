/*
 * Reads the summary properties of older drawings. load first checks the six-byte "AC" stamp for a
 * positive version. Only below 1018 does it let SummaryScanner read the file and copy its slots
 * into the fields, passing the custom entries through keepCustomEntry. Every load starts from
 * clear, so a failed or skipped scan leaves the fields empty.
 */
#include "drawing/drawing_summary.h"

#include "drawing/byte_source.h"
#include "drawing/summary_scanner.h"

namespace dwg {

namespace {

constexpr std::int64_t kFirstUnscannedVersion = 1018;

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The number after "AC" as the C library's atoi reads it ("AC1.40" gives 1).
std::int64_t leadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && value < 100000) value = value * 10 + (text[i++] - '0');
  return negative ? -value : value;
}

}  // namespace

void DrawingSummary::clear() {
  title_.clear();
  subject_.clear();
  author_.clear();
  keywords_.clear();
  comments_.clear();
  hyperlinkBase_.clear();
  lastSavedBy_.clear();
  revisionNumber_.clear();
  custom_.clear();
}

bool DrawingSummary::keepCustomEntry(const std::string& entry, std::string& trimmed) {
  const std::size_t eq = entry.find('=');
  const long long p = eq == std::string::npos ? -1 : static_cast<long long>(eq);
  std::size_t begin = 0, end = entry.size();
  while (begin < end && isSpace(entry[begin])) ++begin;
  while (end > begin && isSpace(entry[end - 1])) --end;
  trimmed = entry.substr(begin, end - begin);
  const long long length = static_cast<long long>(trimmed.size());
  // Worked: "=" gives p 0 and length 1, so neither test holds and it is dropped. "=x" gives 0 < 1
  // and is kept. An entry without "=" has p -1 and is kept whenever its trimmed text is not empty.
  return p > 0 || p < length - 1;
}

bool DrawingSummary::load(const std::filesystem::path& path, bool readOnly) {
  clear();
  readOnly_ = readOnly;
  std::int64_t version = 0;
  {
    FileSource file;
    if (!file.open(path, readOnly ? OpenMode::ReadDenyWrite : OpenMode::ReadWriteExclusive)) return false;
    const std::string stamp = file.readString(0, 6);
    if (stamp.size() < 6 || stamp.compare(0, 2, "AC") != 0) return false;
    // The stamp was a C string: a zero byte ends it.
    version = leadingNumber(std::string_view(stamp).substr(2, stamp.find('\0', 2) - 2));
    if (version <= 0) return false;
  }
  // Newer versions still count as drawings, but their summary stays empty as cleared above.
  if (version >= kFirstUnscannedVersion) return true;

  SummaryScanner scanner;
  scanner.read(path);
  // A slot the scanner did not fill reads as an empty string.
  auto take = [&](std::size_t slot) { return scanner.slot(slot).value_or(std::string()); };
  title_ = take(SummaryScanner::kTitle);
  subject_ = take(SummaryScanner::kSubject);
  author_ = take(SummaryScanner::kAuthor);
  comments_ = take(SummaryScanner::kComments);
  keywords_ = take(SummaryScanner::kKeywords);
  lastSavedBy_ = take(SummaryScanner::kLastSavedBy);
  revisionNumber_ = take(SummaryScanner::kRevision);
  hyperlinkBase_ = take(SummaryScanner::kHyperlinkBase);
  for (std::size_t i = 0; i < 10; ++i) {
    std::string trimmed;
    if (keepCustomEntry(take(SummaryScanner::kCustom0 + i), trimmed)) custom_.push_back(std::move(trimmed));
  }
  return true;
}

}  // namespace dwg
