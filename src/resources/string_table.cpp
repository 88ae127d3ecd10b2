#include "resources/string_table.h"

#include "os/ascii_text.h"
#include "os/file_read.h"
#include "resources/builtin_table.h"

namespace res {

namespace {

constexpr std::string_view kHeader = "DRAWVAULT STRING TABLE 1";
constexpr std::string_view kLangIdPrefix = "LANGID 0x";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::uint16_t kChineseSimplified = 0x0804;
constexpr std::uint16_t kEnglish = 0x0409;
constexpr int kMaxId = 65535;
// The two shipped tables are a few kilobytes; anything near this bound is not one of them.
constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

// Splits the text into lines at '\n'; a '\r' before it (a file edited on Windows) is not
// part of the line, but other trailing blanks are, since texts may end in blanks.
class LineReader {
 public:
  explicit LineReader(std::string_view text) : rest_(text) {}

  bool next(std::string_view& line) {
    if (done_) return false;
    const std::size_t end = rest_.find('\n');
    if (end == std::string_view::npos) {
      line = rest_;
      done_ = true;
    } else {
      line = rest_.substr(0, end);
      rest_.remove_prefix(end + 1);
    }
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return true;
  }

 private:
  std::string_view rest_;
  bool done_ = false;
};

bool isComment(std::string_view line) { return line.empty() || line.front() == '#'; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "LANGID 0x" followed by one to four hexadecimal digits.
std::optional<std::uint16_t> parseLangId(std::string_view line) {
  line = os::trimTrailingBlanks(line);
  if (!line.starts_with(kLangIdPrefix)) return std::nullopt;
  const std::string_view digits = line.substr(kLangIdPrefix.size());
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  unsigned value = 0;
  for (char c : digits) {
    const int d = hexDigit(c);
    if (d < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(d);
  }
  return static_cast<std::uint16_t>(value);
}

// One to five decimal digits naming an id from 1 to 65535.
std::optional<int> parseId(std::string_view digits) {
  if (digits.empty() || digits.size() > 5) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kMaxId) return std::nullopt;
  return value;
}

// Texts end up in widgets, message boxes and C-string interfaces of the host: a NUL or a
// broken UTF-8 sequence would be cut or mangled there, so such a line is not a text.
bool isCleanUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0) return false;
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t length = 0;
    char32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + length > s.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (overlong || surrogate || cp > 0x10FFFF) return false;
    i += length;
  }
  return true;
}

// A backslash before anything but n, t or a backslash stays as written, so a stray one in a
// translated text costs one character, not the whole text.
std::string unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\' || i + 1 == s.size()) {
      out += s[i];
      continue;
    }
    switch (s[i + 1]) {
      case 'n':
        out += '\n';
        ++i;
        break;
      case 't':
        out += '\t';
        ++i;
        break;
      case '\\':
        out += '\\';
        ++i;
        break;
      default:
        out += '\\';
        break;
    }
  }
  return out;
}

}  // namespace

std::optional<StringTable> StringTable::parse(std::string_view text) {
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  LineReader lines(text);
  std::string_view line;
  if (!lines.next(line) || os::trimTrailingBlanks(line) != kHeader) return std::nullopt;

  // Without its language a table cannot be matched to the language it is loaded for.
  std::optional<std::uint16_t> langId;
  while (!langId && lines.next(line)) {
    if (isComment(line)) continue;
    langId = parseLangId(line);
    if (!langId) return std::nullopt;
  }
  if (!langId) return std::nullopt;

  StringTable table;
  table.langId_ = *langId;
  while (lines.next(line)) {
    if (isComment(line)) continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) continue;
    const auto id = parseId(line.substr(0, tab));
    const std::string_view raw = line.substr(tab + 1);
    if (!id || !isCleanUtf8(raw)) continue;
    table.texts_.try_emplace(*id, unescape(raw));
  }
  return table;
}

std::optional<StringTable> StringTable::loadFile(const std::filesystem::path& path) {
  const os::FileContent file = os::readFileBounded(path, kMaxFileBytes);
  if (file.status == os::FileReadStatus::Ok) {
    if (auto table = parse(file.bytes)) return table;
  }
  if (const StringTable* shipped = builtInNamed(path.filename().string())) return *shipped;
  return std::nullopt;
}

namespace {

StringTable parseBuiltIn(const unsigned char* bytes, std::size_t size, std::uint16_t langId) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  if (auto parsed = StringTable::parse(text)) return std::move(*parsed);
  // The build embeds tables that the tests parse, so this is only a guard.
  auto empty = StringTable::parse("DRAWVAULT STRING TABLE 1\nLANGID 0x" +
                                  std::string(langId == kEnglish ? "0409" : "0804") + "\n");
  return std::move(*empty);
}

}  // namespace

const StringTable& StringTable::builtIn() {
  static const StringTable table =
      parseBuiltIn(detail::kBuiltInChinese, detail::kBuiltInChineseSize, kChineseSimplified);
  return table;
}

const StringTable& StringTable::builtIn(std::uint16_t langId) {
  if ((langId & 0xFFu) != (kEnglish & 0xFFu)) return builtIn();
  static const StringTable table = parseBuiltIn(detail::kBuiltInEnglish, detail::kBuiltInEnglishSize, kEnglish);
  return table;
}

const StringTable* StringTable::builtInNamed(std::string_view fileName) {
  if (fileName == "ResChs.str") return &builtIn(kChineseSimplified);
  if (fileName == "ResEnu.str") return &builtIn(kEnglish);
  return nullptr;
}

std::optional<std::string_view> StringTable::find(int id) const {
  const auto it = texts_.find(id);
  if (it == texts_.end()) return std::nullopt;
  return std::string_view(it->second);
}

std::string StringTable::text(int id) const {
  const auto found = find(id);
  return found ? std::string(*found) : std::string();
}

}  // namespace res
