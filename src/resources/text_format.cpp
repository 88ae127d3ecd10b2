/*
 * Walks the pattern once, copying plain characters and replacing each placeholder with the next
 * value. `next` advances only when a value's kind fits, so a mismatched placeholder is dropped and
 * that value waits for the following placeholder.
 */
#include "resources/text_format.h"

#include <cstdio>
#include <vector>

namespace res {

std::string formatText(std::string_view pattern, std::initializer_list<FormatValue> values) {
  std::vector<FormatValue> args(values);
  std::size_t next = 0;
  std::string out;
  out.reserve(pattern.size() + 16);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // A '%' that ends the pattern has nothing after it to convert and is kept as written.
    if (c != '%' || i + 1 == pattern.size()) {
      out += c;
      continue;
    }
    // Flags and precision are read only in the one form the tables use: "%.Nf".
    std::size_t j = i + 1;
    int precision = 6;
    if (pattern[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    // Only one precision digit is read, so N runs from 0 to 9: "%.2f" with 3.14159 gives precision
    // 2, leaves j on 'f' and writes "3.14".
    if (pattern[j] == '.' && j + 2 < pattern.size() && pattern[j + 1] >= '0' && pattern[j + 1] <= '9') {
      precision = pattern[j + 1] - '0';
      j += 2;
    }
    if (pattern[j] == 'l' && j + 1 < pattern.size()) ++j;
    const char conv = pattern[j];
    auto take = [&](auto* want) -> bool {
      using T = std::remove_pointer_t<decltype(want)>;
      if (next < args.size() && std::holds_alternative<T>(args[next])) {
        *want = std::get<T>(args[next++]);
        return true;
      }
      return false;
    };
    if (conv == 's') {
      std::string_view s;
      if (take(&s)) out += s;
    } else if (conv == 'd' || conv == 'i' || conv == 'u') {
      long long v = 0;
      if (take(&v)) out += std::to_string(v);
    } else if (conv == 'f') {
      double v = 0;
      if (take(&v)) {
        char buf[512];
        std::snprintf(buf, sizeof buf, "%.*f", precision, v);
        out += buf;
      }
    } else {
      // An unknown conversion such as "%x" is copied whole, from the '%' to its letter, and takes
      // no value.
      out.append(pattern.substr(i, j - i + 1));
    }
    i = j;
  }
  return out;
}

}  // namespace res
