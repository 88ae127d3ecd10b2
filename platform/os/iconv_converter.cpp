/*
 * Wraps one iconv descriptor. open() turns iconv_open's failure value into nullopt. The move
 * operations hand the descriptor over and mark the source empty, so only one object closes it.
 * convert() pushes input through a fixed buffer and appends the output to a string.
 */
#include "os/iconv_converter.h"

#include <array>
#include <cerrno>
#include <utility>

namespace os::detail {

namespace {
// iconv_open and iconv report failure as all bits set. The descriptor value also marks an object
// that was moved from.
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);
const std::size_t kIconvFailure = static_cast<std::size_t>(-1);
}  // namespace

std::optional<IconvConverter> IconvConverter::open(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == kNoDescriptor) return std::nullopt;
  return IconvConverter(cd);
}

IconvConverter::IconvConverter(IconvConverter&& other) noexcept
    : cd_(std::exchange(other.cd_, kNoDescriptor)) {}

IconvConverter& IconvConverter::operator=(IconvConverter&& other) noexcept {
  if (this != &other) {
    if (cd_ != kNoDescriptor) iconv_close(cd_);
    cd_ = std::exchange(other.cd_, kNoDescriptor);
  }
  return *this;
}

IconvConverter::~IconvConverter() {
  if (cd_ != kNoDescriptor) iconv_close(cd_);
}

// Calling iconv with null input and output returns the descriptor to its initial shift state.
void IconvConverter::reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

IconvConverter::Step IconvConverter::convert(std::string_view in, std::string& out) {
  // iconv's interface is not const-correct; it never writes through the input pointer.
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  std::array<char, 4096> buffer;
  Step step;
  // An empty input skips this loop and only flushes, reporting complete with consumed 0.
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    const std::size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
    // errno is saved at once, since the append below may change it.
    const int error = errno;
    out.append(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
    step.consumed = in.size() - inLeft;
    // E2BIG only means the 4096-byte buffer filled; its contents are kept and the loop continues.
    // Any other failure ends the call, with consumed at the fault because iconv leaves inPtr
    // there. EINVAL means the input ended inside a sequence.
    if (r == kIconvFailure && error != E2BIG) {
      step.truncated = error == EINVAL;
      reset();
      return step;
    }
  }
  // Stateful encodings (CP1258 holds a base letter back until it sees whether a
  // combining mark follows) emit their last character only when flushed.
  for (;;) {
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    const std::size_t r = iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
    const int error = errno;
    out.append(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
    // The flush repeats only while its output overflows the buffer.
    if (r != kIconvFailure || error != E2BIG) break;
  }
  step.complete = true;
  return step;
}

}  // namespace os::detail
