/*
 * Keeps the editor's reactors without duplicates and forwards each command and deep-clone
 * notification to every one of them. Each notification walks a copy of the list and skips reactors
 * removed in the meantime, so a reactor may remove itself or others while it is being called.
 * acedEditor hands applications the host's single editor.
 */
#include "cad/host/editor.h"

#include <algorithm>

#include "cad/host/host.h"

namespace cadhost {

void EditorImpl::addReactor(AcEditorReactor* r) {
  if (r && !has(r)) reactors_.push_back(r);
}

void EditorImpl::removeReactor(AcEditorReactor* r) { std::erase(reactors_, r); }

bool EditorImpl::has(AcEditorReactor* r) const {
  return std::find(reactors_.begin(), reactors_.end(), r) != reactors_.end();
}

template <typename F>
void EditorImpl::each(F f) {
  // A reactor may remove itself (or another) while being notified.
  auto snapshot = reactors_;
  // A reactor added during the walk is not in the copy, so the first notification it gets is the
  // next one.
  for (AcEditorReactor* r : snapshot)
    if (has(r)) f(r);
}

void EditorImpl::commandWillStart(const std::string& n) { each([&](auto* r) { r->commandWillStart(n.c_str()); }); }
void EditorImpl::commandEnded(const std::string& n) { each([&](auto* r) { r->commandEnded(n.c_str()); }); }
void EditorImpl::commandCancelled(const std::string& n) { each([&](auto* r) { r->commandCancelled(n.c_str()); }); }
void EditorImpl::commandFailed(const std::string& n) { each([&](auto* r) { r->commandFailed(n.c_str()); }); }
void EditorImpl::beginDeepClone(AcDbDatabase* d, AcDbIdMapping& m) { each([&](auto* r) { r->beginDeepClone(d, m); }); }
void EditorImpl::endDeepClone(AcDbIdMapping& m) { each([&](auto* r) { r->endDeepClone(m); }); }

}  // namespace cadhost

AcEditor* acedEditor() { return &cadhost::Host::instance().editor(); }
