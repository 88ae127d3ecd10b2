#include "cad/app/script_runner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <iostream>

#include "cad/host/host.h"
#include "os/scripted_prompter.h"

namespace cadhost {
namespace {

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

void settle() {
  // Let posted events (deferred closes and deletions) run, as the host's idle loop would.
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!Host::instance().runPending()) break;
  }
}

class ScriptRun {
 public:
  explicit ScriptRun(std::string name) : name_(std::move(name)) {
    Host::instance().setOutput([this](std::string_view t) {
      std::cout << t << std::flush;
      output_.append(t);
    });
  }
  ~ScriptRun() { Host::instance().setOutput(nullptr); }

  int run(std::istream& in) {
    os::ScopedPrompter scoped(prompter_);
    std::string raw;
    while (std::getline(in, raw)) {
      ++lineNo_;
      std::string line = trim(raw);
      if (line.empty() || line[0] == '#') continue;
      if (line[0] == '@') verb(line);
      else Host::instance().execute(line);
      settle();
    }
    Host::instance().unloadAll();
    settle();
    std::cout << std::endl;
    for (const auto& f : prompter_.failures()) fail(f);
    if (failures_) std::cerr << name_ << ": " << failures_ << " failure(s)\n";
    return failures_ ? 1 : 0;
  }

 private:
  void fail(const std::string& what) {
    ++failures_;
    std::cerr << name_ << ":" << lineNo_ << ": " << what << "\n";
  }

  void verb(const std::string& line) {
    size_t sp = line.find(' ');
    std::string v = line.substr(1, sp == std::string::npos ? std::string::npos : sp - 1);
    std::string arg = sp == std::string::npos ? std::string() : trim(line.substr(sp + 1));
    Host& host = Host::instance();
    if (v == "load") {
      host.loadApplication(arg.empty() ? std::string("Vello14.arx") : arg);
    } else if (v == "unload") {
      host.unloadApplication(arg);
    } else if (v == "new") {
      host.newDocument(arg);
    } else if (v == "close") {
      host.closeCurrentDocument();
    } else if (v == "invoke") {
      invoke(arg);
    } else if (v == "answer") {
      static const std::pair<const char*, os::Answer> buttons[] = {
          {"ok", os::Answer::Ok}, {"cancel", os::Answer::Cancel}, {"yes", os::Answer::Yes},
          {"no", os::Answer::No}, {"retry", os::Answer::Retry}};
      for (auto& [n, a] : buttons)
        if (arg == n) return prompter_.queue(os::ScriptedAnswer::press(a));
      fail("unknown answer '" + arg + "'");
    } else if (v == "answer-text") {
      prompter_.queue(os::ScriptedAnswer::type(arg));
    } else if (v == "answer-cancel") {
      prompter_.queue(os::ScriptedAnswer::cancel());
    } else if (v == "expect" || v == "expect-not") {
      bool found = output_.find(arg) != std::string::npos;
      if (v == "expect" && !found) fail("expected output \"" + arg + "\" not seen");
      if (v == "expect-not" && found) fail("unexpected output \"" + arg + "\"");
      if (v == "expect") output_.clear();
    } else if (v == "windows") {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() == Qt::Desktop) continue;
        host.print("\nwindow \"" + w->windowTitle().toStdString() + "\"" +
                   (w->isMaximized() ? " maximized" : "") + (w->isEnabled() ? "" : " disabled"));
      }
    } else if (v == "close-window") {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle().contains(QString::fromStdString(arg))) {
          w->close();
          return;
        }
      }
      fail("no window \"" + arg + "\" to close");
    } else if (v == "modal") {
      host.print(std::string("\nhost modal: ") + (host.frame()->InModalState() ? "yes" : "no"));
    } else if (v == "messages") {
      for (const auto& r : prompter_.records())
        host.print("\nmessage " + std::to_string(r.stringId) + ": " + r.text);
    } else if (v == "getvar") {
      auto val = host.sysvars().get(arg);
      host.print("\n" + arg + " = " + (val ? SysVars::format(*val) : std::string("nil")));
    } else if (v == "wait") {
      QElapsedTimer t;
      t.start();
      int ms = std::atoi(arg.c_str());
      while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } else {
      fail("unknown verb @" + v);
    }
  }

  void invoke(const std::string& arg) {
    Host& host = Host::instance();
    std::string error;
    auto call = readLispCall("(" + arg + ")", &error);
    if (!call || host.modules().empty()) return fail("@invoke needs a code and a loaded application");
    short code = static_cast<short>(std::atoi(call->name.c_str()));
    LispResult r = host.invokeRaw(*host.modules().front(), code, call->args);
    static const char* kinds[] = {"none", "void", "nil", "T", "int", "text", "error"};
    host.print(std::string("\n; result: ") + kinds[r.kind] +
               (r.kind == LispResult::Error ? " " + r.text : std::string()));
  }

  std::string name_;
  std::string output_;
  int lineNo_ = 0;
  int failures_ = 0;
  os::ScriptedPrompter prompter_;
};

}  // namespace

int runScript(std::istream& in, const std::string& scriptName) {
  return ScriptRun(scriptName).run(in);
}

}  // namespace cadhost
