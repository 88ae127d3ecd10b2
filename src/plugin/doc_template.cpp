#include "plugin/doc_template.h"

#include <memory>

#include "plugin/host_link.h"
#include "plugin/plugin_host_requests.h"
#include "window/library_document.h"
#include "window/main_frame.h"

CMainFrame* DocTemplate::openDocument(const std::filesystem::path& path) {
  auto doc = std::make_unique<CZIRUdaDoc>();
  doc->open(path);  // opening succeeds whatever the file holds
  // Parentless top-level window; it deletes itself on close (Qt::WA_DeleteOnClose).
  auto* frame = new CMainFrame(std::move(doc));
  frame->setHostRequests(hostLink().requests.get());
  frame->setOptionsHost(hostLink().optionsHost.get());
  return frame;
}
