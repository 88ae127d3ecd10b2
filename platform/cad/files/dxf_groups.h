#pragma once
// The group pairs of DXF text (a code line, then a value line) and typed access to the
// groups of one record. A group code that is not an integer of DXF's range makes the whole
// text unreadable; a value that does not parse is noted on the record, which the reader
// then skips.
//
// Views into the caller's text, which must outlive them. Not thread-safe.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cad/acge.h"

namespace cadhost {

struct DxfPair {
  int code = 0;
  std::string_view value;
  std::uint32_t line = 0;  // 1-based line of the code
};

struct DxfTokens {
  std::vector<DxfPair> pairs;
  std::string error;  // empty when the text splits into pairs
};

// At most this many pairs are read; more makes the text unreadable (a bound on memory).
inline constexpr std::size_t kMaxDxfPairs = 16u * 1024 * 1024;
DxfTokens tokenizeDxf(std::string_view text);

// How texts of the file are encoded.
struct DxfTextCodec {
  bool utf8 = true;
  int codePage = 1252;
  // The file's text as UTF-8: "\U+XXXX" escapes resolved; other code pages converted, any
  // byte that does not convert replaced.
  std::string decode(std::string_view raw) const;
};

// The groups of one record (an entity, a table record, a block header): [begin, end).
class DxfRecord {
 public:
  DxfRecord(const std::vector<DxfPair>& pairs, std::size_t begin, std::size_t end, const DxfTextCodec& codec)
      : pairs_(&pairs), begin_(begin), end_(end), codec_(&codec) {}

  std::string_view type() const { return (*pairs_)[begin_].value; }
  std::size_t begin() const { return begin_; }
  std::size_t end() const { return end_; }
  std::size_t size() const { return end_ - begin_; }
  const DxfPair& at(std::size_t i) const { return (*pairs_)[i]; }

  bool has(int code) const;
  // The first group of `code`, from index `from` on.
  std::optional<std::size_t> find(int code, std::size_t from = 0) const;
  std::string text(int code, std::string_view fallback = {}) const;
  double real(int code, double fallback = 0) const;
  int integer(int code, int fallback = 0) const;
  AcGePoint3d point(int code, const AcGePoint3d& fallback = {}) const;
  AcGeVector3d normal() const;  // group 210, Z by default

  // Parsing of single values; a failure marks the record bad.
  double realAt(std::size_t i) const;
  int integerAt(std::size_t i) const;
  std::string textAt(std::size_t i) const { return codec_->decode(at(i).value); }
  bool bad() const { return bad_; }

 private:
  const std::vector<DxfPair>* pairs_;
  std::size_t begin_, end_;
  const DxfTextCodec* codec_;
  mutable bool bad_ = false;
};

}  // namespace cadhost
