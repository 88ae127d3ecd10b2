#pragma once
// String tables of the language resources.
//
// A table maps string ids to UTF-8 texts and carries the language id it was made for.
// The files "ResChs.str" and "ResEnu.str" beside the module hold the two language tables that
// the settings store selects by language id; the module also carries both built in, so a
// module folder without them still shows the language asked for. A table is immutable once
// loaded, so it may be read from any thread.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace res {

class StringTable {
 public:
  // Parses a table file. nullopt when the file is missing, unreadable or not a string table,
  // except for the two shipped names "ResChs.str" and "ResEnu.str": for them the built-in
  // copy of that table stands in.
  static std::optional<StringTable> loadFile(const std::filesystem::path& path);
  // Parses a table from the text of a table file. A line that is not a well-formed entry is
  // skipped; nullopt only when the header line or the language line is missing or wrong.
  static std::optional<StringTable> parse(std::string_view text);
  // The Simplified Chinese table the module carries.
  static const StringTable& builtIn();
  // The built-in table of a language: English for every id whose primary language (low
  // byte) is 9, Simplified Chinese for any other.
  static const StringTable& builtIn(std::uint16_t langId);
  // The built-in table shipped under a file name ("ResChs.str", "ResEnu.str"), else nullptr.
  static const StringTable* builtInNamed(std::string_view fileName);

  std::uint16_t langId() const { return langId_; }
  // The text of `id`, or nullopt when the table has none.
  std::optional<std::string_view> find(int id) const;
  // The text of `id`, or an empty text.
  std::string text(int id) const;
  std::size_t size() const { return texts_.size(); }
  const std::map<int, std::string>& entries() const { return texts_; }

 private:
  std::uint16_t langId_ = 0;
  std::map<int, std::string> texts_;
};

}  // namespace res
