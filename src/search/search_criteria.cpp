/*
 * Turns raw dialog text into search inputs. It splits the content box into words, parses the
 * location list into existing folders, and tells from a page's mask whether content words take
 * part.
 */
#include "search/search_criteria.h"

#include <system_error>

#include "os/ascii_text.h"

namespace search {

bool contentRequired(Page page, std::uint32_t mask) {
  // On page 0 any summary-field bit counts. On page 1 only the object bits that need content
  // count, so a mask holding just kObjXrefs searches by name only.
  if (page == Page::Properties) return (mask & kAllFields) != 0;
  return (mask & kObjectsNeedingContent) != 0;
}

bool SearchCriteria::byContent() const { return contentRequired(page, activeMask()); }

std::vector<std::string> splitContentWords(std::string_view text, bool caseSensitive) {
  const std::string source = caseSensitive ? std::string(text) : os::lowerAscii(text);
  std::vector<std::string> words;
  std::size_t start = 0;
  // The "<=" lets the element after the last separator be read too. "a,;b" gives "a" and "b", with
  // the empty middle element dropped.
  while (start <= source.size()) {
    std::size_t end = source.find_first_of(",;", start);
    if (end == std::string::npos) end = source.size();
    const std::string_view word = os::trimBlanks(std::string_view(source).substr(start, end - start));
    if (!word.empty()) words.emplace_back(word);
    start = end + 1;
  }
  return words;
}

std::optional<std::vector<std::filesystem::path>> parseLocations(std::string_view text) {
  std::vector<std::filesystem::path> folders;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view element = os::trimBlanks(text.substr(start, end - start));
    start = end + 1;
    // A trailing ";" leaves nothing after it; any other empty element names no folder.
    if (element.empty() && start > text.size() && !folders.empty()) break;
    std::error_code ec;
    if (element.empty() || !std::filesystem::is_directory(std::filesystem::path(element), ec)) return std::nullopt;
    folders.emplace_back(element);
  }
  if (folders.empty()) return std::nullopt;
  return folders;
}

}  // namespace search
