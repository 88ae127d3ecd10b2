#include "resources/language.h"

#include <utility>

namespace res {

void Language::use(std::optional<StringTable> table) {
  std::shared_ptr<const StringTable> next;
  if (table) next = std::make_shared<const StringTable>(std::move(*table));
  std::lock_guard lock(mutex_);
  table_ = std::move(next);
}

bool Language::hasLoadedTable() const {
  std::lock_guard lock(mutex_);
  return table_ != nullptr;
}

const StringTable& Language::table() const {
  std::lock_guard lock(mutex_);
  return table_ ? *table_ : StringTable::builtIn();
}

std::string Language::loadString(int id) const {
  std::shared_ptr<const StringTable> table;
  {
    std::lock_guard lock(mutex_);
    table = table_;
  }
  if (table) {
    if (const auto text = table->find(id)) return std::string(*text);
  }
  return StringTable::builtIn().text(id);
}

Language& currentLanguage() {
  static Language language;
  return language;
}

std::string loadString(int id) { return currentLanguage().loadString(id); }

}  // namespace res
