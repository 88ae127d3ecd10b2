#pragma once
// The sections, keys, defaults and valid ranges of "Vello.ini" that the settings store
// itself reads.
//
// One table per section: each key with its type (the struct it is declared with and the
// format noted beside it), its default and the values it may hold. The names and defaults
// are the file's layout: other installations read the same file, so none of them may
// change. A stored value outside its key's range was not written by the system (a hand
// edit, a damaged file) and reads as the default, so nothing downstream ever sizes a
// buffer or a loop by it. Sections that belong to other parts of the system ("Find",
// "Bitmap Parameters") are named where they are used.

#include <cstdint>
#include <limits>
#include <string_view>

#include "os/ascii_text.h"

namespace library::settings {

// The values an integer key may hold.
struct IntRange {
  int min = std::numeric_limits<int>::min();
  int max = std::numeric_limits<int>::max();
  // Only powers of two within [min, max] (the 1:1, 1:2, 1:4 preview scales).
  bool powersOfTwo = false;

  constexpr bool contains(int value) const {
    if (value < min || value > max) return false;
    return !powersOfTwo || (value > 0 && (value & (value - 1)) == 0);
  }
};

// Every value has a meaning: bit sets keep every bit, and flags are on when non-zero (or,
// where noted, greater than 0).
inline constexpr IntRange kAnyValue{};

// An integer key ("%d" unless noted), its default, and its range.
struct IntKey {
  std::string_view name;
  int fallback;
  IntRange range = kAnyValue;

  // The stored value, or the default when it lies outside the range.
  constexpr int bounded(int stored) const { return range.contains(stored) ? stored : fallback; }
};

// A real key, stored as formatReal() text; its default and its closed range. Text that is
// not a number reads as 0, which then has to lie in the range like any other value.
struct RealKey {
  std::string_view name;
  double fallback;
  double min;
  double max;

  constexpr double bounded(double stored) const {
    return stored >= min && stored <= max ? stored : fallback;
  }
};

// A key holding two sides packed into 32 bits: height in the high 16, width in the low 16.
// Both sides must lie in [minSide, maxSide], else the whole value reads as the default.
struct PackedSizeKey {
  std::string_view name;
  std::uint32_t fallback;
  int minSide;
  int maxSide;

  constexpr bool contains(std::uint32_t packed) const {
    const int width = static_cast<int>(packed & 0xFFFFu);
    const int height = static_cast<int>(packed >> 16);
    return width >= minSide && width <= maxSide && height >= minSide && height <= maxSide;
  }
  constexpr std::uint32_t bounded(std::uint32_t stored) const {
    return contains(stored) ? stored : fallback;
  }
};

// Section "General".
inline constexpr std::string_view kGeneral = "General";
namespace general {
inline constexpr IntKey kOptions{"Options", 0x1116};               // "0x%.8lx", bits
inline constexpr std::string_view kLastPath = "LastPath";          // text
inline constexpr std::size_t kLastPathBuffer = 260;
inline constexpr std::string_view kLastItems = "LastItems";        // text, names each + "|"
inline constexpr std::size_t kLastItemsBuffer = 2600;
inline constexpr std::string_view kFrameSize = "FrameSize";        // "%ld,%ld,%ld,%ld"
inline constexpr std::string_view kRatio = "Ratio";                // "%.3f", zeros stripped
inline constexpr double kRatioDefault = 0.4;
inline constexpr IntKey kMaximize{"Maximize", 0};                  // style bit, non-zero is on
inline constexpr IntKey kListStyle{"ListStyle", 0};                // "0x%.8lx", bits
// "0x%.4x"; -1 follows the user's language, anything else is a language id.
inline constexpr IntKey kLangId{"LangId", -1, {-1, 0xFFFF}};
inline constexpr IntKey kEditShellFolder{"EditShellFolder", 0};    // flag, > 0 is on
inline constexpr IntKey kFileFilter{"FileFilter", 1, {0, 1}};      // 0 all files, 1 drawings
// The option sheet takes 1 to 99 entries.
inline constexpr IntKey kMaximumOfHistoryList{"MaximumOfHistoryList", 20, {1, 99}};
inline constexpr IntKey kReturnAfterInserting{"ReturnAfterInserting", 0};  // flag
// 0 ask, 1 rename automatically, 2 overwrite.
inline constexpr IntKey kNamePolicyOnInsertingBlock{"NamePolicyOnInsertingBlock", 0, {0, 2}};
// The packing filters 0, 1 and 2.
inline constexpr IntKey kFileFilterOfPacking{"FileFilterOfPacking", 0, {0, 2}};
// The page of the option sheet shown last; it has far fewer than 16 pages.
inline constexpr IntKey kLastOptPage{"LastOptPage", 0, {0, 15}};

// The integer keys of the section.
inline constexpr IntKey kIntKeys[] = {
    kOptions, kMaximize, kListStyle, kLangId, kEditShellFolder, kFileFilter,
    kMaximumOfHistoryList, kReturnAfterInserting, kNamePolicyOnInsertingBlock,
    kFileFilterOfPacking, kLastOptPage,
};
}  // namespace general

// Bits of General/Options. No other bit has a meaning, but every bit is kept.
namespace option {
inline constexpr std::uint32_t kShowHidden = 0x1;
inline constexpr std::uint32_t kMyComputerRoot = 0x2;
inline constexpr std::uint32_t kNetworkRoot = 0x4;
inline constexpr std::uint32_t kLibraryServers = 0x8;
inline constexpr std::uint32_t kMyDocumentsRoot = 0x10;
inline constexpr std::uint32_t kBrowsePackages = 0x20;
inline constexpr std::uint32_t kSlideThumbnails = 0x100;
inline constexpr std::uint32_t kModalWindow = 0x1000;
inline constexpr std::uint32_t kExplodeReactor = 0x2000;
}  // namespace option

// The window style bit stored as General/Maximize for a maximised frame.
inline constexpr int kMaximizedStyle = 0x01000000;

// Section "Image": the item list's thumbnails.
inline constexpr std::string_view kImage = "Image";
namespace image {
// The sides a thumbnail may have: those the thumbnail maker accepts (kMaxThumbnailSide of
// preview/thumbnail.h, which the command-line tool's --size also keeps to).
inline constexpr int kMinThumbnailSide = 1;
inline constexpr int kMaxThumbnailSide = 4096;
// "0x%.8lx"; 180 wide, 150 high.
inline constexpr PackedSizeKey kSize{"Size", 0x009600B4, kMinThumbnailSide, kMaxThumbnailSide};
// "0x%.8lx", 0x00BBGGRR.
inline constexpr IntKey kBkColor{"BkColor", 0, {0, 0x00FFFFFF}};
}  // namespace image

// Section "Insert Settings"; the record and its rules are in insert_settings.h.
inline constexpr std::string_view kInsertSettings = "Insert Settings";
namespace insert {
// Scales and sizes are in drawing units; a reference scaled beyond these bounds is lost to
// rounding or overflows the host's extents.
inline constexpr double kMinScale = 1e-6;
inline constexpr double kMaxScale = 1e6;
inline constexpr double kMaxSize = 1e9;

inline constexpr IntKey kBySize{"By Size", 0, {0, 1}};
inline constexpr IntKey kUseDimscale{"UseDimscale", 0};            // flag
inline constexpr IntKey kUniformScale{"Uniform Scale", 1};         // flag
inline constexpr RealKey kScaleX{"ScaleX", 1.0, kMinScale, kMaxScale};
inline constexpr RealKey kScaleY{"ScaleY", 1.0, kMinScale, kMaxScale};
inline constexpr RealKey kScaleZ{"ScaleZ", 1.0, kMinScale, kMaxScale};
inline constexpr IntKey kProportional{"Proportional", 1};          // flag
// 0 means no size given.
inline constexpr RealKey kLength{"Length", 0.0, 0.0, kMaxSize};
inline constexpr RealKey kWidth{"Width", 0.0, 0.0, kMaxSize};
inline constexpr RealKey kHeight{"Height", 0.0, 0.0, kMaxSize};
inline constexpr IntKey kExplode{"Explode", 0};                    // flag
// Degrees.
inline constexpr RealKey kRotation{"Rotation", 0.0, -360.0, 360.0};
inline constexpr IntKey kUseName{"UseName", 0};                    // flag
inline constexpr std::string_view kBaseName = "BaseName";          // text
inline constexpr std::size_t kBaseNameBuffer = 133;
inline constexpr IntKey kAttReq{"AttReq", 0};                      // flag
// Insertions per command; the dialog stores 1 or 10, and only "more than 1" matters.
inline constexpr IntKey kTimes{"Times", 1, {1, 32767}};
inline constexpr IntKey kPreset{"Preset", 0, {0, 0xFF}};           // "%d" of the low byte

inline constexpr IntKey kIntKeys[] = {kBySize, kUseDimscale, kUniformScale, kProportional,
                                      kExplode, kUseName, kAttReq, kTimes, kPreset};
inline constexpr RealKey kRealKeys[] = {kScaleX, kScaleY, kScaleZ, kLength, kWidth, kHeight, kRotation};
}  // namespace insert

// Section "BlockBar": the docking bar that lists the blocks of a drawing.
inline constexpr std::string_view kBlockBar = "BlockBar";
namespace blockbar {
inline constexpr IntKey kPreviewScale{"Preview Scale", 2, {1, 4, true}};  // 1, 2 or 4
inline constexpr IntKey kShowAnony{"ShowAnony", 0};                // flag
inline constexpr IntKey kThumbnails{"Thumbnails", 0, {0, 1}};      // 0 previews, 1 details
inline constexpr IntKey kKeys[] = {kPreviewScale, kShowAnony, kThumbnails};
}  // namespace blockbar

// Sections of the frame's docking layout: this prefix, then the layout's own section name.
inline constexpr std::string_view kBarStatePrefix = "BlockBar-";

// Section "ShortCut": pairs Alias%d / Path%d from 0 without gaps.
inline constexpr std::string_view kShortCut = "ShortCut";

// Every default lies in its key's range, so a value read as its default is valid too.
template <typename Key, std::size_t N>
constexpr bool defaultsInRange(const Key (&keys)[N]) {
  for (const Key& key : keys) {
    if (key.bounded(key.fallback) != key.fallback) return false;
  }
  return true;
}
static_assert(defaultsInRange(general::kIntKeys));
static_assert(defaultsInRange(insert::kIntKeys));
static_assert(defaultsInRange(insert::kRealKeys));
static_assert(defaultsInRange(blockbar::kKeys));
static_assert(image::kSize.contains(image::kSize.fallback) && image::kBkColor.range.contains(image::kBkColor.fallback));

// The key of `name` in a section's table (names compare as the file compares them, without
// regard to ASCII case), or nullptr.
template <typename Key, std::size_t N>
constexpr const Key* findKey(const Key (&keys)[N], std::string_view name) {
  for (const Key& key : keys) {
    if (key.name.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) same = os::lowerAscii(key.name[i]) == os::lowerAscii(name[i]);
    if (same) return &key;
  }
  return nullptr;
}

}  // namespace library::settings
