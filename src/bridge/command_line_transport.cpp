#include "bridge/command_line_transport.h"

#include <string>

#include "cad/aced.h"

namespace bridge {

namespace {
constexpr int kEscape = 27;
constexpr unsigned long kTypedTextTag = 1;
}  // namespace

bool typeIntoCommandLine(std::string_view text) {
  if (AcadFrame* frame = acedGetAcadFrame()) frame->BringToFront();
  // Twice: the first may only end a prompt, the second the command that asked it.
  if (AcadMessageWindow* cmdLine = acedGetAcadDockCmdLine()) {
    cmdLine->postChar(kEscape);
    cmdLine->postChar(kEscape);
  }
  AcadMessageWindow* main = adsw_acadMainWnd();
  if (!main) return false;
  const std::string data(text);  // c_str() carries the terminating zero
  return main->copyData(kTypedTextTag, data.c_str(), data.size() + 1);
}

}  // namespace bridge
