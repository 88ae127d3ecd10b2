#pragma once
// The process-wide link between the host command layer and the library window.
//
// One instance for the process (hostLink()), used on the host's main thread only. It keeps
// the library window (a guarded pointer: it becomes null when the window is destroyed), the
// document template made at load time, and the pending request: the library-window command
// whose host-side half is running (0 outside a hand-over).

#include <QPointer>
#include <cstdint>
#include <memory>

class CMainFrame;
class DocTemplate;

struct HostLink {
  QPointer<CMainFrame> libraryWindow;
  std::unique_ptr<DocTemplate> docTemplate;
  std::uint32_t pendingRequest = 0;

  HostLink();
  ~HostLink();
};

HostLink& hostLink();
