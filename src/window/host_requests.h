#pragma once
// What the library window asks of the host it runs in when it hands a drawing command to
// it: the pending request, the sender that types the LISP call, and the path the new-block
// work wrote last. The plug-in implements it and gives it to the frame; without one (a
// window on its own, as in tests) the commands that need a host stay disabled.
//
// Main thread only. The implementation outlives every frame it is given to.

#include <cstdint>
#include <string>

class TempBlockFolder;

namespace library {

class HostRequests {
 public:
  virtual ~HostRequests() = default;

  // The command whose host-side half runs, 0 for none.
  virtual std::uint32_t pendingRequest() const = 0;
  virtual void setPendingRequest(std::uint32_t commandId) = 0;

  // Hands `fullPath` (a drawing on disk) to the host for `commandId` (32810, 32813, 32815,
  // 32816 or 32817). False when nothing was sent.
  virtual bool send(int commandId, const std::string& fullPath) = 0;

  // The drawing the last new-block request wrote; empty when it wrote none.
  virtual std::string lastWrittenBlockPath() const = 0;

  // Where package members are extracted before they are handed over. The files stay until
  // the host is done with them (the library window may close meanwhile).
  virtual TempBlockFolder& extractionFolder() = 0;
};

}  // namespace library
