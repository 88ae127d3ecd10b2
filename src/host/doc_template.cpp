#include "host/doc_template.h"

#include <memory>

#include "host/host_link.h"
#include "host/plugin_host_requests.h"
#include "library/main_frame.h"
#include "library/zirudadoc.h"

CMainFrame* DocTemplate::openDocument(const std::filesystem::path& path) {
  auto doc = std::make_unique<CZIRUdaDoc>();
  doc->open(path);  // opening succeeds whatever the file holds
  // Parentless top-level window; it deletes itself on close (Qt::WA_DeleteOnClose).
  auto* frame = new CMainFrame(std::move(doc));
  frame->setHostRequests(hostLink().requests.get());
  return frame;
}
