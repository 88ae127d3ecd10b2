/*
 * Message boxes built from language-table strings: formatMessage fills in "%1", showText puts a
 * finished text under the product name and hands it to the process-wide prompter, and showMessage
 * and internalError both end in showText.
 */
#include "library/window_messages.h"

#include "resources/language.h"
#include "resources/string_ids.h"

namespace library {
namespace {
}  // namespace

std::string formatMessage(int id, std::string_view arg) {
  std::string text = res::loadString(id);
  // The search resumes after the inserted argument, so an argument that itself contains "%1" is
  // not replaced again; "a %1 b %1" with "x" gives "a x b x".
  for (size_t p = text.find("%1"); p != std::string::npos; p = text.find("%1", p + arg.size())) {
    text.replace(p, 2, arg);
  }
  return text;
}

os::Answer showText(int id, std::string text, os::Icon icon, os::Buttons buttons) {
  os::Message m;
  m.stringId = id;
  m.text = std::move(text);
  m.title = res::loadString(strid::kProductName);
  m.icon = icon;
  m.buttons = buttons;
  return os::prompter().message(m);
}

os::Answer showMessage(int id, os::Icon icon, os::Buttons buttons, std::string_view arg) {
  return showText(id, formatMessage(id, arg), icon, buttons);
}

void internalError(int line, std::string_view file) {
  const std::string head = res::loadString(strid::kInternalError);
  showText(strid::kInternalError, head + "\nLine: " + std::to_string(line) + ", File: " + std::string(file), os::Icon::Error);
}

}  // namespace library
