#pragma once
// SummaryScanner: finds the "DWGPROPS COOKIE" record of a drawing by scanning its bytes
// and decodes the record into 18 text slots and three doubles.
//
// The file is read in 32 KB windows that overlap by 1 KB, so a cookie that straddles two
// windows is still found and the whole file is never loaded. Every occurrence starts
// afresh, so the last record of the file wins. Texts are converted from the record's code
// page to UTF-8. A scanner serves one thread; the skip table it shares is built once,
// thread-safely.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dwg {

class ByteSource;

class SummaryScanner {
 public:
  static constexpr std::size_t kWindow = 32768;
  static constexpr std::size_t kOverlap = 1024;
  static constexpr std::string_view kCookie = "DWGPROPS COOKIE";
  // The working buffer of one text value, terminator included; longer values are cut.
  static constexpr std::size_t kTextBuffer = 5000;
  static constexpr std::uint64_t kDefaultStart = 2048;

  // Slots 0 to 9 hold groups 300 to 309, then groups 2, 3, 4, 6, 7, 8, 9 and 1.
  static constexpr std::size_t kSlots = 18;
  enum Slot : std::size_t {
    kCustom0 = 0, kTitle = 10, kSubject = 11, kAuthor = 12, kComments = 13,
    kKeywords = 14, kLastSavedBy = 15, kRevision = 16, kHyperlinkBase = 17,
  };

  SummaryScanner();

  // Scans the file; true when at least one text slot was filled.
  bool read(const std::filesystem::path& path);
  // Scans any byte source (a drawing in memory).
  bool read(ByteSource& source);
  void release();

  const std::optional<std::string>& slot(std::size_t index) const { return slots_.at(index); }
  double real(std::size_t index) const { return reals_.at(index); }
  bool anyText() const;

  // The offset the scan starts at: through locator record 5 of an "AC1015" file, else 2048.
  static std::uint64_t startOffset(ByteSource& source);
  // The Boyer–Moore–Horspool search of the cookie: its index in `window`, or npos.
  static std::size_t findCookie(std::string_view window);
  // Decodes the groups after a cookie at the start of `record`; answers the bytes used,
  // cookie included.
  std::size_t decode(std::string_view record);
  // The code page of an index of the record's table (0: none).
  static int codePageOfIndex(std::uint8_t index);

 private:
  std::array<std::optional<std::string>, kSlots> slots_;
  std::array<double, 3> reals_{};
};

}  // namespace dwg
