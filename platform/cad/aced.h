#pragma once
// The host's windows as the application sees them.

// The host's main frame. In its modal state it ignores user input (its window is disabled)
// while an application window works on its behalf. The state does not nest: a second Begin
// while modal changes nothing, and one End always gives the window back, so a user can never
// be left with a host window that nothing will enable again.
class AcadFrame {
 public:
  virtual ~AcadFrame() = default;
  void BeginModalState();
  void EndModalState();
  bool InModalState() const { return modal_; }
  // Brings the host's window to the foreground.
  virtual void BringToFront() {}

 protected:
  virtual void modalStateChanged(bool /*modal*/) {}

 private:
  bool modal_ = false;
};

AcadFrame* acedGetAcadFrame();
