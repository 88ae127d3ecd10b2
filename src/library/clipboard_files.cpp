/*
 * Moves lists of files to and from the clipboard as MIME formats. clipboardFormatsFor writes the
 * same paths at once as a URI list, a GNOME copied-files list, a KDE cut marker, plain text and
 * Windows-named formats wrapped by ownFormat. filesFromClipboard reads them back through a
 * caller's getter, trying the formats that say cut or copy first. fileUri and pathOfFileUri
 * percent-encode and decode local paths, and the UTF-16LE helpers serve the wide file-name format.
 */
#include "library/clipboard_files.h"

#include <cstdint>

#include "os/ascii_text.h"
#include "os/codepage.h"

namespace library {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUriList = "text/uri-list";
constexpr std::string_view kGnomeFiles = "x-special/gnome-copied-files";
constexpr std::string_view kKdeCut = "application/x-kde-cutselection";
constexpr std::string_view kText = "text/plain";
// Written as four little-endian bytes under "Preferred DropEffect"; the reader compares only the
// first byte with kEffectMove.
constexpr std::uint32_t kEffectMove = 2, kEffectCopy = 5;

// Bytes fileUri copies as they are; every other byte, each byte of a multi-byte UTF-8 character
// included, becomes %XX, while '/' keeps the separators readable.
bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~' || c == '/';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits on '\n' and drops one trailing '\r' per line, so CRLF lists work; a final newline adds no
// empty line: "a\r\nb\n" gives "a" and "b", while "a\n\nb" keeps the empty middle line.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

// The files named by URI lines; '#' lines are comments (RFC 2483).
std::vector<fs::path> uriPaths(std::string_view text) {
  std::vector<fs::path> out;
  for (std::string_view line : lines(text)) {
    line = os::trimBlanks(line);
    if (line.empty() || line.front() == '#') continue;
    if (auto p = pathOfFileUri(line)) out.push_back(std::move(*p));
  }
  return out;
}

std::string utf16le(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // Decodes one UTF-8 sequence by its lead byte; a byte that starts no complete sequence becomes
    // U+FFFD and advances by one.
    std::uint32_t cp = 0xFFFD;
    std::size_t n = 1;
    if (c < 0x80) cp = c;
    else if ((c >> 5) == 6 && i + 1 < utf8.size()) cp = ((c & 0x1Fu) << 6) | (utf8[i + 1] & 0x3F), n = 2;
    else if ((c >> 4) == 14 && i + 2 < utf8.size())
      cp = ((c & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3F), n = 3;
    else if ((c >> 3) == 30 && i + 3 < utf8.size())
      cp = ((c & 0x07u) << 18) | ((utf8[i + 1] & 0x3Fu) << 12) | ((utf8[i + 2] & 0x3Fu) << 6) | (utf8[i + 3] & 0x3F), n = 4;
    i += n;
    auto unit = [&](std::uint32_t u) {
      out += static_cast<char>(u & 0xFF);
      out += static_cast<char>(u >> 8);
    };
    // Above the BMP a code point becomes a surrogate pair: U+1F600 minus 0x10000 is 0xF600, giving
    // the high unit 0xD83D and the low unit 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      unit(0xD800 + (cp >> 10));
      unit(0xDC00 + (cp & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out;
}

std::string fromUtf16le(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    std::uint32_t cp = static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    // A zero unit ends the text, since the wide file name carries a terminator.
    if (cp == 0) break;
    // A high surrogate joins the next unit only when that unit is a low surrogate; the pair then
    // consumes four bytes.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < bytes.size()) {
      const std::uint32_t low = static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

}  // namespace

std::string ownFormat(std::string_view name) {
  return "application/x-qt-windows-mime;value=\"" + std::string(name) + "\"";
}

std::string fileUri(const fs::path& path) {
  static const char* digits = "0123456789ABCDEF";
  std::string uri = "file://";
  const fs::path absolute = fs::absolute(path).lexically_normal();
  for (unsigned char c : absolute.native()) {
    if (unreserved(c)) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += digits[c >> 4];
      uri += digits[c & 15];
    }
  }
  return uri;
}

std::optional<fs::path> pathOfFileUri(std::string_view uri) {
  if (!uri.starts_with("file:")) return std::nullopt;
  uri.remove_prefix(5);
  // file:///path, or file://localhost/path; another host is not a local file.
  if (uri.starts_with("//")) {
    uri.remove_prefix(2);
    const auto slash = uri.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = uri.substr(0, slash);
    if (!host.empty() && host != "localhost") return std::nullopt;
    uri.remove_prefix(slash);
  }
  if (!uri.starts_with("/")) return std::nullopt;
  std::string path;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    // An escape needs two hex digits, so "%zz" or a cut-off '%' stays as text; an escaped NUL
    // rejects the whole URI.
    if (uri[i] == '%' && i + 2 < uri.size() && hexValue(uri[i + 1]) >= 0 && hexValue(uri[i + 2]) >= 0) {
      const char byte = static_cast<char>(hexValue(uri[i + 1]) * 16 + hexValue(uri[i + 2]));
      if (byte == '\0') return std::nullopt;
      path += byte;
      i += 2;
    } else {
      path += uri[i];
    }
  }
  return fs::path(path);
}

ClipboardFormats clipboardFormatsFor(const std::vector<fs::path>& paths, bool cut) {
  ClipboardFormats formats;
  if (paths.empty()) return formats;
  // The GNOME list starts with "cut" or "copy" on its own line, then one URI per line; the URI
  // list ends each line with CRLF.
  std::string uris, gnome = cut ? "cut" : "copy";
  for (const fs::path& p : paths) {
    const std::string uri = fileUri(p);
    uris += uri + "\r\n";
    gnome += "\n" + uri;
  }
  // Plain text and both file-name formats hold only the last path, as a plain absolute path.
  const std::string last = fs::absolute(paths.back()).lexically_normal().string();
  const std::uint32_t effect = cut ? kEffectMove : kEffectCopy;
  std::string effectBytes;
  for (int i = 0; i < 4; ++i) effectBytes += static_cast<char>((effect >> (8 * i)) & 0xFF);

  formats.emplace_back(kUriList, uris);
  formats.emplace_back(kGnomeFiles, gnome);
  if (cut) formats.emplace_back(kKdeCut, "1");
  formats.emplace_back(kText, last);
  formats.emplace_back(ownFormat("Preferred DropEffect"), effectBytes);
  // One NUL ends the code-page name; two NUL bytes, one UTF-16 unit, end the wide name.
  formats.emplace_back(ownFormat("FileName"), os::toCp936(last) + std::string(1, '\0'));
  formats.emplace_back(ownFormat("FileNameW"), utf16le(last) + std::string(2, '\0'));
  return formats;
}

std::optional<ClipboardFiles> filesFromClipboard(
    const std::function<std::optional<std::string>(const std::string& mime)>& get) {
  ClipboardFiles files;
  // Preferred because it carries cut or copy itself; a list without a valid first line or without
  // a local file falls through to the URI list.
  if (const auto gnome = get(std::string(kGnomeFiles))) {
    const auto all = lines(*gnome);
    if (!all.empty() && (all.front() == "cut" || all.front() == "copy")) {
      files.cut = all.front() == "cut";
      files.paths = uriPaths(gnome->substr(std::min(gnome->size(), gnome->find('\n') + 1)));
      if (!files.paths.empty()) return files;
    }
  }
  if (const auto uris = get(std::string(kUriList))) {
    files.paths = uriPaths(*uris);
    if (!files.paths.empty()) {
      const auto kde = get(std::string(kKdeCut));
      const auto effect = get(ownFormat("Preferred DropEffect"));
      // With a plain URI list, cut comes from the KDE marker "1" or a drop effect whose first byte
      // is kEffectMove; otherwise it is a copy.
      files.cut = (kde && os::trimBlanks(*kde) == "1") ||
                  (effect && effect->size() >= 4 && static_cast<unsigned char>((*effect)[0]) == kEffectMove);
      return files;
    }
  }
  // The wide name gives one file, always as a copy, and only when it is an absolute path.
  if (const auto wide = get(ownFormat("FileNameW"))) {
    const std::string path = fromUtf16le(*wide);
    if (!path.empty() && path.front() == '/') return ClipboardFiles{{fs::path(path)}, false};
  }
  if (const auto text = get(std::string(kText))) {
    // Plain text may mix file URIs and absolute paths line by line; other lines are ignored.
    for (std::string_view line : lines(*text)) {
      line = os::trimBlanks(line);
      if (line.starts_with("file:")) {
        if (auto p = pathOfFileUri(line)) files.paths.push_back(std::move(*p));
      } else if (line.starts_with("/")) {
        files.paths.emplace_back(std::string(line));
      }
    }
    if (!files.paths.empty()) return files;
  }
  return std::nullopt;
}

}  // namespace library
