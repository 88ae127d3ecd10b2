#include "cad/app/script_runner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QThread>
#include <QWidget>
#include <filesystem>
#include <iostream>
#include <optional>

#include "cad/app/host_window.h"
#include "cad/host/host.h"
#include "cad/host/script_session.h"
#include "os/scripted_prompter.h"

namespace cadhost {
namespace {

void settle() {
  // Let posted events (deferred closes and deletions) run, as the host's idle loop would.
  for (int i = 0; i < 10; ++i) {
    QCoreApplication::sendPostedEvents(nullptr, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!Host::instance().runPending()) break;
  }
}

// The script answers; the window shows what waits and where the script puts the cursor.
class WindowedInput : public InputSource {
 public:
  WindowedInput(ScriptSession& script, HostWindow& window) : script_(script), window_(window) {}
  InputEvent next(const InputRequest& request) override {
    window_.showRequest(request);
    // A click the script made in the drawing answers like the user's.
    if (auto clicked = window_.takeAnswer()) return *clicked;
    InputEvent e = script_.next(request);
    if (e.kind == InputEvent::Drag || e.kind == InputEvent::Point) window_.showCursorAt(e.point);
    return e;
  }

 private:
  ScriptSession& script_;
  HostWindow& window_;
};

// "@screenshot PATH [TITLE]": PATH is the first word, or quoted.
void screenshot(ScriptSession& s, HostWindow* hostWindow, const std::string& arg) {
  std::string path, title;
  if (!arg.empty() && arg[0] == '"') {
    const size_t close = arg.find('"', 1);
    if (close == std::string::npos) return s.fail("@screenshot: the quoted path has no closing quote");
    path = arg.substr(1, close - 1);
    title = arg.substr(close + 1);
  } else {
    const size_t sp = arg.find(' ');
    path = arg.substr(0, sp);
    title = sp == std::string::npos ? std::string() : arg.substr(sp + 1);
  }
  title.erase(0, title.find_first_not_of(' '));
  if (path.empty()) return s.fail("@screenshot needs a file name");
  QWidget* target = hostWindow;
  if (!title.empty()) {
    target = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle().contains(QString::fromStdString(title))) {
        target = w;
        break;
      }
    if (!target) return s.fail("@screenshot: no window \"" + title + "\"");
  } else if (!target) {
    return s.fail("@screenshot without a window title needs the host window (cadhost --script FILE --window)");
  }
  // Layouts and deferred hides settle first, so the picture is what a user would see.
  QCoreApplication::sendPostedEvents();
  const std::filesystem::path file(path);
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (!target->grab().save(QString::fromStdString(path), "PNG")) s.fail("@screenshot: cannot write " + path);
}

// The runner's own verbs: applications, drawings, answers to questions and windows.
void addRunnerVerbs(ScriptSession& s, os::ScriptedPrompter& prompter, HostWindow* window) {
  Host& host = Host::instance();
  s.addVerb("load", [&host](const std::string& arg) {
    host.loadApplication(arg.empty() ? std::string("Vello14.arx") : arg);
  });
  s.addVerb("unload", [&host](const std::string& arg) { host.unloadApplication(arg); });
  s.addVerb("new", [&host](const std::string& arg) { host.newDocument(arg); });
  s.addVerb("close", [&host](const std::string&) { host.closeCurrentDocument(); });
  s.addVerb("invoke", [&host, &s](const std::string& arg) {
    std::string error;
    auto call = readLispCall("(" + arg + ")", &error);
    if (!call || host.modules().empty()) return s.fail("@invoke needs a code and a loaded application");
    short code = static_cast<short>(std::atoi(call->name.c_str()));
    LispResult r = host.invokeRaw(*host.modules().front(), code, call->args);
    static const char* kinds[] = {"none", "void", "nil", "T", "int", "text", "error"};
    host.print(std::string("\n; result: ") + kinds[r.kind] +
               (r.kind == LispResult::Error ? " " + r.text : std::string()));
  });
  s.addVerb("answer", [&prompter, &s](const std::string& arg) {
    static const std::pair<const char*, os::Answer> buttons[] = {
        {"ok", os::Answer::Ok}, {"cancel", os::Answer::Cancel}, {"yes", os::Answer::Yes},
        {"no", os::Answer::No}, {"retry", os::Answer::Retry}};
    for (auto& [n, a] : buttons)
      if (arg == n) return prompter.queue(os::ScriptedAnswer::press(a));
    s.fail("unknown answer '" + arg + "'");
  });
  s.addVerb("answer-text", [&prompter](const std::string& arg) { prompter.queue(os::ScriptedAnswer::type(arg)); });
  s.addVerb("answer-cancel", [&prompter](const std::string&) { prompter.queue(os::ScriptedAnswer::cancel()); });
  s.addVerb("windows", [&host](const std::string&) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || w->windowType() == Qt::Desktop) continue;
      host.print("\nwindow \"" + w->windowTitle().toStdString() + "\"" + (w->isMaximized() ? " maximized" : "") +
                 (w->isEnabled() ? "" : " disabled"));
    }
  });
  s.addVerb("close-window", [&s](const std::string& arg) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->isVisible() && w->windowTitle().contains(QString::fromStdString(arg))) {
        w->close();
        return;
      }
    }
    s.fail("no window \"" + arg + "\" to close");
  });
  s.addVerb("modal", [&host](const std::string&) {
    host.print(std::string("\nhost modal: ") + (host.frame()->InModalState() ? "yes" : "no"));
  });
  s.addVerb("messages", [&host, &prompter](const std::string&) {
    for (const auto& r : prompter.records()) host.print("\nmessage " + std::to_string(r.stringId) + ": " + r.text);
  });
  s.addVerb("wait", [](const std::string& arg) {
    QElapsedTimer t;
    t.start();
    int ms = std::atoi(arg.c_str());
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  });
  // "@wait-for-file PATH [MS]": the session goes on (the windows answer the user and the
  // X server) until PATH exists, at most MS milliseconds (30 s unless given): what another
  // program does to the windows meanwhile, a real pointer's drag say, ends by making it.
  s.addVerb("wait-for-file", [&s](const std::string& arg) {
    const size_t sp = arg.find(' ');
    const std::string path = arg.substr(0, sp);
    const int ms = sp == std::string::npos ? 30000 : std::atoi(arg.c_str() + sp + 1);
    if (path.empty()) return s.fail("@wait-for-file needs a file name");
    QElapsedTimer t;
    t.start();
    std::error_code ec;
    while (!std::filesystem::exists(path, ec)) {
      if (t.elapsed() >= ms) return s.fail("@wait-for-file: no " + path + " after " + std::to_string(ms) + " ms");
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QThread::msleep(5);
    }
  });
  if (window) {
    // With the window shown, a drop goes through the drawing view's drag and drop handling.
    s.addVerb("drop", [&s, window](const std::string& arg) {
      std::vector<std::string> files;
      AcGePoint3d at;
      if (!parseDropArgument(arg, files, at)) return s.fail("@drop needs FILE[|FILE...] X,Y, not \"" + arg + "\"");
      at.z = 0;
      if (!window->dropOnDrawingAt(files, at)) s.fail("@drop: the drawing refused \"" + arg + "\"");
    });
  }
  s.addVerb("screenshot", [&s, window](const std::string& arg) { screenshot(s, window, arg); });
  // "@screen-point X,Y": where that drawing point shows on the screen, for a real pointer.
  s.addVerb("screen-point", [&s, &host = Host::instance(), window](const std::string& arg) {
    if (!window) return s.fail("@screen-point needs the host window (cadhost --script FILE --window)");
    auto at = parsePoint(arg);
    if (!at) return s.fail("@screen-point needs X,Y or X,Y,Z, not \"" + arg + "\"");
    const QPoint p = window->screenPointOf(*at);
    host.print("\nscreen point " + std::to_string(p.x()) + "," + std::to_string(p.y()));
  });
  s.addVerb("click", [&s, window](const std::string& arg) {
    if (!window) return s.fail("@click needs the host window (cadhost --script FILE --window)");
    auto at = parsePoint(arg);
    if (!at) return s.fail("@click needs X,Y or X,Y,Z, not \"" + arg + "\"");
    window->clickDrawingAt(*at);
  });
}

}  // namespace

int runScript(std::istream& in, const std::string& scriptName, HostWindow* window) {
  os::ScriptedPrompter prompter;
  os::ScopedPrompter scoped(prompter);
  ScriptSession session(in, scriptName);
  addRunnerVerbs(session, prompter, window);
  std::optional<WindowedInput> windowed;
  if (window) {
    Host& host = Host::instance();
    // The session's sink records for @expect; the window's command line shows the same.
    host.setOutput([record = host.output(), window](std::string_view t) {
      if (record) record(t);
      window->appendOutput(t);
    });
    windowed.emplace(session, *window);
    host.setInputSource(&*windowed);
    session.setAfterLine([window] {
      settle();
      window->clearRequest();
      window->refresh();
    });
  } else {
    session.setAfterLine(settle);
  }
  // As an installed host: the applications registered to load at start come first.
  Host::instance().startDemandLoading();
  settle();
  session.run();
  if (window) Host::instance().setInputSource(&session);
  Host::instance().unloadAll();
  settle();
  std::cout << std::endl;
  for (const auto& f : prompter.failures()) session.fail(f);
  if (session.failures()) std::cerr << scriptName << ": " << session.failures() << " failure(s)\n";
  return session.failures() ? 1 : 0;
}

}  // namespace cadhost
