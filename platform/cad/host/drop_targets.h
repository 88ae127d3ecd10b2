#pragma once
// The drop handlers applications register for drawing files dropped on the drawing view,
// one per application, and which of the dropped files are drawings at all.
//
// Owned by the Host; main thread only.

#include <string>
#include <vector>

#include "cad/aced.h"

namespace cadhost {

class DropTargets {
 public:
  // Replaces a handler `owner` registered before. False for an empty handler.
  bool add(AcEdDropHandler handler, const void* owner);
  // False when `owner` has none.
  bool remove(const void* owner);
  bool empty() const { return handlers_.empty(); }
  // Offers the drop to the handlers, the newest first, until one takes it; answers whether one
  // did. A handler may register or remove handlers meanwhile.
  bool offer(const std::vector<std::string>& files, const AcGePoint3d& world) const;

  // The entries of `files` that name drawings (".dwg" or ".dxf", in any case), in order.
  static std::vector<std::string> drawingFiles(const std::vector<std::string>& files);

 private:
  struct Target {
    AcEdDropHandler handler;
    const void* owner;
  };
  std::vector<Target> handlers_;  // newest last
};

}  // namespace cadhost
