/*
 * Registers the QQ and ZVREPORT host commands and implements them over the library window. Both
 * find an open window by scanning Qt's top-level widgets for the frame marker and the product
 * title from the settings store. QQ either raises that window or opens Lib.dat from the module
 * directory through HostLink's document template, records the new frame in HostLink and shows it;
 * ZVREPORT passes the full paths of an open window's selected rows to the report dialog.
 */
#include "plugin/command_table.h"

#include <QApplication>
#include <QWidget>

#include "cad/aced.h"
#include "cad/acrx.h"
#include "cad/ads.h"
#include "library/command_ids.h"
#include "library/settings_store.h"
#include "plugin/doc_template.h"
#include "plugin/host_link.h"
#include "resources/string_ids.h"
#include "window/items_list_view.h"
#include "window/main_frame.h"
#include "window/report_dialog.h"

namespace {

constexpr unsigned kOptionModalWindow = 0x1000;

QString applicationTitle() { return QString::fromStdString(library::settingsStore().loadString(strid::kProductName)); }

// The open library window: the top-level window carrying the frame's marker whose title
// contains the application title.
CMainFrame* findLibraryWindow() {
  const QString title = applicationTitle();
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // The marker is tested first, so unrelated top-level widgets whose title contains the product
    // name are skipped; the dynamic_cast then confirms the type.
    if (w->property(CMainFrame::kMarkerProperty).toUInt() != CMainFrame::kMarker) continue;
    if (!w->windowTitle().contains(title)) continue;
    if (auto* frame = dynamic_cast<CMainFrame*>(w)) return frame;
  }
  return nullptr;
}

void bringForward(CMainFrame* frame) {
  if (frame->isMinimized()) frame->showNormal();
  frame->raise();
  frame->activateWindow();
  // A dialog the window has open comes forward with it; the focus stays with the window.
  if (QWidget* popup = QApplication::activeModalWidget(); popup && popup->window() != frame) {
    popup->raise();
    frame->activateWindow();
  }
}

}  // namespace

void registerCommands() {
  acedRegCmds()->addCommand(kCommandGroup, "G_QQ", "QQ", ACRX_CMD::MODAL, &openLibraryWindow);
  acedRegCmds()->addCommand(kCommandGroup, "G_ZVREPORT", "ZVREPORT", ACRX_CMD::MODAL,
                            &attributeReport);
}

void unregisterCommands() { acedRegCmds()->removeGroup(kCommandGroup); }

void openLibraryWindow() {
  HostLink& link = hostLink();
  library::SettingsStore& settings = library::settingsStore();
  if (CMainFrame* frame = findLibraryWindow()) {
    bringForward(frame);
  } else {
    // Without a document template, as after unload, QQ does nothing.
    if (!link.docTemplate) return;
    link.docTemplate->openDocument(settings.moduleDirectory() / "Lib.dat");
    // The new frame is found with the same marker-and-title test used above; if that test fails,
    // the frame is neither recorded nor shown.
    CMainFrame* opened = findLibraryWindow();
    if (!opened) return;
    link.libraryWindow = opened;
    opened->setWindowTitle(applicationTitle());
    // A nonzero answer from loadWindowState, asked with no output arguments, opens the window
    // maximized.
    if (settings.loadWindowState(nullptr, nullptr) != 0) opened->showMaximized();
    else opened->show();
    opened->update();
    if (settings.langId() == 1028) opened->postCommand(library::cmd::kTraditionalChinese);
  }
  // With option bit kOptionModalWindow set, the host's frame enters its modal state after every
  // QQ, whether the window was opened or only brought forward.
  if (settings.optionBits() & kOptionModalWindow) acedGetAcadFrame()->BeginModalState();
}

void attributeReport() {
  // Over the host's window; the drawings selected in an open library window are offered.
  std::vector<std::string> selected;
  if (CMainFrame* frame = findLibraryWindow())
    for (int row : frame->list().selectedRows()) selected.push_back(frame->list().fullPath(row));
  openReportDialog(QApplication::activeWindow(), selected);
}
