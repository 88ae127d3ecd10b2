#include "library/window_state.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "library/settings_keys.h"
#include "os/ascii_text.h"

namespace library::settings {

namespace {

std::optional<int> parseField(std::string_view field) {
  field = os::trimBlanks(field);
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  int value = 0;
  const char* end = field.data() + field.size();
  const auto result = std::from_chars(field.data(), end, value);
  if (field.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::string formatFrameSize(const FrameRect& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.right) + "," +
         std::to_string(rect.top) + "," + std::to_string(rect.bottom);
}

FrameRect parseFrameSize(std::string_view text) {
  if (std::count(text.begin(), text.end(), ',') != 3) return {};
  int fields[4];
  for (int& field : fields) {
    const std::size_t comma = text.find(',');
    const auto value = parseField(text.substr(0, comma));
    // A half-readable rectangle would place the frame somewhere nobody chose.
    if (!value) return {};
    field = *value;
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
  }
  return FrameRect{fields[0], fields[1], fields[2], fields[3]};
}

double validRatio(double stored) {
  // Converting a double beyond the float range is undefined, so such values are refused
  // before the single-precision comparison; none of them is a usable share anyway.
  if (!std::isfinite(stored) || std::fabs(stored) > std::numeric_limits<float>::max()) {
    return general::kRatioDefault;
  }
  const float ratio = static_cast<float>(stored);
  if (std::fabs(ratio) < 0.001f || ratio > 0.9f) return general::kRatioDefault;
  return stored;
}

}  // namespace library::settings
