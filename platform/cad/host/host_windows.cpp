// The host's docked command line and main window as message targets: Escape cancels what
// runs, text sent as data tagged 1 is typed into the command line once the host is idle.

#include <cstring>

#include "cad/aced.h"
#include "cad/host/host.h"

namespace cadhost {
namespace {

// The longest text a program may type at once; more is refused rather than queued.
constexpr std::size_t kMaxTyped = 64 * 1024;

class CommandLineWindow : public AcadMessageWindow {
 public:
  bool postChar(int ch) override {
    if (ch == 27) {
      // A program clearing the command line before it types: quiet while nothing runs, and
      // what the user pre-selected stays selected for the command that follows.
      Host::instance().postEscape();
      return true;
    }
    if (ch < 32 || ch > 126) return false;
    Host::instance().type(std::string(1, static_cast<char>(ch)));
    return true;
  }
  bool copyData(unsigned long, const void*, std::size_t) override { return false; }
};

class MainWindow : public CommandLineWindow {
 public:
  bool copyData(unsigned long tag, const void* data, std::size_t size) override {
    if (tag != 1 || !data || size == 0 || size > kMaxTyped) return false;
    const char* text = static_cast<const char*>(data);
    // The text ends at its terminating zero, which must lie inside the data.
    const void* zero = std::memchr(text, '\0', size);
    if (!zero) return false;
    Host::instance().type(std::string(text, static_cast<const char*>(zero)));
    return true;
  }
};

}  // namespace
}  // namespace cadhost

AcadMessageWindow* acedGetAcadDockCmdLine() {
  static cadhost::CommandLineWindow window;
  return &window;
}

AcadMessageWindow* adsw_acadMainWnd() {
  static cadhost::MainWindow window;
  return &window;
}
