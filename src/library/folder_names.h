#pragma once
// Names of new and renamed folders and shortcut directories: unique names for new items,
// and the checks a new name passes before anything is renamed.
//
// Pure functions on UTF-8 text; thread-safe.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace library {

// Characters no folder name may hold.
inline constexpr std::string_view kForbiddenNameChars = "\\/:*?\"<>|";
// A shortcut directory's alias takes at most this many code-page-936 bytes.
inline constexpr std::size_t kMaxAliasBytes = 20;

// `base`, or "base (2)", "base (3)" ... : the first that `taken` refuses. Each candidate is
// tested against every sibling again from the first.
std::string uniqueName(std::string_view base, const std::function<bool(std::string_view)>& taken);

// The same over a list of sibling texts, case ignored.
std::string uniqueName(std::string_view base, const std::vector<std::string>& siblings);

enum class NameCheck {
  Ok,
  ForbiddenCharacter,  // message 61214, "%1" = the word for folder
  Empty,               // message 61217
  Duplicate,           // message 61232, "%1" = the name
  AliasTooLong,        // message 61310, "%d" = 20
};

struct NameCheckResult {
  NameCheck status = NameCheck::Ok;
  std::string name;  // the name trimmed of blanks
};

// Checks a new name in this order: forbidden characters, empty after trimming blanks, a
// sibling with the same text (case ignored; `siblings` excludes the item itself), and for a
// shortcut directory (`isShortcut`) the 20-byte limit of an alias.
NameCheckResult checkNewName(std::string_view name, const std::vector<std::string>& siblings,
                             bool isShortcut);

// The string id of the message that refuses a name.
int messageIdFor(NameCheck status);

}  // namespace library
