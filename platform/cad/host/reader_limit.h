#pragma once
// The newest drawing release the host's reader accepts: R2018 (stamp number 1032) while the
// reading helper for other programs' drawings is installed, R14 (1014, the host's own
// release) without it. Starting the host with `--reader-limit RELEASE` caps it lower, so a
// host can behave as a plain R14 host even where the helper is present.
//
// Thread-safe.

#include <optional>
#include <string_view>

namespace cadhost {

inline constexpr int kOwnReleaseLimit = 1014;
inline constexpr int kHelperReleaseLimit = 1032;

// The stamp number of a release as the option names it: "14", "R14", "R14.0", "2018",
// "R2018" ... nullopt for a name this host does not know.
std::optional<int> releaseLimitFromName(std::string_view name);

// Caps the limit at `version` (0: no cap).
void setReaderLimitCap(int version);
int readerLimitCap();

// The newest stamp number the reader accepts now.
int readerLimit();

}  // namespace cadhost
