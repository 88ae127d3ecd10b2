#pragma once
// Symbol names compare without regard to ASCII case (other characters compare exactly).

#include <string>
#include <string_view>

#include "os/ascii_text.h"

namespace cadhost {

using os::upperAscii;

inline bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

}  // namespace cadhost
