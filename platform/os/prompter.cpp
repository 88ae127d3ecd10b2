#include "os/prompter.h"

#include <atomic>
#include <cstdio>

namespace os {

namespace {

// Serves when no prompter is installed: the command-line tool and anything running before
// a window exists. It cannot ask, so every question is answered as the safe refusal.
class ConsolePrompter final : public Prompter {
 public:
  Answer message(const Message& m) override {
    if (m.title.empty()) {
      std::fprintf(stderr, "%s\n", m.text.c_str());
    } else {
      std::fprintf(stderr, "%s: %s\n", m.title.c_str(), m.text.c_str());
    }
    switch (m.buttons) {
      case Buttons::Ok: return Answer::Ok;
      case Buttons::YesNo: return Answer::No;
      case Buttons::OkCancel:
      case Buttons::YesNoCancel:
      case Buttons::RetryCancel: return Answer::Cancel;
    }
    return Answer::Cancel;
  }
  std::optional<std::string> askText(const TextRequest&) override { return std::nullopt; }
  std::optional<std::string> pickFolder(const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> pickFile(const FileRequest&) override { return std::nullopt; }
};

// The process-wide slot. This library is shared so that the host and the plug-in module
// see the same one.
std::atomic<Prompter*> installedPrompter{nullptr};

ConsolePrompter& consolePrompter() {
  static ConsolePrompter console;
  return console;
}

}  // namespace

Prompter& prompter() {
  Prompter* installed = installedPrompter.load();
  return installed ? *installed : consolePrompter();
}

Prompter* setPrompter(Prompter* p) { return installedPrompter.exchange(p); }

}  // namespace os
