/*
 * Makes names for new folder items and checks typed names before a rename. uniqueName counts up
 * from the base until a candidate is free. checkNewName runs its checks in order and stops at the
 * first failure, and messageIdFor turns that failure into the id of the message to show.
 */
#include "library/folder_names.h"

#include "library/text_compare.h"
#include "os/codepage.h"

namespace library {

std::string uniqueName(std::string_view base, const std::function<bool(std::string_view)>& taken) {
  std::string name(base);
  // Bounded: a folder holding this many copies is not worth another name.
  for (int counter = 2; taken(name) && counter < 100000; ++counter) {
    name = std::string(base) + " (" + std::to_string(counter) + ")";
  }
  return name;
}

std::string uniqueName(std::string_view base, const std::vector<std::string>& siblings) {
  return uniqueName(base, [&](std::string_view candidate) {
    for (const auto& s : siblings)
      if (equalsIgnoreCase(s, candidate)) return true;
    return false;
  });
}

NameCheckResult checkNewName(std::string_view name, const std::vector<std::string>& siblings,
                             bool isShortcut) {
  NameCheckResult result;
  if (name.find_first_of(kForbiddenNameChars) != std::string_view::npos) {
    result.status = NameCheck::ForbiddenCharacter;
    return result;
  }
  // The forbidden-character test above sees the untrimmed text, but every later step uses the
  // trimmed name. "  A b  " becomes "A b", and text of blanks only becomes an empty name.
  const size_t b = name.find_first_not_of(' ');
  result.name = b == std::string_view::npos ? std::string() : std::string(name.substr(b, name.find_last_not_of(' ') - b + 1));
  if (result.name.empty()) {
    result.status = NameCheck::Empty;
    return result;
  }
  for (const auto& s : siblings) {
    if (equalsIgnoreCase(s, result.name)) {
      result.status = NameCheck::Duplicate;
      return result;
    }
  }
  if (isShortcut && os::cp936Length(result.name) > kMaxAliasBytes) result.status = NameCheck::AliasTooLong;
  return result;
}

int messageIdFor(NameCheck status) {
  switch (status) {
    case NameCheck::ForbiddenCharacter: return 61214;
    case NameCheck::Empty: return 61217;
    case NameCheck::Duplicate: return 61232;
    case NameCheck::AliasTooLong: return 61310;
    // Ok has no refusing message, so it falls through to 0.
    case NameCheck::Ok: break;
  }
  return 0;
}

}  // namespace library
