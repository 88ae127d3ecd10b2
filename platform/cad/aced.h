#pragma once
// The host's editor and windows as the application sees them: the editor's reactors, the
// main frame with its modal state, the docked command line and the main window.

#include <cstddef>

class AcDbDatabase;
class AcDbIdMapping;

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

// A host window that takes messages: a typed character, or a block of data.
class AcadMessageWindow {
 public:
  virtual ~AcadMessageWindow() = default;
  // A character as if typed; 27 (Escape) cancels the command or prompt that runs.
  virtual bool postChar(int ch) = 0;
  // Data tagged 1 on the main window is text (with its terminating zero) that the host
  // types into its command line once it is idle. Other tags are refused.
  virtual bool copyData(unsigned long tag, const void* data, std::size_t size) = 0;
};
AcadMessageWindow* acedGetAcadDockCmdLine();
AcadMessageWindow* adsw_acadMainWnd();

// Notifications of the host's editor. Every one has an empty default. Command names are
// the global names without prefix ("EXPLODE").
class AcEditorReactor {
 public:
  virtual ~AcEditorReactor() = default;
  virtual void commandWillStart(const char* /*cmdStr*/) {}
  virtual void commandEnded(const char* /*cmdStr*/) {}
  virtual void commandCancelled(const char* /*cmdStr*/) {}
  virtual void commandFailed(const char* /*cmdStr*/) {}
  virtual void beginDeepClone(AcDbDatabase* /*to*/, AcDbIdMapping& /*mapping*/) {}
  // The deep clone has ended; the mapping holds every pair.
  virtual void endDeepClone(AcDbIdMapping& /*mapping*/) {}
};

// The editor. Reactors are not owned; remove one before destroying it.
class AcEditor {
 public:
  virtual ~AcEditor() = default;
  virtual void addReactor(AcEditorReactor* reactor) = 0;
  virtual void removeReactor(AcEditorReactor* reactor) = 0;
};
AcEditor* acedEditor();
