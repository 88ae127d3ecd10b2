/*
 * Connects the library window's host interface to the plug-in. The pending request id lives in
 * hostLink(). send turns a command id into a request kind and hands it to bridge::sendRequest,
 * with options read from the settings at the moment of sending.
 */
#include "plugin/plugin_host_requests.h"

#include <QPointer>
#include <QTimer>

#include "bridge/request_sender.h"
#include "bridge/request_state.h"
#include "library/settings_store.h"
#include "plugin/host_link.h"
#include "window/main_frame.h"

std::uint32_t PluginHostRequests::pendingRequest() const { return hostLink().pendingRequest; }

void PluginHostRequests::setPendingRequest(std::uint32_t commandId) { hostLink().pendingRequest = commandId; }

bool PluginHostRequests::send(int commandId, const std::string& fullPath) {
  const auto kind = bridge::requestKindFor(commandId);
  // A command id with no request kind sends nothing and returns false.
  if (!kind) return false;
  bridge::SendOptions options;
  options.returnAfterInserting = library::settingsStore().generalInt(library::settings::general::kReturnAfterInserting) != 0;
  options.closeLibraryWindow = [] {
    // Posted: the window is in the middle of the command that sends.
    QPointer<CMainFrame> frame = hostLink().libraryWindow;
    // The QPointer is checked again when the timer fires, since the window may be gone by then.
    if (frame) QTimer::singleShot(0, frame.data(), [frame] {
      if (frame) frame->close();
    });
  };
  return bridge::sendRequest(*kind, fullPath, options);
}

std::string PluginHostRequests::lastWrittenBlockPath() const { return bridge::requestState().lastWrittenBlockPath; }
