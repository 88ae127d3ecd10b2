/*
 * Formats and shows the package commands' messages: replaceArg and formatCount fill texts, and
 * each show function builds an os::Message titled with the product name and passes it to the
 * prompter.
 */
#include "packages/package_messages.h"

#include <cstdio>

#include "packages/package_texts.h"
#include "resources/language.h"
#include "resources/string_ids.h"

namespace pkg {

std::string replaceArg(std::string_view text, std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only "%1" is replaced; other placeholders such as "%2" are copied as they are.
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '1') {
      out += value;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string formatCount(std::string_view format, int count) {
  const auto at = format.find("%d");
  // Only the first "%d" is replaced: "%d files" with 3 gives "3 files". A format without "%d" is
  // returned unchanged.
  if (at == std::string_view::npos) return std::string(format);
  return std::string(format.substr(0, at)) + std::to_string(count) + std::string(format.substr(at + 2));
}

os::Answer showMessage(os::Prompter& prompter, int stringId, const std::string& text, os::Icon icon,
                       os::Buttons buttons) {
  os::Message m;
  m.stringId = stringId;
  m.text = text;
  m.title = res::loadString(strid::kProductName);
  m.icon = icon;
  m.buttons = buttons;
  return prompter.message(m);
}

void showInternalError(os::Prompter& prompter) {
  showMessage(prompter, strid::kInternalError, res::loadString(strid::kInternalError), os::Icon::Error);
}

void showInternalErrorAt(os::Prompter& prompter, int line, const char* sourceName) {
  const std::string head = res::loadString(strid::kInternalError);
  char buffer[1024];
  // snprintf cuts short any text longer than the 1024-byte buffer.
  std::snprintf(buffer, sizeof buffer, pkgtext::kErrorLine, head.c_str(), line, sourceName);
  showMessage(prompter, strid::kInternalError, buffer, os::Icon::Error);
}

}  // namespace pkg
