/*
 * Keeps at most one drop handler per owner and offers dropped drawing files to them, newest first.
 * The two aced entry points key the handler by the module whose message the host is processing.
 * drawingFiles narrows a drop to .dwg and .dxf entries before any handler sees it.
 */
#include "cad/host/drop_targets.h"

#include <algorithm>
#include <filesystem>

#include "cad/host/host.h"
#include "os/ascii_text.h"

namespace cadhost {

bool DropTargets::add(AcEdDropHandler handler, const void* owner) {
  if (!handler) return false;
  // Removing first makes a second registration by the same owner replace the first instead of
  // stacking behind it.
  remove(owner);
  handlers_.push_back({std::move(handler), owner});
  return true;
}

bool DropTargets::remove(const void* owner) {
  return std::erase_if(handlers_, [owner](const Target& t) { return t.owner == owner; }) > 0;
}

bool DropTargets::offer(const std::vector<std::string>& files, const AcGePoint3d& world) const {
  // A copy: a handler may change the registrations while it runs.
  const std::vector<Target> handlers = handlers_;
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
    if (it->handler(files, world)) return true;
  return false;
}

std::vector<std::string> DropTargets::drawingFiles(const std::vector<std::string>& files) {
  std::vector<std::string> drawings;
  for (const std::string& f : files) {
    // extension() keeps the dot and upper-casing ignores case, so "plan.Dwg" gives ".DWG".
    const std::string ext = os::upperAscii(std::filesystem::path(f).extension().string());
    if (ext == ".DWG" || ext == ".DXF") drawings.push_back(f);
  }
  return drawings;
}

}  // namespace cadhost

bool acedRegisterDropHandler(AcEdDropHandler handler) {
  cadhost::Host& host = cadhost::Host::instance();
  return host.dropTargets().add(std::move(handler), host.receivingModule());
}

bool acedUnregisterDropHandler() {
  cadhost::Host& host = cadhost::Host::instance();
  return host.dropTargets().remove(host.receivingModule());
}
