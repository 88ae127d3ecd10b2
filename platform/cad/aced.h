#pragma once
// The host's editor and windows as the application sees them: the editor's reactors, the
// main frame with its modal state, the docked command line and the main window.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cad/acge.h"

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

// Drawing files dropped on the host's drawing view (from a file manager or an application's
// window). The handler gets the dropped drawings (local paths of ".dwg" and ".dxf" files, in
// the order dropped; other files are left out) and the drop point in world coordinates, on
// the XY plane of the current UCS. It runs when the host is idle (a command that runs when
// the drop comes is cancelled first), as one command of the host, and answers true when it
// took the drop. The newest application's handler is asked first; when none takes the drop
// the host inserts each drawing with its own INSERT at the drop point (scale 1, rotation 0).
// A handler an application leaves behind is removed when it is unloaded. Main thread only.
using AcEdDropHandler = std::function<bool(const std::vector<std::string>& files, const AcGePoint3d& point)>;

// Registers the calling application's handler, replacing one it registered before.
bool acedRegisterDropHandler(AcEdDropHandler handler);
// False when the calling application has none.
bool acedUnregisterDropHandler();

// The newest drawing release the host's reader accepts, as the number of its version stamp
// (1014 for R14, 1032 for R2018): R2018 while the reading helper for other programs'
// drawings is installed, R14 without it or when the host runs with `--reader-limit 14`.
// Applications refuse to hand the host drawings newer than this. Thread-safe.
int acedGetReaderLimit();

// Reads a drawing file (the host's own, DXF, or another program's through the warm reading
// helpers) into `db`, made without its default tables, on any thread: only `db` is touched,
// none of the host's drawings, commands or settings, so pictures of library drawings can be
// drawn off the host's main thread. Bounded like the host's own reading. False (with the
// reason in `error` when given) when the file cannot be read as a drawing.
bool acedReadDrawingAnyThread(const char* path, AcDbDatabase& db, std::string* error = nullptr);
