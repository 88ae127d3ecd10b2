/*
 * Holds the single process-wide HostLink, created on the first call to hostLink().
 */
#include "host/host_link.h"

#include "host/doc_template.h"
#include "host/plugin_host_requests.h"
#include "library/main_frame.h"

HostLink::HostLink() = default;
HostLink::~HostLink() = default;

HostLink& hostLink() {
  static HostLink link;
  return link;
}
