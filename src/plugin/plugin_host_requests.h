#pragma once
// The plug-in's side of the library window's host interface: the pending request lives in
// HostLink, the senders type the LISP calls into the host's command line, and package
// members extracted for a request stay on disk until the plug-in is unloaded.
//
// Owned by HostLink from load to unload; host main thread only.

#include "packages/temp_block_folder.h"
#include "window/host_requests.h"

class PluginHostRequests : public library::HostRequests {
 public:
  std::uint32_t pendingRequest() const override;
  void setPendingRequest(std::uint32_t commandId) override;
  bool send(int commandId, const std::string& fullPath) override;
  std::string lastWrittenBlockPath() const override;
  TempBlockFolder& extractionFolder() override { return extracted_; }

 private:
  TempBlockFolder extracted_;
};
