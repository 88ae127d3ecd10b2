#pragma once
// The host: drawings, loaded applications, commands, LISP functions, system variables,
// input, selection sets, the editor's reactors and the command line.
//
// One process-wide instance (Host::instance()), as the host is one per process. Everything
// runs on the main thread. Output of the command line goes to the sink the host window or
// the script runner installs; input comes from the installed InputSource.
//
// The open drawings are a DocumentList and the loaded applications a ModuleRegistry, both
// owned here; the host tells applications when drawings open and close.

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cad/aced.h"
#include "cad/acrx.h"
#include "cad/adscodes.h"
#include "cad/host/document.h"
#include "cad/host/document_list.h"
#include "cad/host/drop_targets.h"
#include "cad/host/input_source.h"
#include "cad/host/keywords.h"
#include "cad/host/lisp_reader.h"
#include "cad/host/module.h"
#include "cad/host/module_registry.h"
#include "cad/host/script_verbs.h"
#include "cad/host/selection_sets.h"
#include "cad/host/sysvars.h"

namespace cadhost {

class EditorImpl;
class HostView;

// A drag that runs (ads_draggen): the selection's entities, and the matrix (world
// coordinates) the program's drag function filled last. The entities themselves stay where
// they are; a window draws them placed by the matrix until the drag ends.
struct DragPreview {
  bool active = false;
  std::vector<AcDbObjectId> entities;
  AcGeMatrix3d matrix;
};

// What a LISP function left as its result.
struct LispResult {
  enum Kind { None, Void, Nil, T, Int, Text, Error } kind = None;
  int number = 0;
  std::string text;  // the text result, or the error message
};

class Host : public AcEdCommandStack, public AcRxDynamicLinker {
 public:
  static Host& instance();
  ~Host() override;

  using Sink = std::function<void(std::string_view)>;
  void setOutput(Sink sink) { sink_ = std::move(sink); }
  // The sink installed now, so that a window can show what a script's sink records.
  const Sink& output() const { return sink_; }
  // Appends to the command line. After the user's answer (or "*Cancel*") ended the line it
  // stood on, text that does not begin with a line break starts a line of its own, so that
  // no message runs on after what the user typed.
  void print(std::string_view text);

  // The host's main frame; a headless one serves until a window installs itself.
  AcadFrame* frame() { return frame_; }
  void setFrame(AcadFrame* frame);  // not owned; nullptr restores the headless frame

  // ---- command line ----
  // Runs a line as the user typed it: command names, their answers and LISP calls. A blank
  // ends an answer as the space bar does, except where a prompt takes blanks.
  void execute(std::string_view line);
  // The user's Escape: cancels what runs; while nothing runs it echoes "*Cancel*" and drops
  // the pre-selection.
  void cancel();
  // Queues a line as if typed; runs it when the host is next idle (runPending()).
  void type(std::string line);
  bool runPending();
  // Files dropped on the drawing: the drawings among them (DropTargets::drawingFiles) are
  // queued and run when the host is next idle (runPending), as one command: the handlers of
  // applications are offered them, else each is inserted by INSERT at `world` (scale 1,
  // rotation 0). A command that runs is cancelled first. False when none is a drawing, and
  // while the frame is in its modal state (its window then takes no drop either).
  bool drop(const std::vector<std::string>& files, const AcGePoint3d& world);
  DropTargets& dropTargets() { return dropTargets_; }
  // Escape from another window or a program: cancels the prompt that waits, if any; while
  // nothing runs it does nothing (and says nothing).
  void postEscape();
  // Runs one command by name (a leading "." forces the built-in one, "_" is ignored).
  int runCommand(std::string_view typed);
  // Runs commands from a program's argument list (ads_command); the arguments answer the
  // prompts, further prompts read the user's input.
  int command(std::deque<InputEvent> args);
  // Built-in commands by upper-case name.
  using BuiltinCommand = std::function<int(Host&)>;
  void addBuiltin(const std::string& name, BuiltinCommand fn);
  bool isActive() const { return commandDepth_ > 0 || inputDepth_ > 0; }

  // ---- input ----
  void setInputSource(InputSource* source) { source_ = source; }  // not owned
  InputSource* inputSource() const { return source_; }
  // The next event for a prompt (program arguments first, then typed-ahead text, then the
  // source). Text comes back one answer at a time.
  InputEvent read(const InputRequest& request);
  // Prints a prompt unless commands run quietly (CMDECHO 0 under a program).
  void prompt(std::string_view text);
  // ads_initget: bits 1 no empty input, 2 no zero, 4 no negative, 128 any text is a
  // keyword; the keywords for the next request only.
  void initget(int flags, std::string_view keywords);
  // Result codes as ads_getxxx. Points are in the current UCS.
  int getPoint(const AcGePoint3d* base, std::string_view prompt, AcGePoint3d& out);
  int getReal(std::string_view prompt, double& out);
  int getInt(std::string_view prompt, int& out);
  int getString(bool blanks, std::string_view prompt, std::string& out);
  int getKword(std::string_view prompt, std::string& out);
  // Calls `moved` for every cursor position (and for the picked point).
  int dragGen(std::string_view prompt, const std::function<void(const AcGePoint3d&)>& moved, AcGePoint3d& out);
  const std::string& lastInput() const { return lastInput_; }

  // ---- what the view shows ----
  const DragPreview& dragPreview() const { return drag_; }
  // Starts a drag preview of `entities`; the matrix starts as the identity. Answers the
  // preview it replaces, for endDragPreview.
  DragPreview beginDragPreview(std::vector<AcDbObjectId> entities);
  // A matrix with a non-finite entry is ignored (the objects stay where they were shown).
  void setDragMatrix(const AcGeMatrix3d& matrix);
  void endDragPreview(DragPreview previous = {});
  // Entities a program took off the screen (ads_redraw mode 2) until it shows them again;
  // kept per drawing and dropped with it. An id of no open drawing is ignored.
  void setEntityHidden(AcDbObjectId id, bool hidden);
  // A redraw of everything brings back what was hidden in the current drawing.
  void showAllEntities();
  const std::set<AcDbObjectId>& hiddenEntities() const;

  // ---- selection ----
  SelectionSets& selectionSets() { return sets_; }
  // Lets the user select objects (with an optional filter); the pre-selection is taken
  // first when `usePickfirst`. RTNORM with something selected, RTNONE for nothing, RTCAN.
  // Only what the user can see is selectable (an invisible entity is neither picked nor
  // found by windows, ALL or Last).
  int selectObjects(const resbuf* filter, std::vector<AcDbObjectId>& out, bool usePickfirst);
  // The same, answered by the blank-separated words of `answers` ("ALL", "L", "W 0,0 9,9").
  int selectWith(const std::string& answers, std::vector<AcDbObjectId>& out);
  std::vector<AcDbObjectId>& pickfirst() { return pickfirst_; }
  // What the "Select objects:" prompt that waits has selected so far (empty when none
  // waits), for the view to highlight.
  const std::vector<AcDbObjectId>& beingSelected() const { return beingSelected_; }
  std::vector<AcDbObjectId>& previous() { return previous_; }
  // Entities of the current drawing's model space that pass the filter.
  std::vector<AcDbObjectId> allEntities(const resbuf* filter = nullptr);
  // The newest entity the user can see (what "Last" selects); null when there is none.
  AcDbObjectId lastVisibleEntity();

  // ---- coordinates ----
  AcGeMatrix3d ucsToWorld() const;
  AcGeMatrix3d worldToUcs() const;
  void setUcs(const AcGePoint3d& origin, const AcGeVector3d& xdir, const AcGeVector3d& ydir);

  // ---- drawings ----
  Document& newDocument(std::string name = {});
  // Reads a drawing file into a new document that becomes current. On failure nothing
  // changes and `error` tells why (the file's name in the host's message).
  Document* openDocument(const std::string& path, std::string& error);
  // The view the user sees (the window installs one); nullptr when headless.
  HostView* view() { return view_; }
  void setView(HostView* view) { view_ = view; }  // not owned
  bool closeCurrentDocument();
  Document* currentDocument() { return documents_.current(); }
  AcDbDatabase* currentDatabase() { return documents_.currentDatabase(); }
  const std::vector<std::unique_ptr<Document>>& documents() const { return documents_.all(); }

  // ---- applications ----
  bool loadApplication(const std::filesystem::path& path) { return modules_.loadApplication(path); }
  bool unloadApplication(const std::string& name) { return modules_.unloadApplication(name); }
  void unloadAll() { modules_.unloadAll(); }
  // Records the host in the registry and loads the applications registered to load at start.
  void startDemandLoading();
  Module* findModule(void* appId) { return modules_.findModule(appId); }
  const std::vector<std::unique_ptr<Module>>& modules() const { return modules_.modules(); }
  // Sends kInvkSubrMsg with an arbitrary function code to a module, bypassing the function
  // table, as a host would after a stale definition; for testing an application's dispatch.
  LispResult invokeRaw(Module& module, short code, const std::vector<LispAtom>& args);

  SysVars& sysvars() { return sysvars_; }
  EditorImpl& editor() { return *editor_; }
  ScriptVerbs& scriptVerbs() { return verbs_; }

  // AcEdCommandStack
  bool addCommand(const std::string& group, const std::string& globalName, const std::string& localName,
                  int /*flags*/, AcRxFunctionPtr fn) override {
    return modules_.addCommand(group, globalName, localName, fn);
  }
  bool removeGroup(const std::string& group) override { return modules_.removeGroup(group); }
  bool hasCommand(const std::string& name) const override { return modules_.hasCommand(name); }

  // AcRxDynamicLinker
  bool loadModule(const std::string& fileName, bool /*printMessage*/) override {
    return modules_.loadModule(fileName);
  }
  bool unloadModule(const std::string& fileName, bool /*printMessage*/) override {
    return modules_.unloadModule(fileName);
  }
  bool isModuleLoaded(const std::string& fileName) const override { return modules_.isModuleLoaded(fileName); }

  // State of the LISP function being invoked (read by the ads_ functions).
  struct Invocation {
    short code = 0;
    std::vector<LispAtom> args;
    LispResult result;
  };
  Invocation* invocation() { return invocation_; }
  // The application whose message is being processed (functions it defines are its own).
  Module* receivingModule() { return modules_.receivingModule(); }

 private:
  bool demandLoadsOnCommand() const;
  Host();
  void runLisp(const LispCall& call);
  bool runBuiltinLisp(const LispCall& call);
  LispResult invoke(Module& module, short code, const std::vector<LispAtom>& args);
  void printLispResult(const LispResult& r);
  void currentDocumentChanged(Document* doc);
  std::string takeAnswer(InputRequest::Kind kind);
  bool echoing() const;
  // The user's answer ended the command line's current line (see print).
  void endInputLine() { lineEnded_ = true; }
  std::vector<AcDbObjectId> selectableEntities();
  void runTopLevel();
  struct PendingDrop {
    std::vector<std::string> files;
    AcGePoint3d world;
  };
  void runDrop(const PendingDrop& drop);
  void sysvarChanged(const std::string& name, const SysVarValue& old);

  // The shared loop of the get functions.
  struct Answer {
    int rc = RTNONE;
    AcGePoint3d point;
    double real = 0;
    int integer = 0;
    std::string text;
  };
  // `kind`: Point, Real, Integer, Text, TextWithBlanks, Keyword or Drag.
  Answer ask(InputRequest::Kind kind, std::string_view prompt,
             const std::function<void(const AcGePoint3d&)>* moved = nullptr);

  Sink sink_;
  bool lineEnded_ = false;
  AcadFrame headlessFrame_;
  AcadFrame* frame_ = &headlessFrame_;
  SysVars sysvars_;
  ScriptVerbs verbs_;  // before the registry, which drops an application's verbs
  DropTargets dropTargets_;  // and its drop handler
  DocumentList documents_;
  ModuleRegistry modules_;
  std::map<std::string, BuiltinCommand> builtins_;
  std::vector<std::string> typed_;
  std::vector<PendingDrop> drops_;
  Invocation* invocation_ = nullptr;

  InputSource* source_ = nullptr;
  std::string typeahead_;
  bool typeaheadPresent_ = false;
  std::vector<std::deque<InputEvent>> feeds_;  // argument lists of running ads_command calls
  bool cancelPending_ = false;
  int inputDepth_ = 0;
  int commandDepth_ = 0;
  int initFlags_ = 0;
  KeywordList initKeywords_;
  std::string lastInput_;

  SelectionSets sets_;
  std::vector<AcDbObjectId> pickfirst_, previous_, beingSelected_;
  AcGePoint3d ucsOrigin_;
  AcGeVector3d ucsX_{1, 0, 0}, ucsY_{0, 1, 0};
  std::unique_ptr<EditorImpl> editor_;
  HostView* view_ = nullptr;
  DragPreview drag_;
  std::map<const Document*, std::set<AcDbObjectId>> hidden_;
};

// What a window shows of the current drawing: the host asks it for the view (MSLIDE), to
// zoom, and to draw again after a change. Main thread.
class HostView {
 public:
  virtual ~HostView() = default;
  // World to pixel of the drawing area, and its size.
  virtual void currentView(double& centreX, double& centreY, double& scale, int& width, int& height) = 0;
  virtual void zoomExtents() = 0;
  virtual void zoomBy(double factor) = 0;
  virtual void regen() = 0;
};

// Registers the built-in commands (UNDO, INSERT, EXPLODE ...) with the host.
void registerBuiltinCommands(Host& host);

}  // namespace cadhost
