#include "library/display_path.h"

#include "library/text_compare.h"

namespace library {

PathHead splitFirst(std::string_view path) {
  const size_t sep = path.find(kDisplaySeparator);
  if (sep == std::string_view::npos) return {path, {}};
  return {path.substr(0, sep), path.substr(sep + 1)};
}

std::string joinDisplayPath(const std::vector<std::string>& components) {
  std::string out;
  for (const auto& c : components) {
    if (!out.empty()) out += kDisplaySeparator;
    out += c;
  }
  return out;
}

std::string_view lastComponent(std::string_view path) {
  const size_t sep = path.rfind(kDisplaySeparator);
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

std::string_view locateKey(std::string_view text) {
  const size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return text;
  // Two bytes: drive letters are ASCII; a colon at the very start keeps only itself.
  const size_t start = colon >= 1 ? colon - 1 : 0;
  return text.substr(start, colon - start + 1);
}

bool componentMatches(std::string_view component, std::string_view itemText) {
  // Only a component with a colon is reduced; an item text is reduced only then.
  if (component.find(':') != std::string_view::npos) {
    return equalsIgnoreCase(locateKey(component), locateKey(itemText));
  }
  return equalsIgnoreCase(component, itemText);
}

std::string appendName(std::string_view folder, std::string_view name, char separator) {
  std::string out(folder);
  if (!out.empty() && out.back() != '\\' && out.back() != '/') out += separator;
  out += name;
  return out;
}

}  // namespace library
