#pragma once
// The version number of a drawing from its stamp, and the release name shown for it.
// Pure functions; thread-safe.

#include <cstdint>
#include <string_view>

namespace dwg {

// Versions whose files carry a preview directory at offset 13 that this system reads.
inline constexpr std::int16_t kFirstDirectoryVersion = 1013;
inline constexpr std::int16_t kFirstPreviewVersion = 1014;
inline constexpr std::int16_t kNewestPreviewVersion = 1018;
// Later releases keep the same directory at offset 13 with their picture in it (a PNG from
// R2013 on); their pictures are read for thumbnails, while what the user is told about
// "Has preview" keeps to the versions above.
bool hasPictureDirectory(std::int16_t version);
// The release name shown in "too new" messages.
inline constexpr std::string_view kNewestRelease = "R2004";
// Files shorter than this are not drawings, whatever their first bytes.
inline constexpr std::uint64_t kMinDrawingBytes = 16;

// The version number of the first six bytes of a drawing: the number after "AC", as an
// integer ("AC1015" gives 1015) or, when the stamp holds a ".", as hundredths ("AC2.10"
// gives 210). 0 when the bytes do not start with "AC" or give no version a signed 16-bit
// number holds. Fewer than six bytes are read as they are.
std::int16_t versionFromStamp(std::string_view stamp);

// "R2000" for 1015, "R2018" for 1032, "Unknown" for a number the release table does not list.
std::string_view releaseName(std::int16_t version);

}  // namespace dwg
