#pragma once
// One iconv conversion descriptor, owned for the life of the object (internal to os/).
//
// Not thread-safe: a descriptor carries shift state, so each thread or call opens its own.

#include <iconv.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace os::detail {

class IconvConverter {
 public:
  // nullopt when iconv cannot convert between the two encodings on this machine.
  static std::optional<IconvConverter> open(const char* to, const char* from);

  IconvConverter(IconvConverter&& other) noexcept;
  IconvConverter& operator=(IconvConverter&& other) noexcept;
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;
  ~IconvConverter();

  struct Step {
    std::size_t consumed = 0;  // input bytes converted; on a fault, the offset of the fault
    bool complete = false;     // true when the whole input converted
    bool truncated = false;    // on a fault: the input ends inside a sequence
  };

  // Converts `in`, appending to `out`, until the end or the first fault. At the end the
  // descriptor's pending state is flushed; after a fault it is reset, so a caller may skip
  // the faulty bytes and call again with the rest.
  Step convert(std::string_view in, std::string& out);

 private:
  explicit IconvConverter(iconv_t cd) : cd_(cd) {}
  void reset();

  iconv_t cd_;
};

}  // namespace os::detail
