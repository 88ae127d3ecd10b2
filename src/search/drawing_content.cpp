/*
 * Encodes DrawingContent as a format byte, a readable byte and the eight summary texts, then a
 * count with the custom texts, then the items, each a source byte and a text, until the bytes end.
 * Every text is a little-endian 32-bit length followed by its bytes. Decoding rejects the whole
 * string on any short read, oversized length, unknown format or unknown source.
 */
#include "search/drawing_content.h"

#include "drawing/drawing_summary.h"

namespace search {

namespace {

// deserialize() gives nullopt for any other first byte, so an entry written in another layout is
// treated as absent.
constexpr std::uint8_t kFormat = 1;
// A text longer than this is not one a drawing holds; the bytes are damaged.
constexpr std::uint32_t kMaxText = 16u * 1024 * 1024;

void putU32(std::string& out, std::uint32_t n) {
  // Least significant byte first: 300 (0x12C) is written as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
}

void putText(std::string& out, std::string_view text) {
  putU32(out, static_cast<std::uint32_t>(text.size()));
  out.append(text);
}

// ok latches false on the first failure, and every read after it returns 0 or empty, so callers
// can check ok once at the end.
struct Reader {
  std::string_view bytes;
  bool ok = true;

  std::uint32_t u32() {
    if (bytes.size() < 4) {
      ok = false;
      return 0;
    }
    std::uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    bytes.remove_prefix(4);
    return n;
  }
  std::uint8_t u8() {
    if (bytes.empty()) {
      ok = false;
      return 0;
    }
    const auto b = static_cast<std::uint8_t>(bytes[0]);
    bytes.remove_prefix(1);
    return b;
  }
  std::string text() {
    const std::uint32_t n = u32();
    // n is tested against the bytes left before any copy, so a damaged length cannot make the
    // string larger than the input.
    if (!ok || n > kMaxText || n > bytes.size()) {
      ok = false;
      return {};
    }
    std::string s(bytes.substr(0, n));
    bytes.remove_prefix(n);
    return s;
  }
};

}  // namespace

SummaryFields SummaryFields::from(const dwg::DrawingSummary& s) {
  return {s.title(), s.subject(), s.author(), s.keywords(), s.comments(), s.hyperlinkBase(),
          s.lastSavedBy(), s.revisionNumber(), s.customProperties()};
}

std::string DrawingContent::serialize() const {
  std::string out;
  out.push_back(static_cast<char>(kFormat));
  out.push_back(readable ? 1 : 0);
  for (const std::string* f : {&summary.title, &summary.subject, &summary.author, &summary.keywords,
                               &summary.comments, &summary.hyperlinkBase, &summary.lastSavedBy,
                               &summary.revisionNumber})
    putText(out, *f);
  putU32(out, static_cast<std::uint32_t>(summary.custom.size()));
  for (const std::string& c : summary.custom) putText(out, c);
  for (const Item& item : items) {
    out.push_back(static_cast<char>(item.source));
    putText(out, item.text);
  }
  return out;
}

std::optional<DrawingContent> DrawingContent::deserialize(std::string_view bytes) {
  Reader r{bytes};
  if (r.u8() != kFormat) return std::nullopt;
  DrawingContent c;
  c.readable = r.u8() == 1;
  for (std::string* f : {&c.summary.title, &c.summary.subject, &c.summary.author, &c.summary.keywords,
                         &c.summary.comments, &c.summary.hyperlinkBase, &c.summary.lastSavedBy,
                         &c.summary.revisionNumber})
    *f = r.text();
  const std::uint32_t customCount = r.u32();
  // Every entry takes at least its four length bytes.
  if (!r.ok || customCount > r.bytes.size() / 4) return std::nullopt;
  for (std::uint32_t i = 0; i < customCount && r.ok; ++i) c.summary.custom.push_back(r.text());
  // Items carry no count: they run to the end of the bytes, and a leftover byte that cannot form a
  // whole item fails the decode.
  while (r.ok && !r.bytes.empty()) {
    const std::uint8_t kind = r.u8();
    if (kind < static_cast<std::uint8_t>(Source::Text) || kind > static_cast<std::uint8_t>(Source::kLast)) return std::nullopt;
    std::string text = r.text();
    if (r.ok) c.items.push_back({static_cast<Source>(kind), std::move(text)});
  }
  if (!r.ok) return std::nullopt;
  return c;
}

}  // namespace search
