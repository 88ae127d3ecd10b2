// cadhost: the CAD host stand-in. Opens a drawing window with a command line, loads
// applications and runs commands; with --script it runs headless from a script, or with
// --window as well under the eyes of its window (for watching a script, and screenshots).

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "cad/app/host_window.h"
#include "cad/app/script_runner.h"
#include "cad/host/host.h"
#include "cad/host/reader_limit.h"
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
  std::cout << "usage: cadhost [--load MODULE]... [--no-default-load] [--command LINE]... [DRAWING]\n"
               "       cadhost --script FILE [--window]   (FILE '-' reads standard input)\n"
               "--window shows the host window while the script runs (offscreen when\n"
               "QT_QPA_PLATFORM=offscreen or no display is set); the script still gives all input.\n"
               "The window loads Vello14.arx from the host's folder unless modules are named or\n"
               "--no-default-load is given, and opens DRAWING (or a new drawing).\n"
               "--reader-limit RELEASE (14, 2000 ... 2018): the newest drawing release the host tells\n"
               "applications it reads, as a host without the reading helper does.\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string script, drawing;
  std::vector<std::string> loads, commands;
  bool defaultLoad = true;
  bool withWindow = false;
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
    else if (a == "--no-default-load") defaultLoad = false;
    else if (a == "--window") withWindow = true;
    else if (a == "--reader-limit") {
      const auto limit = cadhost::releaseLimitFromName(next());
      if (!limit) {
        usage();
        return 2;
      }
      cadhost::setReaderLimitCap(*limit);
    }
    else if (!a.empty() && a[0] != '-' && drawing.empty()) drawing = a;
    else if (a.size() > 2 && a[0] == '-' && a[1] != '-') {
      // Qt's own options (-qwindowgeometry, -platform ...) are Qt's to read; their values too.
      if (i + 1 < argc && argv[i + 1][0] != '-') ++i;
    }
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
    // Headless: the applications' windows exist and are driven, nothing is shown. With the
    // window on a desktop the run can be watched; without a display it stays offscreen.
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && (!withWindow || !display)) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietOffscreenNotes);
    QApplication app(argc, argv);
    Host::instance().newDocument();
    std::unique_ptr<cadhost::HostWindow> hostWindow;
    if (withWindow) {
      hostWindow = std::make_unique<cadhost::HostWindow>();
      hostWindow->show();
    }
    int rc;
    if (script == "-") {
      rc = cadhost::runScript(std::cin, "stdin", hostWindow.get());
    } else {
      std::ifstream in(script);
      if (!in) {
        std::cerr << "cadhost: cannot read " << script << "\n";
        return 2;
      }
      rc = cadhost::runScript(in, script, hostWindow.get());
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
  if (loads.empty() && defaultLoad) {
    std::error_code ec;
    auto beside = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "Vello14.arx";
    if (std::filesystem::exists(beside, ec)) loads.push_back(beside.string());
  }
  std::string error;
  if (drawing.empty() || !Host::instance().openDocument(drawing, error)) Host::instance().newDocument();
  if (!error.empty()) Host::instance().print("\n" + error);
  window->show();
  QTimer::singleShot(0, [&] {
    Host::instance().startDemandLoading();
    // The default module may have been loaded at start as registered already.
    for (auto& m : loads) {
      const auto name = std::filesystem::path(m).filename();
      const auto& loaded = Host::instance().modules();
      if (std::none_of(loaded.begin(), loaded.end(), [&](const auto& x) { return x->name() == name.string(); }))
        Host::instance().loadApplication(m);
    }
    for (auto& c : commands) Host::instance().execute(c);
  });
  int rc = app.exec();
  Host::instance().unloadAll();
  Host::instance().setOutput(nullptr);
  return rc;
}
