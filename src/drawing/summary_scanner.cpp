#include "drawing/summary_scanner.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "drawing/byte_source.h"
#include "os/codepage.h"
#include "os/le_bytes.h"

namespace dwg {

namespace {

constexpr std::size_t kCookieLength = SummaryScanner::kCookie.size();

struct SkipTable {
  std::array<std::uint8_t, 256> skip;
  SkipTable() {
    skip.fill(static_cast<std::uint8_t>(kCookieLength));
    for (std::size_t i = 0; i < kCookieLength; ++i)
      skip[static_cast<unsigned char>(SummaryScanner::kCookie[i])] = static_cast<std::uint8_t>(kCookieLength - i - 1);
  }
};

// Built once, on first use, by whichever thread gets there first.
const SkipTable& skipTable() {
  static const SkipTable table;
  return table;
}

constexpr int kCodePages[44] = {
    0,    0,    1252, 1250, 0,    0,    0,    0,    1253, 0,    1254,  // 0-10
    437,  850,  852,  855,  857,  860,  861,  863,  864,  865,  869,   // 11-21
    932,  0,    950,  949,  1361, 866,  1250, 1251, 1252, 936,  1253,  // 22-32
    1254, 1255, 1256, 1257, 874,  932,  936,  949,  950,  1361, 1200,  // 33-43
};

// Where each text group goes among the slots; -1 for groups that are not texts.
int slotOfGroup(std::uint16_t code) {
  if (code >= 300 && code <= 309) return code - 300;
  switch (code) {
    case 2: return SummaryScanner::kTitle;
    case 3: return SummaryScanner::kSubject;
    case 4: return SummaryScanner::kAuthor;
    case 6: return SummaryScanner::kComments;
    case 7: return SummaryScanner::kKeywords;
    case 8: return SummaryScanner::kLastSavedBy;
    case 9: return SummaryScanner::kRevision;
    case 1: return SummaryScanner::kHyperlinkBase;
    default: return -1;
  }
}

// A text in the record's code page as UTF-8. Without a usable code page, or when the bytes
// do not convert, they are shown as the system's own code page would show them.
std::string convertText(std::string_view raw, int codePage) {
  if (codePage != 0 && os::isValidCodePage(codePage)) {
    os::CodePageResult result = os::decode(raw, codePage);
    if (result.ok()) return std::move(result.text);
  }
  return os::fromCp936(raw);
}

}  // namespace

SummaryScanner::SummaryScanner() { skipTable(); }

void SummaryScanner::release() {
  for (auto& slot : slots_) slot.reset();
  reals_.fill(0.0);
}

bool SummaryScanner::anyText() const {
  return std::any_of(slots_.begin(), slots_.end(), [](const auto& s) { return s.has_value(); });
}

int SummaryScanner::codePageOfIndex(std::uint8_t index) { return index < 44 ? kCodePages[index] : 0; }

namespace {

// Horspool over the match ends in [from, to): the cookie's start, or npos. Any start works:
// a skip never passes a match end, so the first match ending at or after `from` is found.
std::size_t horspool(const unsigned char* bytes, std::size_t from, std::size_t to) {
  const auto& skip = skipTable().skip;
  std::size_t i = from;
  while (i < to) {
    const std::uint8_t s = skip[bytes[i]];
    if (s != 0) {
      i += s;
      continue;
    }
    const std::size_t start = i + 1 - kCookieLength;
    if (std::memcmp(bytes + start, SummaryScanner::kCookie.data(), kCookieLength) == 0) return start;
    ++i;
  }
  return std::string_view::npos;
}

}  // namespace

std::size_t SummaryScanner::findCookie(std::string_view window) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(window.data());
  const std::size_t n = window.size();
  constexpr std::size_t kLanes = 4;
  if (n < 4096) return horspool(bytes, kCookieLength - 1, n);
  // Each step of the search waits for the byte its last skip led to. Four searches over
  // consecutive quarters of the match ends run side by side so that their waits overlap;
  // the first quarter with a match has the window's first match.
  std::size_t pos[kLanes], end[kLanes];
  const std::size_t first = kCookieLength - 1, quarter = (n - first) / kLanes;
  for (std::size_t k = 0; k < kLanes; ++k) {
    pos[k] = first + k * quarter;
    end[k] = k + 1 == kLanes ? n : first + (k + 1) * quarter;
  }
  const auto& skip = skipTable().skip;
  std::size_t found[kLanes];
  bool done[kLanes] = {};
  for (std::size_t k = 0; k < kLanes; ++k) found[k] = std::string_view::npos;
  for (bool running = true; running;) {
    for (;;) {
      const std::uint8_t s0 = skip[bytes[pos[0]]], s1 = skip[bytes[pos[1]]];
      const std::uint8_t s2 = skip[bytes[pos[2]]], s3 = skip[bytes[pos[3]]];
      // A byte that may end a match, in any lane: take the careful step below.
      if ((s0 == 0) | (s1 == 0) | (s2 == 0) | (s3 == 0)) break;
      pos[0] += s0;
      pos[1] += s1;
      pos[2] += s2;
      pos[3] += s3;
      if ((pos[0] >= end[0]) | (pos[1] >= end[1]) | (pos[2] >= end[2]) | (pos[3] >= end[3])) break;
    }
    // One plain Horspool step in every lane, then back to the fast loop while all run.
    for (std::size_t k = 0; k < kLanes; ++k) {
      if (pos[k] < end[k]) {
        const std::uint8_t step = skip[bytes[pos[k]]];
        if (step != 0) {
          pos[k] += step;
        } else if (std::memcmp(bytes + pos[k] + 1 - kCookieLength, kCookie.data(), kCookieLength) == 0) {
          found[k] = pos[k] + 1 - kCookieLength;
          done[k] = true;
        } else {
          ++pos[k];
        }
      }
      if (pos[k] >= end[k]) done[k] = true;
      if (done[k]) running = false;
    }
  }
  // The lanes in order: a lane still running may hold a match before a later lane's.
  for (std::size_t k = 0; k < kLanes; ++k) {
    if (found[k] != std::string_view::npos) return found[k];
    if (!done[k]) {
      const std::size_t match = horspool(bytes, pos[k], end[k]);
      if (match != std::string_view::npos) return match;
    }
  }
  return std::string_view::npos;
}

std::uint64_t SummaryScanner::startOffset(ByteSource& source) {
  const std::string head = source.readString(0, 25);
  if (head.size() < 25 || head.compare(0, 6, "AC1015") != 0 || static_cast<unsigned char>(head[11]) < 1)
    return kDefaultStart;
  os::LeReader countReader(std::string_view(head).substr(21));
  std::uint32_t count = 0;
  countReader.readU32(count);
  if (count < 5 || count > 5000) return kDefaultStart;
  const std::string locators = source.readString(25, std::size_t{count} * 9);
  os::LeReader in(locators);
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string_view number;
    std::uint32_t seeker = 0, size = 0;
    if (!in.readBytes(1, number) || !in.readU32(seeker) || !in.readU32(size)) return kDefaultStart;
    if (number[0] != 5) continue;
    const std::string value = source.readString(std::uint64_t{seeker} + 11, 4);
    os::LeReader valueReader(value);
    std::uint32_t start = 0;
    return valueReader.readU32(start) ? start : kDefaultStart;
  }
  return kDefaultStart;
}

std::size_t SummaryScanner::decode(std::string_view record) {
  release();
  os::LeReader in(record);
  std::string_view cookie;
  if (!in.readBytes(kCookieLength, cookie)) return record.size();
  for (;;) {
    std::uint16_t code = 0;
    if (!in.readU16(code)) break;
    if (code >= 40 && code <= 42) {
      std::string_view raw;
      if (!in.readBytes(8, raw)) break;
      std::memcpy(&reals_[code - 40], raw.data(), 8);
      continue;
    }
    const int slot = slotOfGroup(code);
    if (slot < 0) break;  // the code's two bytes are used
    std::uint16_t length = 0;
    std::string_view index, text;
    // A value cut by the end of the window ends the record without it.
    if (!in.readU16(length) || !in.readBytes(1, index) || !in.readBytes(length, text)) break;
    text = text.substr(0, kTextBuffer - 1);
    text = text.substr(0, text.find('\0'));  // the working buffer was a C string
    slots_[slot] = convertText(text, codePageOfIndex(static_cast<std::uint8_t>(index[0])));
  }
  return record.size() - in.remaining();
}

bool SummaryScanner::read(const std::filesystem::path& path) {
  release();
  FileSource file;
  if (!file.open(path, OpenMode::ReadShared)) return false;
  return read(file);
}

bool SummaryScanner::read(ByteSource& source) {
  release();
  std::vector<char> window(kWindow);
  std::uint64_t position = startOffset(source);
  std::size_t length = source.readAt(position, window.data(), kWindow);
  // Moves the window so that `offset` is its first byte and fills it up again.
  auto moveTo = [&](std::size_t offset) {
    std::memmove(window.data(), window.data() + offset, length - offset);
    length -= offset;
    position += offset;
    length += source.readAt(position + length, window.data() + length, kWindow - length);
  };
  while (length > 0) {
    std::size_t match;
    while ((match = findCookie({window.data(), length})) != std::string_view::npos) {
      moveTo(match);
      moveTo(decode({window.data(), length}));
    }
    if (length < kWindow) break;
    moveTo(kWindow - kOverlap);
  }
  return anyText();
}

}  // namespace dwg
