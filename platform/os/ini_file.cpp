#include "os/ini_file.h"

#include <cstdint>

#include "os/ascii_text.h"
#include "os/atomic_file.h"
#include "os/codepage.h"
#include "os/file_read.h"
#include "os/ini_lines.h"

namespace os {

namespace {

using detail::IniLine;

// Settings files are a few kilobytes; anything this large is not one, and reading it whole
// on every lookup would stall the window.
constexpr std::size_t kMaxIniBytes = 16u << 20;

constexpr std::size_t kNoLine = static_cast<std::size_t>(-1);

bool hasLineBreakOrNul(std::string_view s) {
  return s.find_first_of(std::string_view("\0\r\n", 3)) != std::string_view::npos;
}

// The code-page-936 form of a section or key name, trimmed as the platform trims them.
// nullopt for a name that could not be written and read back as itself: empty, holding a
// line break, "]" in a section name, "=" in a key, a key that would read as a comment or a
// header, or a character code page 936 lacks.
std::optional<std::string> encodeName(std::string_view utf8, bool isSection) {
  const std::string_view name = trimSpace(utf8);
  if (name.empty() || hasLineBreakOrNul(name)) return std::nullopt;
  if (isSection && name.find(']') != std::string_view::npos) return std::nullopt;
  if (!isSection && (name.find('=') != std::string_view::npos || name.front() == ';' ||
                     name.front() == '[')) {
    return std::nullopt;
  }
  auto encoded = encode(name, 936);
  if (!encoded.ok()) return std::nullopt;
  return std::move(encoded.text);
}

// Appends a line, first ending the previous one when it lacked a line end (the last line of
// a file written without a final newline).
void appendNewLine(std::string& out, std::string_view text, std::string_view eol) {
  if (!out.empty() && out.back() != '\n') out += eol;
  out += text;
  out += eol;
}

void appendExisting(std::string& out, const IniLine& line) {
  out += line.text;
  out += line.eol;
}

// Decimal, or hexadecimal after "0x", following an optional sign; wraps as the platform's
// 32-bit reader does, so "0xFFFFFFFF" reads as -1.
int parseProfileInt(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint32_t value = 0;
  if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    for (i += 2; i < text.size(); ++i) {
      const char c = text[i];
      std::uint32_t digit;
      if (c >= '0' && c <= '9') digit = static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') digit = static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') digit = static_cast<std::uint32_t>(c - 'A' + 10);
      else break;
      value = value * 16u + digit;
    }
  } else {
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
  }
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

// The changes, as pure functions of the file's bytes (empty for a missing file). A new file
// gets the line ends the original platform wrote, so it stays exchangeable: detectEol
// gives "\r\n" for text without line ends. Each answers the new bytes, or nullopt when the
// change is refused.

std::optional<std::string> valueIn(std::string_view bytes, std::string_view section, std::string_view key) {
  const auto sectionName = encodeName(section, true);
  const auto keyName = encodeName(key, false);
  if (!sectionName || !keyName) return std::nullopt;
  const auto lines = detail::splitIniLines(bytes);
  const auto span = detail::findSection(lines, *sectionName);
  if (!span) return std::nullopt;
  const auto line = detail::findKey(lines, *span, *keyName);
  if (!line) return std::nullopt;
  return fromCp936(detail::keyValue(lines[*line].text)->value);
}

int intIn(std::string_view bytes, std::string_view section, std::string_view key, int fallback) {
  const auto found = valueIn(bytes, section, key);
  // The platform's reader answers the fallback for an empty value too.
  if (!found || found->empty()) return fallback;
  return parseProfileInt(*found);
}

std::optional<std::string> withValue(std::string_view bytes, std::string_view section, std::string_view key,
                                     std::string_view value) {
  const auto sectionName = encodeName(section, true);
  const auto keyName = encodeName(key, false);
  // A line break in a value would plant lines of its own in the file.
  if (!sectionName || !keyName || hasLineBreakOrNul(value)) return std::nullopt;

  const auto lines = detail::splitIniLines(bytes);
  const std::string_view eol = detail::detectEol(bytes);
  const std::string encodedValue = toCp936(value);
  const auto span = detail::findSection(lines, *sectionName);
  const std::size_t keyLine = span ? detail::findKey(lines, *span, *keyName).value_or(kNoLine) : kNoLine;

  std::string out;
  out.reserve(bytes.size() + keyName->size() + encodedValue.size() + sectionName->size() + 8);
  if (keyLine != kNoLine) {
    // The key keeps the spelling it has in the file.
    const std::string_view existingKey = detail::keyValue(lines[keyLine].text)->key;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i != keyLine) {
        appendExisting(out, lines[i]);
        continue;
      }
      out += existingKey;
      out += '=';
      out += encodedValue;
      out += lines[i].eol;
    }
  } else if (span) {
    // After the section's last non-blank line, so the blank line that usually separates it
    // from the next section stays in place.
    std::size_t after = span->header;
    for (std::size_t i = span->header + 1; i < span->end; ++i) {
      if (!trimSpace(lines[i].text).empty()) after = i;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
      appendExisting(out, lines[i]);
      if (i == after) appendNewLine(out, *keyName + "=" + encodedValue, eol);
    }
  } else {
    for (const auto& line : lines) appendExisting(out, line);
    if (!lines.empty() && !trimSpace(lines.back().text).empty()) appendNewLine(out, {}, eol);
    appendNewLine(out, "[" + *sectionName + "]", eol);
    appendNewLine(out, *keyName + "=" + encodedValue, eol);
  }
  return out;
}

std::optional<std::string> withoutKey(std::string_view bytes, std::string_view section, std::string_view key) {
  const auto sectionName = encodeName(section, true);
  const auto keyName = encodeName(key, false);
  if (!sectionName || !keyName) return std::nullopt;
  const auto lines = detail::splitIniLines(bytes);
  const auto span = detail::findSection(lines, *sectionName);
  const std::size_t keyLine = span ? detail::findKey(lines, *span, *keyName).value_or(kNoLine) : kNoLine;
  if (keyLine == kNoLine) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i != keyLine) appendExisting(out, lines[i]);
  }
  return out;
}

std::optional<std::string> withEmptySection(std::string_view bytes, std::string_view section) {
  const auto sectionName = encodeName(section, true);
  if (!sectionName) return std::nullopt;
  const std::string header = "[" + *sectionName + "]";
  const std::string_view eol = detail::detectEol(bytes);
  const auto lines = detail::splitIniLines(bytes);

  std::string out;
  out.reserve(bytes.size() + header.size() + 2 * eol.size());
  std::size_t i = 0;
  // Lines before the section are written trimmed.
  for (; i < lines.size(); ++i) {
    const auto name = detail::sectionName(lines[i].text);
    if (name && detail::sameName(*name, *sectionName)) break;
    out += trimSpace(lines[i].text);
    out += eol;
  }
  out += header;
  out += eol;
  // The section's own lines are dropped up to the next header, which follows one empty line.
  for (++i; i < lines.size(); ++i) {
    if (!detail::sectionName(lines[i].text)) continue;
    out += eol;
    out += trimSpace(lines[i].text);
    out += eol;
    break;
  }
  // The rest is copied byte for byte.
  for (++i; i < lines.size(); ++i) appendExisting(out, lines[i]);
  return out;
}

std::vector<std::string> decodedLines(std::string_view bytes) {
  // Decoding the whole file at once gives the same lines as decoding each one: a lead byte
  // never takes a line feed as its second byte.
  const std::string text = fromCp936(bytes);
  std::vector<std::string> result;
  for (const auto& line : detail::splitIniLines(text)) result.emplace_back(line.text);
  return result;
}

}  // namespace

IniFile::IniFile(std::filesystem::path path) : path_(std::move(path)) {}

std::optional<std::string> IniFile::value(std::string_view section, std::string_view key) const {
  const FileContent file = readFileBounded(path_, kMaxIniBytes);
  if (file.status != FileReadStatus::Ok) return std::nullopt;
  return valueIn(file.bytes, section, key);
}

std::string IniFile::readString(std::string_view section, std::string_view key,
                                std::string_view fallback, std::size_t bufferSize) const {
  const auto found = value(section, key);
  const std::string_view text = found ? std::string_view(*found) : fallback;
  return cutToCp936Bytes(text, bufferSize == 0 ? 0 : bufferSize - 1);
}

int IniFile::readInt(std::string_view section, std::string_view key, int fallback) const {
  const FileContent file = readFileBounded(path_, kMaxIniBytes);
  if (file.status != FileReadStatus::Ok) return fallback;
  return intIn(file.bytes, section, key, fallback);
}

bool IniFile::write(std::string_view section, std::string_view key, std::string_view value) {
  Edit edit(*this);
  return edit.write(section, key, value) && edit.commit();
}

bool IniFile::remove(std::string_view section, std::string_view key) {
  Edit edit(*this);
  return edit.remove(section, key) && edit.commit();
}

bool IniFile::emptySection(std::string_view section) {
  Edit edit(*this);
  return edit.emptySection(section) && edit.commit();
}

std::vector<std::string> IniFile::lines() const {
  const FileContent file = readFileBounded(path_, kMaxIniBytes);
  if (file.status != FileReadStatus::Ok) return {};
  return decodedLines(file.bytes);
}

// --- Edit ----------------------------------------------------------------------------------

IniFile::Edit::Edit(const IniFile& ini) : path_(ini.path()) {
  // An empty path would put the lock file and the settings into the working directory.
  if (path_.empty()) return;
  lock_ = FileLock(FileLock::lockPathFor(path_));
  if (!lock_.locked()) return;
  // Read only once the lock is held, so no other writer's change can come between this
  // read and the replacement.
  FileContent file = readFileBounded(path_, kMaxIniBytes);
  if (file.status == FileReadStatus::Error) {
    lock_.release();
    return;
  }
  existed_ = file.status == FileReadStatus::Ok;
  mode_ = file.mode;
  owner_ = file.owner;
  group_ = file.group;
  original_ = std::move(file.bytes);
  bytes_ = original_;
  ok_ = true;
}

std::optional<std::string> IniFile::Edit::value(std::string_view section, std::string_view key) const {
  if (!ok_) return std::nullopt;
  return valueIn(bytes_, section, key);
}

int IniFile::Edit::readInt(std::string_view section, std::string_view key, int fallback) const {
  return ok_ ? intIn(bytes_, section, key, fallback) : fallback;
}

std::vector<std::string> IniFile::Edit::lines() const { return ok_ ? decodedLines(bytes_) : std::vector<std::string>{}; }

bool IniFile::Edit::write(std::string_view section, std::string_view key, std::string_view value) {
  if (!ok_) return false;
  auto changed = withValue(bytes_, section, key, value);
  if (!changed || changed->size() > kMaxIniBytes) return false;
  bytes_ = std::move(*changed);
  return true;
}

bool IniFile::Edit::remove(std::string_view section, std::string_view key) {
  if (!ok_) return false;
  auto changed = withoutKey(bytes_, section, key);
  if (!changed) return false;
  bytes_ = std::move(*changed);
  return true;
}

bool IniFile::Edit::emptySection(std::string_view section) {
  if (!ok_) return false;
  auto changed = withEmptySection(bytes_, section);
  if (!changed || changed->size() > kMaxIniBytes) return false;
  bytes_ = std::move(*changed);
  return true;
}

bool IniFile::Edit::commit() {
  if (!ok_) return false;
  ok_ = false;
  bool written = true;
  // Unchanged text is not rewritten; a missing file stays missing.
  if (bytes_ != original_) {
    std::optional<FileAttributes> attributes;
    if (existed_) attributes = FileAttributes{mode_, owner_, group_};
    written = replaceFileContent(path_, bytes_, attributes);
  }
  lock_.release();
  return written;
}

}  // namespace os
