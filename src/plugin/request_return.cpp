/*
 * Ends a hand-over from the host side. finishRequest reads the return-after-inserting setting and
 * either returns to the library window or only clears the pending id.
 */
#include "plugin/request_return.h"

#include "cad/aced.h"
#include "library/settings_store.h"
#include "plugin/host_link.h"
#include "window/main_frame.h"

void returnToLibraryWindow() {
  HostLink& link = hostLink();
  CMainFrame* frame = link.libraryWindow.data();
  if (!frame || frame->isClosing() || link.pendingRequest == 0) {
    // Nobody is left to end the request; a later call typed by hand must find none.
    link.pendingRequest = 0;
    return;
  }
  // Restores a hidden or minimised window and brings it forward before the command is posted to
  // it.
  if (frame->isHidden()) frame->show();
  if (frame->isMinimized()) frame->showNormal();
  frame->raise();
  frame->activateWindow();
  frame->postCommand(static_cast<int>(link.pendingRequest));
  if (library::settingsStore().optionBits() & library::settings::option::kModalWindow) {
    if (AcadFrame* host = acedGetAcadFrame()) host->BeginModalState();
  }
}

void clearPendingRequest() { hostLink().pendingRequest = 0; }

void finishRequest() {
  if (library::settingsStore().generalInt(library::settings::general::kReturnAfterInserting) != 0) returnToLibraryWindow();
  else clearPendingRequest();
}
