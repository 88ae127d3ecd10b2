#pragma once
// Message boxes of the package commands, through the prompter the command was given, titled
// with the product name. Main thread only.

#include <string>
#include <string_view>

#include "os/prompter.h"

namespace pkg {

// `text` with every "%1" replaced by `value`.
std::string replaceArg(std::string_view text, std::string_view value);
// `format` with its "%d" replaced by `count`.
std::string formatCount(std::string_view format, int count);

os::Answer showMessage(os::Prompter& prompter, int stringId, const std::string& text, os::Icon icon,
                       os::Buttons buttons = os::Buttons::Ok);
// "应用程序内部错误。", error icon.
void showInternalError(os::Prompter& prompter);
// "应用程序内部错误。" followed by the line and source name, as internal inconsistencies are
// reported.
void showInternalErrorAt(os::Prompter& prompter, int line, const char* sourceName);

}  // namespace pkg
