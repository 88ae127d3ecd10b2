#pragma once
// Where the readers of drawing files and slides tell the user about a file they cannot use.
//
// The drawing layer sits below the settings store, so it does not look up the language in
// use itself: the caller hands in a string lookup (the library passes the settings store's
// loadString) and the prompter to show through. Defaults: the process-wide prompter at the
// moment a message is shown, and the built-in Chinese string table. Workers pass silent(),
// since a prompter is used from the main thread only. Copyable; a copy shares the lookup.

#include <functional>
#include <string>
#include <string_view>

#include "os/prompter.h"

namespace dwg {

class DrawingMessages {
 public:
  using StringLookup = std::function<std::string(int id)>;

  // The process-wide prompter, texts from `lookup` (built-in table when empty).
  DrawingMessages() = default;
  explicit DrawingMessages(StringLookup lookup) : lookup_(std::move(lookup)) {}
  // A given prompter (not owned; it must outlive every reader using these messages).
  DrawingMessages(os::Prompter& prompter, StringLookup lookup = {})
      : prompter_(&prompter), lookup_(std::move(lookup)) {}
  static DrawingMessages silent();

  bool isSilent() const { return silent_; }
  std::string text(int id) const;

  // 61218 with "%1" replaced by the newest release the reader knows, information icon.
  void unknownDrawing(std::string_view newestRelease) const;
  // The platform's file-error message for `path` and the errno value `error`.
  void fileError(std::string_view path, int error) const;
  // The platform's out-of-memory message, error icon.
  void outOfMemory() const;
  // A fixed English text in a plain box (the slide reader's messages).
  void plain(std::string_view text) const;

 private:
  void show(const os::Message& m) const;

  bool silent_ = false;
  os::Prompter* prompter_ = nullptr;
  StringLookup lookup_;
};

}  // namespace dwg
