#pragma once
// The string table of a language in use: the table loaded from a language file, or the
// built-in table when none is loaded. A text the loaded table lacks comes from the built-in
// table, so an incomplete language file never leaves a caption or message blank.
//
// The process has one (currentLanguage()), selected by the settings store when the module
// loads or the user switches languages; everything that shows text reads it through
// loadString(). Thread-safe: workers may read texts while the main thread selects a table.
// A reference from table() stays valid until the next use() on the same Language.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "resources/string_table.h"

namespace res {

class Language {
 public:
  // Makes `table` the table in use; nullopt makes the built-in table serve.
  void use(std::optional<StringTable> table);
  bool hasLoadedTable() const;
  const StringTable& table() const;
  std::string loadString(int id) const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const StringTable> table_;  // null: the built-in table serves
};

// The language of the process.
Language& currentLanguage();

// A text of the process's language (currentLanguage().loadString(id)).
std::string loadString(int id);

}  // namespace res
