#pragma once
// Files on the system clipboard, in the forms the desktop's file managers and editors use,
// so that drawings copied in the library window paste in a file manager and the other way.
//
// Written for a cut or a copy of `paths`:
//   "text/uri-list"                   file:// URIs, one a line, CR LF ended (RFC 2483)
//   "x-special/gnome-copied-files"    "copy" or "cut", then the URIs, one a line
//   "application/x-kde-cutselection"  "1" after a cut (absent after a copy)
//   "text/plain"                      the last path, as typed
// and, for programs that look for the library window's own formats, under the names a Qt
// program on the original platform gives them:
//   "Preferred DropEffect"  32-bit little-endian 2 after a cut, 5 after a copy
//   "FileName"              the last path in code page 936, NUL ended
//   "FileNameW"             the last path in UTF-16LE, ended by a 16-bit NUL
//
// Read back: the files of "x-special/gnome-copied-files", else of "text/uri-list" (a cut when
// "application/x-kde-cutselection" says 1 or the drop effect says 2), else "FileNameW", else
// absolute paths or file:// URIs of "text/plain". Only local files count.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace library {

// The MIME name of one of the library window's own formats ("Preferred DropEffect", ...).
std::string ownFormat(std::string_view name);

using ClipboardFormats = std::vector<std::pair<std::string, std::string>>;  // MIME type, bytes

ClipboardFormats clipboardFormatsFor(const std::vector<std::filesystem::path>& paths, bool cut);

struct ClipboardFiles {
  std::vector<std::filesystem::path> paths;
  bool cut = false;
};

// `get` gives the bytes of a MIME type, or nothing when the clipboard does not hold it.
std::optional<ClipboardFiles> filesFromClipboard(
    const std::function<std::optional<std::string>(const std::string& mime)>& get);

// A file:// URI of an absolute path (each byte outside the unreserved set and "/" escaped),
// and back; nothing for what is not a local file URI.
std::string fileUri(const std::filesystem::path& path);
std::optional<std::filesystem::path> pathOfFileUri(std::string_view uri);

}  // namespace library
