#pragma once
// The registry: keys and their values, kept in a ".reg" text file in REGEDIT4 syntax so the
// same entries can be imported into a Wine prefix with regedit.
//
// Key paths are full paths with "\" between the parts, the hive first
// ("HKEY_LOCAL_MACHINE\Software\Korvane\Drawvault"); key and value names compare without
// regard to ASCII case, as in the registry. Values are texts or 32-bit numbers; values of
// other kinds met in a file (hex:, hex(2): ...) are kept as they were written and written
// back unchanged. Texts are UTF-8.
//
// A store is a plain value: not thread-safe, no file is touched except by load() and save().
// A file that cannot be parsed is never replaced: load() moves it aside (to "<name>.damaged")
// and reports it, so the entries can still be recovered by hand.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace os {

// A value of another kind than text or number: its type and data as written after the "=".
struct RegistryRawValue {
  std::string text;
  bool operator==(const RegistryRawValue&) const = default;
};

using RegistryValue = std::variant<std::string, std::uint32_t, RegistryRawValue>;

struct RegistryParseError {
  int line = 0;  // 1-based
  std::string message;
};

enum class RegistryLoadStatus {
  Ok,       // read (or no file yet: an empty registry)
  Damaged,  // the file could not be parsed; it was moved aside and the store is empty
  Error,    // the file could not be read (too large, not a regular file, ...); store empty
};

struct RegistryLoadResult {
  RegistryLoadStatus status = RegistryLoadStatus::Ok;
  std::string message;                  // what was wrong, for the user
  std::filesystem::path keptAside;      // where a damaged file was moved
};

class RegistryStore {
 public:
  // Largest file load() reads.
  static constexpr std::size_t kMaxFileBytes = 8u << 20;

  bool hasKey(std::string_view key) const;
  // Creates `key` and every missing parent. Answers whether it existed before; false in
  // `ok` when the path is not a valid key (empty, or an empty part).
  bool createKey(std::string_view key, bool* ok = nullptr);
  // Removes `key` with its values and every key below it.
  void deleteKey(std::string_view key);
  // Names of the direct sub-keys, sorted without regard to case (the registry's order).
  std::vector<std::string> subKeys(std::string_view key) const;

  // nullopt when the key or the value does not exist. The name "" is the key's default value.
  std::optional<RegistryValue> value(std::string_view key, std::string_view name) const;
  std::optional<std::string> text(std::string_view key, std::string_view name) const;
  std::optional<std::uint32_t> number(std::string_view key, std::string_view name) const;
  // Setting a value creates its key.
  void setValue(std::string_view key, std::string_view name, RegistryValue v);
  void setText(std::string_view key, std::string_view name, std::string_view text) {
    setValue(key, name, std::string(text));
  }
  void setNumber(std::string_view key, std::string_view name, std::uint32_t n) { setValue(key, name, n); }
  void deleteValue(std::string_view key, std::string_view name);
  // The values of `key` in the order they were set; nullptr when the key does not exist.
  const std::vector<std::pair<std::string, RegistryValue>>* values(std::string_view key) const;

  // The store as REGEDIT4 text: the header line, then each key with its values.
  std::string toText() const;
  // Applies REGEDIT4 text (a key of "[-...]" and a value of "=-" delete). On an error the
  // store is unchanged.
  std::optional<RegistryParseError> parse(std::string_view text);

  // Reads `file` into an empty store. A missing file is an empty registry.
  RegistryLoadResult load(const std::filesystem::path& file);
  // Writes the store to `file` atomically. False when it could not be written, and for a
  // damaged file that load() could not move aside.
  bool save(const std::filesystem::path& file) const;

 private:
  using Values = std::vector<std::pair<std::string, RegistryValue>>;
  struct Key {
    std::string name;  // as first written
    std::vector<std::pair<std::string, RegistryValue>> values;
  };
  // By lower-cased full path; the path's parts keep the case of their first writing.
  std::map<std::string, Key> keys_;
  std::filesystem::path protected_;  // a damaged file load() could not move aside
};

// The registry file of an installation: "registry.reg" in `moduleFolder`.
std::filesystem::path registryFile(const std::filesystem::path& moduleFolder);

}  // namespace os
