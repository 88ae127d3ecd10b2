/*
 * Holds a registry tree in memory and reads and writes it as REGEDIT4 text. keys_ maps each key
 * path, lowered, to its stored spelling and its values in insertion order. Because the map is
 * ordered, a key comes before its descendants and those descendants sit together, which subKeys
 * and toText rely on. Writes go through createKey, which makes every ancestor. parse applies text
 * to a copy and keeps it only when every line is accepted; load parses a bounded read of the file
 * and moves a damaged file aside, and save refuses to overwrite a damaged file it could not move.
 */
#include "os/registry_store.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

#include "os/atomic_file.h"
#include "os/file_read.h"

namespace os {

namespace {

constexpr std::string_view kHeader = "REGEDIT4";

// Folds only ASCII letters and keeps the length, so offsets in a lowered path match its stored
// spelling; subKeys depends on this.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool sameName(std::string_view a, std::string_view b) { return lower(a) == lower(b); }

// Splits a key path into its parts; empty when a part is empty or the path is.
std::vector<std::string> keyParts(std::string_view key) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = key.find('\\', start);
    std::string_view part = key.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty()) return {};
    parts.emplace_back(part);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

std::string quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    // Backslash and quote gain a backslash; CR and LF become \r and \n, which unquote turns back.
    if (c == '\\' || c == '"') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '\r') {
      out += "\\r";
      continue;
    }
    out += c;
  }
  return out + '"';
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Reads a quoted text at the start of `s` (which begins with '"'); advances `s` past it.
std::optional<std::string> unquote(std::string_view& s) {
  std::string out;
  std::size_t i = 1;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return out;
    }
    if (c == '\\') {
      if (++i >= s.size()) return std::nullopt;
      switch (s[i]) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '0': out += '\0'; break;
        default: out += s[i]; break;
      }
      continue;
    }
    out += c;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> parseDword(std::string_view s) {
  // At most eight hex digits, so the sum cannot overflow: "ffffffff" gives 4294967295, while "" or
  // nine digits fail.
  if (s.empty() || s.size() > 8) return std::nullopt;
  std::uint32_t n = 0;
  for (char c : s) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    n = n * 16 + static_cast<std::uint32_t>(d);
  }
  return n;
}

// "hex:..." or "hex(N):..." with hexadecimal bytes separated by commas.
bool isRawValue(std::string_view s) {
  std::string l = lower(s);
  std::size_t colon = l.find(':');
  if (colon == std::string::npos) return false;
  std::string_view type(l.data(), colon);
  if (type != "hex") {
    // hex(N) needs at least one digit between the parentheses, hence the minimum length of six, as
    // in "hex(7)"; case does not matter because l is lowered.
    if (type.size() < 6 || type.substr(0, 4) != "hex(" || type.back() != ')') return false;
    for (char c : type.substr(4, type.size() - 5))
      if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  for (char c : std::string_view(l).substr(colon + 1))
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ',' && c != ' ' && c != '\t') return false;
  return true;
}

}  // namespace

bool RegistryStore::hasKey(std::string_view key) const {
  auto parts = keyParts(key);
  return !parts.empty() && keys_.count(lower(key));
}

bool RegistryStore::createKey(std::string_view key, bool* ok) {
  auto parts = keyParts(key);
  if (ok) *ok = !parts.empty();
  if (parts.empty()) return false;
  // The answer is whether the full key existed before. ok tells a malformed path apart: ok is
  // false and nothing is created.
  const bool existed = keys_.count(lower(key)) != 0;
  std::string path;
  for (const std::string& part : parts) {
    if (!path.empty()) path += '\\';
    // A part keeps the case it was first written with.
    auto it = keys_.find(lower(path + part));
    // An ancestor that exists keeps its stored spelling: with HKEY_A\Sub present, hkey_a\sub\New
    // creates HKEY_A\Sub\New.
    path = it != keys_.end() ? it->second.name : path + part;
    if (it == keys_.end()) keys_.emplace(lower(path), Key{path, {}});
  }
  return existed;
}

void RegistryStore::deleteKey(std::string_view key) {
  const std::string k = lower(key);
  std::erase_if(keys_, [&](const auto& entry) {
    // The byte after the prefix must be a backslash, so deleting HKEY_A\Sub removes HKEY_A\Sub\X
    // but not HKEY_A\SubX.
    return entry.first == k || (entry.first.size() > k.size() && entry.first.starts_with(k) && entry.first[k.size()] == '\\');
  });
}

std::vector<std::string> RegistryStore::subKeys(std::string_view key) const {
  std::vector<std::string> names;
  const std::string prefix = lower(key) + '\\';
  // Descendants share the lowered prefix, so they lie together from lower_bound on. Only those
  // without a further backslash are direct children, returned in stored spelling: HKEY_A\B\C is
  // skipped for HKEY_A but gives C for HKEY_A\B.
  for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first.starts_with(prefix); ++it) {
    if (it->first.find('\\', prefix.size()) == std::string::npos) names.push_back(it->second.name.substr(prefix.size()));
  }
  return names;
}

std::optional<RegistryValue> RegistryStore::value(std::string_view key, std::string_view name) const {
  auto it = keys_.find(lower(key));
  if (it == keys_.end()) return std::nullopt;
  // Value names compare case-insensitively; the empty name is the key's default value, written as
  // @.
  for (const auto& [n, v] : it->second.values)
    if (sameName(n, name)) return v;
  return std::nullopt;
}

std::optional<std::string> RegistryStore::text(std::string_view key, std::string_view name) const {
  auto v = value(key, name);
  // A value of another kind reads as missing here, as a text value does in number.
  if (auto* s = v ? std::get_if<std::string>(&*v) : nullptr) return *s;
  return std::nullopt;
}

std::optional<std::uint32_t> RegistryStore::number(std::string_view key, std::string_view name) const {
  auto v = value(key, name);
  if (auto* n = v ? std::get_if<std::uint32_t>(&*v) : nullptr) return *n;
  return std::nullopt;
}

void RegistryStore::setValue(std::string_view key, std::string_view name, RegistryValue v) {
  bool ok = false;
  createKey(key, &ok);
  // A malformed key path drops the write without a trace.
  if (!ok) return;
  auto& values = keys_[lower(key)].values;
  for (auto& [n, old] : values) {
    // An existing value is replaced in place and keeps its position and first spelling, so a key
    // never holds two values of the same name.
    if (sameName(n, name)) {
      old = std::move(v);
      return;
    }
  }
  values.emplace_back(std::string(name), std::move(v));
}

void RegistryStore::deleteValue(std::string_view key, std::string_view name) {
  auto it = keys_.find(lower(key));
  if (it == keys_.end()) return;
  std::erase_if(it->second.values, [&](const auto& entry) { return sameName(entry.first, name); });
}

const std::vector<std::pair<std::string, RegistryValue>>* RegistryStore::values(std::string_view key) const {
  auto it = keys_.find(lower(key));
  // The pointer stays valid until the key is removed or the store is cleared or reassigned, as
  // load and parse do.
  return it == keys_.end() ? nullptr : &it->second.values;
}

std::string RegistryStore::toText() const {
  // Keys come out in lowered path order, so a parent comes before its children; every line ends in
  // LF only.
  std::string out = std::string(kHeader) + "\n";
  for (const auto& [lowered, key] : keys_) {
    out += "\n[" + key.name + "]\n";
    for (const auto& [name, v] : key.values) {
      out += name.empty() ? std::string("@") : quote(name);
      out += '=';
      if (auto* s = std::get_if<std::string>(&v)) {
        out += quote(*s);
      } else if (auto* n = std::get_if<std::uint32_t>(&v)) {
        char buf[16];
        // Eight lowercase hex digits, which parseDword reads back: 26 gives dword:0000001a.
        std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<unsigned>(*n));
        out += buf;
      } else {
        out += std::get<RegistryRawValue>(v).text;
      }
      out += '\n';
    }
  }
  return out;
}

std::optional<RegistryParseError> RegistryStore::parse(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Works on a copy, so an error leaves the store untouched; the text is applied over the existing
  // content, not in place of it.
  RegistryStore result = *this;
  std::string current;  // the key values go to; empty before the first
  bool header = false;
  int lineNo = 0;
  std::size_t pos = 0;
  auto nextLine = [&](std::string_view& line) {
    if (pos >= text.size()) return false;
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    line = text.substr(pos, end - pos);
    // After a last line without LF, pos steps one past the end and the check above ends the loop.
    // lineNo counts from 1 and names the line of any error.
    pos = end + 1;
    ++lineNo;
    return true;
  };
  auto fail = [&](std::string message) { return RegistryParseError{lineNo, std::move(message)}; };
  std::string_view raw;
  while (nextLine(raw)) {
    std::string_view line = trimmed(raw);
    if (line.empty()) continue;
    if (!header) {
      // The header must be the first line that is not blank; comments are accepted only after it.
      if (line != kHeader) return fail("not a REGEDIT4 file");
      header = true;
      continue;
    }
    if (line.front() == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return fail("unterminated key name");
      std::string_view name = line.substr(1, line.size() - 2);
      // [-Name] deletes the key with all its descendants. Values after it are rejected until the
      // next key line, because current is cleared.
      const bool remove = name.starts_with('-');
      if (remove) name.remove_prefix(1);
      // Key names must have no empty part and must start with HKEY_ in any case.
      if (keyParts(name).empty() || !lower(name).starts_with("hkey_")) return fail("invalid key name");
      if (remove) {
        result.deleteKey(name);
        current.clear();
      } else {
        result.createKey(name);
        current = name;
      }
      continue;
    }
    if (line.front() != '"' && line.front() != '@') return fail("unexpected text");
    if (current.empty()) return fail("value outside a key");
    std::string name;
    std::string_view rest = line;
    if (line.front() == '@') {
      rest.remove_prefix(1);
    } else {
      auto n = unquote(rest);
      if (!n) return fail("unterminated value name");
      name = std::move(*n);
    }
    rest = trimmed(rest);
    if (!rest.starts_with('=')) return fail("missing '='");
    rest = trimmed(rest.substr(1));
    if (rest == "-") {
      result.deleteValue(current, name);
    } else if (rest.starts_with('"')) {
      auto s = unquote(rest);
      if (!s) return fail("unterminated text");
      if (!trimmed(rest).empty()) return fail("text after the value");
      result.setValue(current, name, std::move(*s));
    } else if (lower(rest).starts_with("dword:")) {
      // rest is already trimmed, so dword:0000001a gives 26, but any text after the digits, even a
      // comment, makes the value invalid.
      auto n = parseDword(rest.substr(6));
      if (!n) return fail("invalid dword");
      result.setValue(current, name, *n);
    } else {
      // Binary and other kinds may continue on the next lines after a trailing "\".
      std::string joined(rest);
      while (!joined.empty() && joined.back() == '\\') {
        joined.pop_back();
        std::string_view more;
        if (!nextLine(more)) return fail("unterminated value");
        joined += trimmed(more);
      }
      if (!isRawValue(joined)) return fail("unknown value type");
      result.setValue(current, name, RegistryRawValue{joined});
    }
  }
  // Empty or blank-only text is rejected and reported at the last line read.
  if (!header) return RegistryParseError{lineNo, "not a REGEDIT4 file"};
  *this = std::move(result);
  return std::nullopt;
}

RegistryLoadResult RegistryStore::load(const std::filesystem::path& file) {
  // The store starts empty and any earlier protected path is forgotten, so a missing file loads as
  // an empty store.
  keys_.clear();
  protected_.clear();
  RegistryLoadResult result;
  FileContent content = readFileBounded(file, kMaxFileBytes);
  if (content.status == FileReadStatus::Missing) return result;
  if (content.status != FileReadStatus::Ok) {
    result.status = RegistryLoadStatus::Error;
    result.message = file.string() + ": cannot be read";
    return result;
  }
  auto error = parse(content.bytes);
  if (!error) return result;
  keys_.clear();
  result.status = RegistryLoadStatus::Damaged;
  result.message = file.string() + ":" + std::to_string(error->line) + ": " + error->message;
  // Kept aside under a name no earlier damaged file has.
  std::filesystem::path aside = file;
  aside += ".damaged";
  std::error_code ec;
  // Tries .damaged, then .damaged-2 and onward up to .damaged-999.
  for (int n = 2; std::filesystem::exists(aside, ec) && n < 1000; ++n) {
    aside = file;
    aside += ".damaged-" + std::to_string(n);
  }
  std::filesystem::rename(file, aside, ec);
  // When the move fails, the file is marked protected so that save will not write over it, and
  // keptAside stays unset.
  if (!ec) result.keptAside = aside;
  else protected_ = file;
  return result;
}

bool RegistryStore::save(const std::filesystem::path& file) const {
  // A damaged file that could not be moved aside is never written over.
  if (!protected_.empty() && std::filesystem::path(file) == protected_) return false;
  std::optional<FileAttributes> attributes;
  FileContent old = readFileBounded(file, kMaxFileBytes);
  // The old file's mode, owner and group are passed on only when it could be read.
  if (old.status == FileReadStatus::Ok) attributes = FileAttributes{old.mode, old.owner, old.group};
  return replaceFileContent(file, toText(), attributes);
}

std::filesystem::path registryFile(const std::filesystem::path& moduleFolder) { return moduleFolder / "registry.reg"; }

}  // namespace os
