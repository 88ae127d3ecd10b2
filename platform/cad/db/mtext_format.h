#pragma once
// The plain text of multiline-text contents: its lines (split at "\P" and at line breaks)
// with the formatting codes removed: font, height, width, colour, tracking, obliquing and
// alignment changes ("\F...;", "\H...;" ...), underline and overline switches, braces that
// group formatting, and stacked fractions shown as "a/b". Escaped "\\", "\{" and "\}" stay
// as the characters, "\~" becomes a space. "%%" codes are left for the text drawer.

#include <string>
#include <vector>

namespace cadhost {

std::vector<std::string> mtextPlainLines(const std::string& contents);

}  // namespace cadhost
