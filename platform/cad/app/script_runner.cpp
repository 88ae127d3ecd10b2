#include "cad/app/script_runner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <iostream>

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

// The runner's own verbs: applications, drawings, answers to questions and windows.
void addRunnerVerbs(ScriptSession& s, os::ScriptedPrompter& prompter) {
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
}

}  // namespace

int runScript(std::istream& in, const std::string& scriptName) {
  os::ScriptedPrompter prompter;
  os::ScopedPrompter scoped(prompter);
  ScriptSession session(in, scriptName);
  addRunnerVerbs(session, prompter);
  session.setAfterLine(settle);
  session.run();
  Host::instance().unloadAll();
  settle();
  std::cout << std::endl;
  for (const auto& f : prompter.failures()) session.fail(f);
  if (session.failures()) std::cerr << scriptName << ": " << session.failures() << " failure(s)\n";
  return session.failures() ? 1 : 0;
}

}  // namespace cadhost
