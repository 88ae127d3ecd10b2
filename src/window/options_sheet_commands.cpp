// The frame's commands for the explode reactor and the option sheet.

#include <QStatusBar>

#include "library/command_ids.h"
#include "library/settings_store.h"
#include "window/items_list_view.h"
#include "window/main_frame.h"
#include "window/options_sheet.h"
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

void CMainFrame::runOptionsSheet() {
  auto& settings = library::settingsStore();
  const library::ThumbnailSize size = settings.thumbnailSize();
  COptionSheet sheet(this, optionsHost_, size.width, size.height, settings.thumbnailBackground());
  if (sheet.exec() != QDialog::Accepted) return;
  applyEditingOption();
  // The list reads the thumbnails' size and colour from the settings when it paints them.
  if (sheet.thumbnailsChanged()) list_->stopThumbnails();
  if (sheet.refreshNeeded() || sheet.thumbnailsChanged()) postCommand(library::cmd::kRefresh);
  updateCommandStates();
}
