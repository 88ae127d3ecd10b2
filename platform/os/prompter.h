#pragma once
// Message boxes, questions, text and password prompts, folder and file pickers.
//
// The system asks the user only through the process-wide Prompter. The host installs the Qt
// implementation in its window, the scripted one in script mode and in tests; the
// command-line tool keeps the console one. Calls come from the main (GUI) thread only.

#include <optional>
#include <string>
#include <vector>

namespace os {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class Answer { Ok, Cancel, Yes, No, Retry };

struct Message {
  int stringId = 0;     // id of the string table entry the text came from, 0 for none
  std::string text;     // final text, placeholders already filled in
  std::string title;    // the product name, as a rule
  Icon icon = Icon::None;
  Buttons buttons = Buttons::Ok;
};

struct TextRequest {
  int stringId = 0;
  std::string title;
  std::string prompt;
  std::string initial;
  bool password = false;  // echo hidden
};

struct FileRequest {
  std::string title;
  std::string start;                  // folder or file to start at
  std::vector<std::string> filters;   // e.g. "Drawings (*.dwg)"
  bool save = false;                  // a file to write (asks before overwriting)
};

class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual Answer message(const Message& m) = 0;
  // nullopt when the user cancels.
  virtual std::optional<std::string> askText(const TextRequest& r) = 0;
  virtual std::optional<std::string> pickFolder(const std::string& title,
                                                const std::string& start) = 0;
  virtual std::optional<std::string> pickFile(const FileRequest& r) = 0;
};

// The process-wide prompter. Never null: without an installed one, the console prompter
// (messages on standard error, every question answered as cancelled) serves.
Prompter& prompter();

// Installs `p` (not owned; nullptr restores the console prompter) and returns the previous one.
Prompter* setPrompter(Prompter* p);

// Scoped installation, for tests and script runs.
class ScopedPrompter {
 public:
  explicit ScopedPrompter(Prompter& p) : previous_(setPrompter(&p)) {}
  ~ScopedPrompter() { setPrompter(previous_); }
  ScopedPrompter(const ScopedPrompter&) = delete;
  ScopedPrompter& operator=(const ScopedPrompter&) = delete;

 private:
  Prompter* previous_;
};

}  // namespace os
