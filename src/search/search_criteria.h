#pragma once
// SearchCriteria: what one search looks for, as read from the search dialog or the command
// line: the file-name pattern, the content words, the location folders, the options and the
// active criteria page with the two pages' masks. Plus the rules on them: splitting the
// content into words, parsing the location list, and whether a page needs content words.
// Plain values and pure functions; thread-safe.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace search {

// Page 0, "图纸属性": the summary fields searched (settings key Option).
enum FieldBit : std::uint32_t {
  kFieldTitle = 0x1,
  kFieldSubject = 0x2,
  kFieldAuthor = 0x4,
  kFieldKeywords = 0x8,
  kFieldComments = 0x10,
  kFieldHyperlink = 0x20,
  kFieldCustom = 0x40,
  kFieldLastSavedBy = 0x80,
  kFieldRevision = 0x100,
};
inline constexpr std::uint32_t kAllFields = 0x1FF;

// Page 1, "对象和表": the objects and tables searched (settings key Option2).
enum ObjectBit : std::uint32_t {
  kObjText = 0x100,
  kObjMText = 0x200,
  kObjDimension = 0x400,
  kObjAttDef = 0x800,
  kObjAttribute = 0x1000,
  kObjInsideBlocks = 0x2000,
  kObjBlockRecords = 0x10000,
  kObjDimStyles = 0x20000,
  kObjGroups = 0x40000,
  kObjTextStyles = 0x80000,
  kObjLayers = 0x100000,
  kObjLayouts = 0x200000,  // always disabled: searches nothing
  kObjLinetypes = 0x400000,
  kObjUcs = 0x800000,
  kObjViews = 0x1000000,
  kObjRegApps = 0x2000000,
  kObjXrefs = 0x4000000,
  kObjOthers = 0x8000000,
};
// Every box of page 1 a user can check (the layout box is disabled).
inline constexpr std::uint32_t kAllObjects = 0x0FDF3F00;
// The boxes of page 1 that need content words (all but layouts and external references).
inline constexpr std::uint32_t kObjectsNeedingContent = kAllObjects & ~(kObjXrefs | kObjLayouts);

enum class Page { Properties = 0, Objects = 1 };

struct SearchCriteria {
  std::string namePattern = "*.dwg";  // "" means "*"
  std::vector<std::string> words;     // already split (and lowered unless caseSensitive)
  std::vector<std::filesystem::path> locations;
  bool caseSensitive = false;
  bool wholeWords = false;
  bool recursive = true;
  bool explorePackages = false;
  bool skipPassword = true;
  Page page = Page::Properties;
  std::uint32_t fieldMask = 0;   // page 0
  std::uint32_t objectMask = 0;  // page 1
  bool extraInfo = false;        // page 1 "检索另外信息": linetype descriptions, font files
  // The password tried first on encrypted package entries (the command line's --password).
  std::string password;

  // The mask of the active page.
  std::uint32_t activeMask() const { return page == Page::Properties ? fieldMask : objectMask; }
  // Whether the active page searches by content (else the search goes by name only).
  bool byContent() const;
  // The name pattern with "" as "*".
  std::string effectivePattern() const { return namePattern.empty() ? "*" : namePattern; }
};

// Whether `mask` on `page` has a box that needs content words.
bool contentRequired(Page page, std::uint32_t mask);

// The words of the content box: split at "," and ";", each trimmed of blanks, empty ones
// dropped; lowered (ASCII) first unless `caseSensitive`.
std::vector<std::string> splitContentWords(std::string_view text, bool caseSensitive);

// The folders of a ";"-separated location list, in order; nullopt when the list is empty or
// any element is not an existing folder (the list is refused as a whole).
std::optional<std::vector<std::filesystem::path>> parseLocations(std::string_view text);

}  // namespace search
