#pragma once
// Fills the printf-style placeholders of a language-table text with the caller's values.
//
// Table texts come from files beside the module, so they are never used as a printf format:
// a damaged or foreign table could ask for arguments that were not passed. Here each
// placeholder takes the next value only when its kind fits ("%s" a text, "%d"/"%i"/"%u"/"%ld"
// an integer, "%f"/"%lf" a real with printf's six decimals, "%.Nf" with N decimals), "%%" is a
// percent sign, and anything else is copied as it stands. A placeholder without a value of
// its kind left is dropped. Pure function; thread-safe.

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace res {

using FormatValue = std::variant<long long, double, std::string_view>;

std::string formatText(std::string_view pattern, std::initializer_list<FormatValue> values);

}  // namespace res
