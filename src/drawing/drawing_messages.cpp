/*
 * Builds the drawing readers' messages to the user and hands them to a prompter. Each public
 * method returns at once on a silent instance, before any string lookup. Otherwise it fills an
 * os::Message with a body, the product name as title, an icon and an OK button. show then uses the
 * given prompter or, when none was given, whichever process-wide prompter exists at that moment.
 */
#include "drawing/drawing_messages.h"

#include <cstring>

#include "resources/string_ids.h"
#include "resources/string_table.h"

namespace dwg {

namespace {

void replaceAll(std::string& text, std::string_view what, std::string_view with) {
  // Searching resumes past the inserted text, so a replacement that itself contains `what` is not
  // replaced again.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

}  // namespace

DrawingMessages DrawingMessages::silent() {
  DrawingMessages m;
  m.silent_ = true;
  return m;
}

std::string DrawingMessages::text(int id) const {
  // A caller's lookup takes precedence over the built-in table for every id.
  if (lookup_) return lookup_(id);
  return res::StringTable::builtIn().text(id);
}

void DrawingMessages::show(const os::Message& m) const {
  if (silent_) return;
  (prompter_ != nullptr ? *prompter_ : os::prompter()).message(m);
}

void DrawingMessages::unknownDrawing(std::string_view newestRelease) const {
  if (silent_) return;
  std::string body = text(strid::kUnknownDrawing);
  replaceAll(body, "%1", newestRelease);
  show({strid::kUnknownDrawing, body, text(strid::kProductName), os::Icon::Information, os::Buttons::Ok});
}

void DrawingMessages::fileError(std::string_view path, int error) const {
  if (silent_) return;
  // The platform's own wording: the file and the system's reason.
  std::string body = "读取“" + std::string(path) + "”时发生错误";
  if (error != 0) body += ": " + std::string(std::strerror(error));
  body += "。";
  show({0, body, text(strid::kProductName), os::Icon::Error, os::Buttons::Ok});
}

void DrawingMessages::outOfMemory() const {
  if (silent_) return;
  show({0, "内存不足。", text(strid::kProductName), os::Icon::Error, os::Buttons::Ok});
}

void DrawingMessages::plain(std::string_view body) const {
  if (silent_) return;
  show({0, std::string(body), text(strid::kProductName), os::Icon::None, os::Buttons::Ok});
}

}  // namespace dwg
