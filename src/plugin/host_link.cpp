/*
 * Defines HostLink's constructor and destructor where its owned types are complete, and its single
 * static instance.
 */
#include "plugin/host_link.h"

#include "plugin/doc_template.h"
#include "plugin/explode_reactor.h"
#include "plugin/plugin_host_requests.h"
#include "window/main_frame.h"

HostLink::HostLink() = default;
HostLink::~HostLink() = default;

HostLink& hostLink() {
  static HostLink link;
  return link;
}
