#pragma once
// HostModalPause: while the library window works, the host's window is in its modal state
// and refuses input, drops included. A drag that starts in the library window and may end
// in the host's drawing lifts that state for its length and puts it back afterwards, unless
// the window that started the drag is gone or hidden by then (the user's work there ended).

#include <QPointer>
#include <QWidget>

#include "cad/aced.h"

class HostModalPause {
 public:
  explicit HostModalPause(QWidget* owner)
      : owner_(owner ? owner->window() : nullptr), frame_(acedGetAcadFrame()), paused_(frame_ && frame_->InModalState()) {
    if (paused_) frame_->EndModalState();
  }
  ~HostModalPause() {
    if (paused_ && owner_ && owner_->isVisible() && acedGetAcadFrame() == frame_) frame_->BeginModalState();
  }
  HostModalPause(const HostModalPause&) = delete;
  HostModalPause& operator=(const HostModalPause&) = delete;

 private:
  QPointer<QWidget> owner_;
  AcadFrame* frame_;
  bool paused_;
};
