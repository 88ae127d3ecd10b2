#pragma once
// The string table of a language in use: the table loaded from a language file, or the
// built-in Simplified Chinese table when none is loaded. A text the loaded table lacks comes
// from the built-in table of the same language, so an incomplete language file never leaves
// a caption or message blank.
//
// The process has one (currentLanguage()), selected by the settings store when the module
// loads or the user switches languages; everything that shows text reads it through
// loadString(). Whatever shows texts that outlive one paint (column headers, formatted
// dates) subscribes to hear of a change. Thread-safe: workers may read texts while the main
// thread selects a table. A reference from table() stays valid until the next use() on the
// same Language.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "resources/string_table.h"

namespace res {

class Language {
 public:
  using Listener = std::function<void()>;

  // Ends a subscription when destroyed. Must not outlive its Language.
  class Subscription {
   public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription();

   private:
    friend class Language;
    Subscription(Language* language, int id) : language_(language), id_(id) {}
    Language* language_ = nullptr;
    int id_ = 0;
  };

  // Makes `table` the table in use; nullopt makes the built-in table serve. Then calls every
  // listener, on this thread, in the order they subscribed.
  void use(std::optional<StringTable> table);
  bool hasLoadedTable() const;
  const StringTable& table() const;
  // The language of the table in use.
  std::uint16_t langId() const;
  std::string loadString(int id) const;

  // Calls `listener` after each use() until the subscription ends.
  [[nodiscard]] Subscription subscribe(Listener listener);

 private:
  void unsubscribe(int id);

  mutable std::mutex mutex_;
  std::shared_ptr<const StringTable> table_;  // null: the built-in table serves
  std::mutex listenersMutex_;
  std::map<int, std::shared_ptr<Listener>> listeners_;
  int nextListener_ = 1;
};

// The language of the process.
Language& currentLanguage();

// A text of the process's language (currentLanguage().loadString(id)).
std::string loadString(int id);

}  // namespace res
