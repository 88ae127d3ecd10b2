#pragma once
// BlockHeaderRecord: the system's own record kept in a drawing's header-data preview entry.
//
// On disk it is 80 bytes of code page 936: five fields separated by single zero bytes
// (block name, two numbers, an integer, free text), the rest zero. Only the block name is
// interpreted; the other fields are carried along as bytes. The numbers held in memory
// start at zero and are used only when a caller rebuilds with them. A plain value.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dwg {

class BlockHeaderRecord {
 public:
  static constexpr std::size_t kSize = 80;

  struct Numbers {
    double first = 0.0;
    double second = 0.0;
    std::int32_t integer = 0;
  };

  // The raw record: `bytes` cut or padded with zero bytes to kSize.
  void setRaw(std::string_view bytes);
  const std::string& raw() const { return raw_; }

  // Field 1 as raw code-page-936 bytes, and as UTF-8.
  std::string blockNameBytes() const;
  std::string blockName() const;
  // Field `index` (0 to 4) as raw bytes; empty past the fields present.
  std::string field(int index) const;

  const Numbers& numbers() const { return numbers_; }
  void setNumbers(const Numbers& numbers) { numbers_ = numbers; }

  // Replaces field 1 (UTF-8 name), fields 2 to 4 (from `numbers`) and field 5 (UTF-8 text)
  // where given and keeps the others. False, with the record unchanged, when the five
  // joined fields would not fit in kSize bytes.
  bool rebuild(const std::optional<std::string>& name, const std::optional<Numbers>& numbers,
               const std::optional<std::string>& text);
  // A new block name, every other field kept as stored.
  bool rename(std::string_view name);

  // A number as the record writes it: "%f" without trailing zeros and point ("1.5", "0").
  static std::string formatNumber(double value);

 private:
  std::string raw_ = std::string(kSize, '\0');
  Numbers numbers_;
};

}  // namespace dwg
