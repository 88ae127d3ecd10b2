#pragma once
// The bytes of the Simplified Chinese table file that the module carries built in.
//
// The definitions are generated at build time from ResChs.str (see CMakeLists.txt), so the
// built-in table and the file beside the module never drift apart. Immutable; thread-safe.

#include <cstddef>

namespace res::detail {

extern const unsigned char kBuiltInTable[];
extern const std::size_t kBuiltInTableSize;

}  // namespace res::detail
