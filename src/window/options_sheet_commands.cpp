// The frame's commands for the explode reactor and the option sheet.

#include <QStatusBar>

#include "library/settings_store.h"
#include "window/main_frame.h"
#include "window/options_sheet_host.h"

namespace {

constexpr int kReactorAttached = 61293;  // "加载反应器成功!"
constexpr int kReactorDetached = 61296;  // "关闭成功!"

}  // namespace

void CMainFrame::toggleExplodeReactor() {
  if (!optionsHost_) return;
  const bool attach = !optionsHost_->reactorAttached();
  if (attach) optionsHost_->attachReactor();
  else optionsHost_->detachReactor();
  statusBar()->showMessage(
      QString::fromStdString(library::settingsStore().loadString(attach ? kReactorAttached : kReactorDetached)));
  updateCommandStates();
}
