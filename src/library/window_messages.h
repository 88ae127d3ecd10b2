#pragma once
// Message boxes of the library window: a text of the language tables with "%1" (or a
// printf "%d") filled in, under the product name, through the process-wide prompter.
//
// Main thread only.

#include <string>
#include <string_view>

#include "os/prompter.h"

namespace library {

// The text of `id` with every "%1" replaced by `arg`.
std::string formatMessage(int id, std::string_view arg = {});

os::Answer showMessage(int id, os::Icon icon, os::Buttons buttons = os::Buttons::Ok, std::string_view arg = {});
// A message whose text is already made (printf-style placeholders filled by the caller).
os::Answer showText(int id, std::string text, os::Icon icon, os::Buttons buttons = os::Buttons::Ok);

// "应用程序内部错误。" and "%s\nLine: %d, File: %s" with the source line and file name; the
// command that met the inconsistency then does nothing more.
void internalError(int line, std::string_view file);

}  // namespace library
