#pragma once
// The host's wild-card patterns, as selection filters use them: "*" any run, "?" one
// character, "#" a digit, "@" a letter, "." anything else, "[...]" one of a set ("[~...]"
// none of it, "a-z" ranges), "`" takes the next character literally, "," separates
// alternatives, and a leading "~" matches what the rest does not. Case never matters;
// characters are bytes.

#include <string_view>

namespace cadhost {

bool wildcardMatch(std::string_view text, std::string_view pattern);

}  // namespace cadhost
