/*
 * Keeps the table in use behind a shared_ptr. Readers copy the pointer under mutex_ and then read
 * without the lock, while use() swaps it. Listeners sit in a separate map under their own mutex,
 * keyed by increasing ids, so the map's order is the order of subscription. A Subscription is a
 * move-only handle that removes its listener when it is destroyed.
 */
#include "resources/language.h"

#include <utility>
#include <vector>

namespace res {

// The moved-from handle is left with a null language_, so only one handle ever unsubscribes the
// id.
Language::Subscription::Subscription(Subscription&& other) noexcept
    : language_(std::exchange(other.language_, nullptr)), id_(other.id_) {}

Language::Subscription& Language::Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    // The listener this handle already holds is ended before it takes over the other handle's.
    if (language_) language_->unsubscribe(id_);
    language_ = std::exchange(other.language_, nullptr);
    id_ = other.id_;
  }
  return *this;
}

Language::Subscription::~Subscription() {
  if (language_) language_->unsubscribe(id_);
}

void Language::use(std::optional<StringTable> table) {
  std::shared_ptr<const StringTable> next;
  if (table) next = std::make_shared<const StringTable>(std::move(*table));
  {
    std::lock_guard lock(mutex_);
    table_ = std::move(next);
  }
  // Copied first: a listener may subscribe or end its own subscription while it runs.
  std::vector<std::shared_ptr<Listener>> listeners;
  {
    std::lock_guard lock(listenersMutex_);
    for (const auto& [id, listener] : listeners_) listeners.push_back(listener);
  }
  // No lock is held here, so a listener may call subscribe or end a subscription without deadlock.
  // The copied shared_ptrs keep a removed listener alive until the loop is done.
  for (const auto& listener : listeners) (*listener)();
}

bool Language::hasLoadedTable() const {
  std::lock_guard lock(mutex_);
  return table_ != nullptr;
}

const StringTable& Language::table() const {
  std::lock_guard lock(mutex_);
  return table_ ? *table_ : StringTable::builtIn();
}

std::uint16_t Language::langId() const {
  std::lock_guard lock(mutex_);
  return table_ ? table_->langId() : StringTable::builtIn().langId();
}

std::string Language::loadString(int id) const {
  std::shared_ptr<const StringTable> table;
  {
    std::lock_guard lock(mutex_);
    table = table_;
  }
  // The fallback order is: the loaded table, then the built-in table of the loaded table's
  // language, then the built-in Chinese text, which may be empty.
  if (!table) return StringTable::builtIn().text(id);
  if (const auto text = table->find(id)) return std::string(*text);
  if (const auto text = StringTable::builtIn(table->langId()).find(id)) return std::string(*text);
  return StringTable::builtIn().text(id);
}

Language::Subscription Language::subscribe(Listener listener) {
  std::lock_guard lock(listenersMutex_);
  // Ids only grow and are never reused, so an old Subscription cannot remove a newer listener.
  const int id = nextListener_++;
  listeners_.emplace(id, std::make_shared<Listener>(std::move(listener)));
  return Subscription(this, id);
}

void Language::unsubscribe(int id) {
  std::lock_guard lock(listenersMutex_);
  listeners_.erase(id);
}

Language& currentLanguage() {
  // A function-local static is built on the first call, and that initialization is thread-safe.
  static Language language;
  return language;
}

std::string loadString(int id) { return currentLanguage().loadString(id); }

}  // namespace res
