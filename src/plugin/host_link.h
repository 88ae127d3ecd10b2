#pragma once
// The process-wide link between the host command layer and the library window.
//
// One instance for the process (hostLink()), used on the host's main thread only. It keeps
// the library window (a guarded pointer: it becomes null when the window is destroyed), the
// document template made at load time, the pending request: the library-window command
// whose host-side half is running (0 outside a hand-over), and the window's way to hand
// commands to the host (made at load, given to every library window, released at unload),
// and the explode reactor while it is attached.

#include <QPointer>
#include <cstdint>
#include <memory>

class CMainFrame;
class DocTemplate;
class ExplodeReactor;
class OptionsHost;
class PluginHostRequests;

struct HostLink {
  QPointer<CMainFrame> libraryWindow;
  std::unique_ptr<DocTemplate> docTemplate;
  std::uint32_t pendingRequest = 0;
  std::unique_ptr<PluginHostRequests> requests;
  // The explode reactor while it is attached to the host's editor (explode_reactor.h).
  std::unique_ptr<ExplodeReactor> explodeReactor;
  // The reactor and the registration places as the library window reaches them.
  std::unique_ptr<OptionsHost> optionsHost;

  HostLink();
  ~HostLink();
};

HostLink& hostLink();
