// drawvault: the library's headless work for people and scripts.

#include <QGuiApplication>
#include <algorithm>
#include <iostream>

#include "library/language_rules.h"
#include "library/settings_store.h"
#include "os/module_path.h"
#include "os/temporary_registry.h"
#include "resources/language.h"
#include "subcommand.h"

namespace dvtool {

std::vector<Subcommand>& subcommands() {
  static std::vector<Subcommand> list;
  return list;
}

int usageError(const std::string& name, const std::string& why) {
  if (!why.empty()) std::cerr << "drawvault " << name << ": " << why << "\n";
  for (const auto& c : subcommands())
    if (c.name == name) std::cerr << "usage: drawvault " << c.synopsis << "\n";
  return 2;
}

}  // namespace dvtool

namespace {

// Headless runs need no runtime folder; Qt's note about it is noise in a tool's output.
void quietRuntimeNotes(QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
  if (type == QtWarningMsg && msg.startsWith(QLatin1String("QStandardPaths:"))) return;
  std::cerr << qPrintable(qFormatLogMessage(type, ctx, msg)) << std::endl;
}

// The messages follow the language the library window uses: LangId in section General of
// Vello.ini beside the tool (DRAWVAULT_HOME names another folder), else the user's locale.
// Only read: a batch tool does not write the window's settings back.
void selectLanguage() {
  library::SettingsStore& settings = library::settingsStore();
  if (!settings.initialise(os::moduleDirectory(reinterpret_cast<const void*>(&selectLanguage)))) return;
  const auto table = settings.moduleDirectory() / library::settings::resourceFileFor(settings.readLangId());
  res::currentLanguage().use(res::StringTable::loadFile(table));
}

void overview(std::ostream& out) {
  auto list = dvtool::subcommands();
  std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.name < b.name; });
  out << "usage: drawvault COMMAND [ARGS]\n\ncommands:\n";
  for (const auto& c : list) out << "  " << c.synopsis << "\n      " << c.summary << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  // Drawing text and images needs a GUI application object; nothing is shown.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(quietRuntimeNotes);
  QGuiApplication app(argc, argv);
  // Ctrl+C or a termination request during pack, import or thumbs removes the half-written file.
  os::removeTemporariesOnSignals();
  selectLanguage();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    overview(std::cout);
    return args.empty() ? 2 : 0;
  }
  for (const auto& c : dvtool::subcommands()) {
    if (c.name == args[0]) return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
  }
  std::cerr << "drawvault: unknown command '" << args[0] << "'\n";
  overview(std::cerr);
  return 2;
}
