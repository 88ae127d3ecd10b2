#pragma once
// The bytes of the two table files that the module carries built in: Simplified Chinese
// (ResChs.str) and English (ResEnu.str).
//
// The definitions are generated at build time from the table files (see CMakeLists.txt), so
// the built-in tables and the files beside the module never drift apart. Immutable;
// thread-safe.

#include <cstddef>

namespace res::detail {

extern const unsigned char kBuiltInChinese[];
extern const std::size_t kBuiltInChineseSize;
extern const unsigned char kBuiltInEnglish[];
extern const std::size_t kBuiltInEnglishSize;

}  // namespace res::detail
