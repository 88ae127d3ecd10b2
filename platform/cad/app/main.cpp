// cadhost: the CAD host stand-in. Opens a drawing window with a command line, loads
// applications and runs commands; with --script it runs headless from a script.

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "cad/app/host_window.h"
#include "cad/app/script_runner.h"
#include "cad/host/host.h"
#include "os/qt/qt_prompter.h"

namespace {

// The offscreen platform reports every window operation it cannot carry out; in a headless
// run those notes are noise between the command-line lines.
void quietOffscreenNotes(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
  if (type == QtWarningMsg && msg.startsWith(QLatin1String("This plugin does not support"))) return;
  if (type == QtWarningMsg && msg.startsWith(QLatin1String("QStandardPaths:"))) return;
  std::cerr << qPrintable(qFormatLogMessage(type, ctx, msg)) << std::endl;
}

void usage() {
  std::cout << "usage: cadhost [--load MODULE]... [--command LINE]...\n"
               "       cadhost --script FILE   (FILE '-' reads standard input)\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string script;
  std::vector<std::string> loads, commands;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--script") script = next();
    else if (a == "--load") loads.push_back(next());
    else if (a == "--command") commands.push_back(next());
    else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else {
      usage();
      return 2;
    }
  }

  using cadhost::Host;
  if (!script.empty()) {
    // Headless: the applications' windows exist and are driven, nothing is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietOffscreenNotes);
    QApplication app(argc, argv);
    Host::instance().newDocument();
    int rc;
    if (script == "-") {
      rc = cadhost::runScript(std::cin, "stdin");
    } else {
      std::ifstream in(script);
      if (!in) {
        std::cerr << "cadhost: cannot read " << script << "\n";
        return 2;
      }
      rc = cadhost::runScript(in, script);
    }
    return rc;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName("cadhost");
  os::QtPrompter prompter;
  os::ScopedPrompter scoped(prompter);
  auto window = std::make_unique<cadhost::HostWindow>();
  Host::instance().setOutput([w = window.get()](std::string_view t) {
    w->appendOutput(t);
  });
  Host::instance().newDocument();
  window->show();
  QTimer::singleShot(0, [&] {
    for (auto& m : loads) Host::instance().loadApplication(m);
    for (auto& c : commands) Host::instance().execute(c);
  });
  int rc = app.exec();
  Host::instance().unloadAll();
  Host::instance().setOutput(nullptr);
  return rc;
}
