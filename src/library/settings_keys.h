#pragma once
// The sections, keys and defaults of "Vello.ini" that the settings store itself reads.
//
// One block per section. The names and defaults are the file's layout: other installations
// read the same file, so none of them may change. Sections that belong to other parts of the
// system ("Find", "Bitmap Parameters") are named where they are used.

#include <cstdint>
#include <string_view>

namespace library::settings {

// An integer key and the value it reads as when missing.
struct IntKey {
  std::string_view name;
  int fallback;
};

// Section "General".
inline constexpr std::string_view kGeneral = "General";
namespace general {
inline constexpr IntKey kOptions{"Options", 0x1116};               // "0x%.8lx"
inline constexpr std::string_view kLastPath = "LastPath";          // text
inline constexpr std::size_t kLastPathBuffer = 260;
inline constexpr std::string_view kLastItems = "LastItems";        // text, names each + "|"
inline constexpr std::size_t kLastItemsBuffer = 2600;
inline constexpr std::string_view kFrameSize = "FrameSize";        // "%ld,%ld,%ld,%ld"
inline constexpr std::string_view kRatio = "Ratio";                // "%.3f", zeros stripped
inline constexpr double kRatioDefault = 0.4;
inline constexpr IntKey kMaximize{"Maximize", 0};                  // "%d", style bit
inline constexpr IntKey kListStyle{"ListStyle", 0};                // "0x%.8lx"
inline constexpr IntKey kLangId{"LangId", -1};                     // "0x%.4x"
inline constexpr IntKey kEditShellFolder{"EditShellFolder", 0};    // "%d", > 0 is on
inline constexpr IntKey kFileFilter{"FileFilter", 1};              // "%d"
inline constexpr IntKey kMaximumOfHistoryList{"MaximumOfHistoryList", 20};
inline constexpr IntKey kReturnAfterInserting{"ReturnAfterInserting", 0};
inline constexpr IntKey kNamePolicyOnInsertingBlock{"NamePolicyOnInsertingBlock", 0};
inline constexpr IntKey kFileFilterOfPacking{"FileFilterOfPacking", 0};
inline constexpr IntKey kLastOptPage{"LastOptPage", 0};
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
// Height in the high 16 bits, width in the low 16 bits: 180 wide, 150 high.
inline constexpr IntKey kSize{"Size", 0x009600B4};                 // "0x%.8lx"
inline constexpr IntKey kBkColor{"BkColor", 0};                    // "0x%.8lx", 0x00BBGGRR
}  // namespace image

// Section "Insert Settings"; the record and its rules are in insert_settings.h.
inline constexpr std::string_view kInsertSettings = "Insert Settings";
namespace insert {
inline constexpr IntKey kBySize{"By Size", 0};
inline constexpr IntKey kUseDimscale{"UseDimscale", 0};
inline constexpr IntKey kUniformScale{"Uniform Scale", 1};
inline constexpr std::string_view kScaleX = "ScaleX";
inline constexpr std::string_view kScaleY = "ScaleY";
inline constexpr std::string_view kScaleZ = "ScaleZ";
inline constexpr std::string_view kScaleDefault = "1";
inline constexpr IntKey kProportional{"Proportional", 1};
inline constexpr std::string_view kLength = "Length";
inline constexpr std::string_view kWidth = "Width";
inline constexpr std::string_view kHeight = "Height";
inline constexpr std::string_view kSizeDefault = "0";
inline constexpr IntKey kExplode{"Explode", 0};
inline constexpr std::string_view kRotation = "Rotation";
inline constexpr std::string_view kRotationDefault = "0";
inline constexpr IntKey kUseName{"UseName", 0};
inline constexpr std::string_view kBaseName = "BaseName";
inline constexpr std::size_t kBaseNameBuffer = 133;
inline constexpr IntKey kAttReq{"AttReq", 0};
inline constexpr IntKey kTimes{"Times", 1};
inline constexpr IntKey kPreset{"Preset", 0};                      // "%d" of the low byte
}  // namespace insert

// Section "BlockBar": the docking bar that lists the blocks of a drawing.
inline constexpr std::string_view kBlockBar = "BlockBar";
namespace blockbar {
inline constexpr IntKey kPreviewScale{"Preview Scale", 2};         // 1, 2 or 4
inline constexpr IntKey kShowAnony{"ShowAnony", 0};
inline constexpr IntKey kThumbnails{"Thumbnails", 0};              // 0 previews, 1 details
inline constexpr IntKey kKeys[] = {kPreviewScale, kShowAnony, kThumbnails};
}  // namespace blockbar

// Sections of the frame's docking layout: this prefix, then the layout's own section name.
inline constexpr std::string_view kBarStatePrefix = "BlockBar-";

// Section "ShortCut": pairs Alias%d / Path%d from 0 without gaps.
inline constexpr std::string_view kShortCut = "ShortCut";

}  // namespace library::settings
