/*
 * Runs the host's command line, LISP dispatch, file drops, UCS transforms, document notifications
 * and view state. A typed line becomes the typeahead that runTopLevel splits into answers: a
 * leading '(' marks a LISP call, anything else a command name. Lines and drops that arrive while a
 * command or prompt is active are queued and replayed by runPending once the host is idle.
 * runCommand resolves a name against application and built-in commands, opens an undo step and
 * brackets the call with editor notifications. Opening and closing drawings are broadcast to
 * modules, and a change of drawing clears the selections.
 */
#include "cad/host/host.h"

#include "cad/db/deep_cloner.h"
#include "cad/host/demand_loader.h"
#include "cad/host/editor.h"
#include "os/ascii_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace cadhost {
namespace {

}  // namespace

// Built on the first call; the constructor registers the built-in commands, so they exist before
// any caller gets the host.
Host& Host::instance() {
  static Host host;
  return host;
}

Host::Host()
    : documents_([this](Document* doc) { currentDocumentChanged(doc); }),
      modules_(documents_, verbs_, [this](std::string_view text) { print(text); }),
      editor_(std::make_unique<EditorImpl>()) {
  // Unloading a module drops its drop handler, which acedRegisterDropHandler keyed by the module's
  // address.
  modules_.setUnloadHook([this](const Module& m) { dropTargets_.remove(&m); });
  // Deep clones then reach the editor's reactors; the destructor unsets this listener before
  // editor_ goes.
  setDeepCloneListener(editor_.get());
  sysvars_.setObserver([this](const std::string& name, const SysVarValue& old) { sysvarChanged(name, old); });
  setUcs({}, {1, 0, 0}, {0, 1, 0});
  registerBuiltinCommands(*this);
}

Host::~Host() { setDeepCloneListener(nullptr); }

void Host::print(std::string_view text) {
  if (text.empty()) return;
  // endInputLine sets lineEnded_ after an echoed answer, and the next text gets its own line break
  // unless it starts with one: after "Command: LINE", print("Specify") writes "\n" and then
  // "Specify".
  if (lineEnded_) {
    lineEnded_ = false;
    if (text.front() != '\n' && sink_) sink_("\n");
  }
  if (sink_) sink_(text);
}

void Host::setFrame(AcadFrame* frame) { frame_ = frame ? frame : &headlessFrame_; }

void Host::sysvarChanged(const std::string& name, const SysVarValue& old) {
  // Variables a command changes come back when the command is undone.
  Document* current = documents_.current();
  // Only undoable variables are journalled, and only while a drawing is open; undoing restores the
  // old value through set.
  if (!current || !sysvars_.isUndoable(name)) return;
  current->database()->undoJournal().sysvarChanged([this, name, old] { sysvars_.set(name, old); });
}

// ---- command line ----

void Host::execute(std::string_view rawLine) {
  std::string line(os::trimSpace(rawLine));
  if (line.empty()) return;
  if (isActive()) {
    // Typed while a command waits (from another window): runs when the host is idle again.
    typed_.push_back(line);
    return;
  }
  // runTopLevel keeps taking answers from this line while typeaheadPresent_ stays set.
  typeahead_ = line;
  typeaheadPresent_ = true;
  runTopLevel();
}

void Host::runTopLevel() {
  while (typeaheadPresent_) {
    std::string token = takeAnswer(InputRequest::Command);
    if (token.empty()) continue;
    print("\nCommand: " + token);
    endInputLine();
    if (token.front() == '(') {
      std::string error;
      auto call = readLispCall(token, &error);
      // A call that does not parse prints the reader's error, and the loop goes on with the rest
      // of the line.
      if (!call) {
        print("\n; error: " + error);
        continue;
      }
      runLisp(*call);
      continue;
    }
    runCommand(token);
  }
}

void Host::cancel() {
  // While a command or prompt runs, Escape is posted to it and nothing is echoed.
  if (isActive()) {
    postEscape();
    return;
  }
  print("\n*Cancel*");
  endInputLine();
  // Escape at the command prompt deselects what was picked for the next command.
  if (!pickfirst_.empty()) {
    pickfirst_.clear();
    if (view_) view_->regen();
  }
}

void Host::type(std::string line) {
  typed_.push_back(std::move(line));
  if (source_) source_->textTyped();
}

bool Host::drop(const std::vector<std::string>& files, const AcGePoint3d& world) {
  // In its modal state the host takes no input, a drop no more than a click.
  if (frame_->InModalState()) return false;
  std::vector<std::string> drawings = DropTargets::drawingFiles(files);
  if (drawings.empty()) return false;
  drops_.push_back({std::move(drawings), world});
  // As a CAD program does, the drop ends what the user was doing.
  if (isActive()) postEscape();
  if (source_) source_->textTyped();
  return true;
}

void Host::runDrop(const PendingDrop& drop) {
  AcDbDatabase* db = documents_.currentDatabase();
  if (!db) return;
  // The journal step opens once for the whole drop, and raising commandDepth_ keeps isActive true
  // while handlers and inserts run, so input that arrives meanwhile is queued.
  db->undoJournal().beginCommand();
  ++commandDepth_;
  if (!dropTargets_.offer(drop.files, drop.world)) {
    // INSERT takes its point in the current UCS, so the world drop point is converted; the three
    // Enters take the defaults of the remaining prompts.
    const AcGePoint3d at = worldToUcs().apply(drop.world);
    for (const std::string& file : drop.files) {
      // The block is named after the file without folder or extension: "parts/bolt.dwg" gives
      // "bolt=parts/bolt.dwg".
      const std::string name = std::filesystem::path(file).stem().string();
      command({InputEvent::makeText(".INSERT"), InputEvent::makeText(name + "=" + file),
               InputEvent::makePoint(InputEvent::Point, at), InputEvent::make(InputEvent::Enter),
               InputEvent::make(InputEvent::Enter), InputEvent::make(InputEvent::Enter)});
    }
  }
  --commandDepth_;
  if (view_) view_->regen();
}

bool Host::runPending() {
  // Queued work waits while anything is active; drops run before typed lines.
  if ((typed_.empty() && drops_.empty()) || isActive()) return false;
  // The queues are taken into locals first because running them can queue more; anything queued
  // then waits for the next call.
  auto drops = std::move(drops_);
  drops_.clear();
  for (const PendingDrop& d : drops) runDrop(d);
  auto lines = std::move(typed_);
  typed_.clear();
  for (auto& l : lines) {
    size_t start = 0;
    // Text typed by a program may hold several lines.
    while (start <= l.size()) {
      size_t nl = l.find('\n', start);
      execute(std::string_view(l).substr(start, nl == std::string::npos ? std::string::npos : nl - start));
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
  }
  return true;
}

void Host::startDemandLoading() { modules_.startDemandLoading(hostRegistryFile()); }

bool Host::demandLoadsOnCommand() const {
  auto v = sysvars_.get("DEMANDLOAD");
  const int* n = v ? std::get_if<int>(&*v) : nullptr;
  // An unset or non-integer DEMANDLOAD disables loading on command; the value 3 has bit 2 set, the
  // value 1 does not.
  return n && (*n & 2);
}

void Host::addBuiltin(const std::string& name, BuiltinCommand fn) { builtins_[os::upperAscii(name)] = std::move(fn); }

int Host::runCommand(std::string_view typed) {
  std::string name(typed);
  bool builtinFirst = false;
  // Leading '_' and '.' are stripped in any mix, and any '.' among them makes a built-in win over
  // an application command of the same name: "._LINE" looks up "LINE" with builtinFirst set.
  while (!name.empty() && (name.front() == '_' || name.front() == '.')) {
    builtinFirst = builtinFirst || name.front() == '.';
    name.erase(0, 1);
  }
  name = os::upperAscii(name);
  AcRxFunctionPtr appFn = nullptr;
  std::string global = name;
  if (const auto* c = modules_.findCommand(name)) {
    appFn = c->fn;  // copied: the command may change the stack
    global = os::upperAscii(c->globalName);
  }
  BuiltinCommand builtin;
  // The built-in is used when '.' forces it or when no application defines the name, and then its
  // own name is the global name.
  if (auto it = builtins_.find(name); it != builtins_.end() && (builtinFirst || !appFn)) {
    builtin = it->second;
    appFn = nullptr;
    global = name;
  }
  // A command of a registered application that is not loaded yet loads it (DEMANDLOAD bit 2).
  if (!appFn && !builtin && demandLoadsOnCommand() && modules_.loadForCommand(name)) {
    if (const auto* c = modules_.findCommand(name)) {
      appFn = c->fn;
      global = os::upperAscii(c->globalName);
    }
  }
  if (!appFn && !builtin) {
    print("\nUnknown command \"" + name + "\".  Press F1 for help.");
    return RTERROR;
  }
  // The undo step opens before reactors hear that the command will start.
  if (AcDbDatabase* db = documents_.currentDatabase()) db->undoJournal().beginCommand();
  editor_->commandWillStart(global);
  // While commandDepth_ is raised, isActive is true, so typed lines and drops are queued instead
  // of run.
  ++commandDepth_;
  int rc = RTNORM;
  // An application command returns nothing and so always ends normally; only a built-in can report
  // RTCAN or RTERROR.
  if (appFn) appFn();
  else rc = builtin(*this);
  --commandDepth_;
  if (rc == RTCAN) editor_->commandCancelled(global);
  else if (rc == RTERROR) editor_->commandFailed(global);
  else editor_->commandEnded(global);
  return rc;
}

int Host::command(std::deque<InputEvent> args) {
  // The commands run here answer their prompts from the back feed first; each turn of the loop
  // takes its next event as a command name.
  feeds_.push_back(std::move(args));
  int rc = RTNORM;
  while (!feeds_.back().empty()) {
    InputEvent e = std::move(feeds_.back().front());
    feeds_.back().pop_front();
    // Enter and blank text between commands are skipped; a point, a LISP expression or any other
    // non-name stops the list with RTERROR.
    if (e.kind == InputEvent::Enter || (e.kind == InputEvent::Text && os::trimSpace(e.text).empty())) continue;
    if (e.kind != InputEvent::Text || os::trimSpace(e.text).front() == '(') {
      print("\nInvalid command input.");
      rc = RTERROR;
      break;
    }
    std::string name(os::trimSpace(e.text));
    if (echoing()) {
      print("\nCommand: " + name);
      endInputLine();
    }
    rc = runCommand(name);
    // A cancelled or failed command ends the list, and its remaining arguments are dropped with
    // the feed.
    if (rc == RTCAN || rc == RTERROR) break;
  }
  feeds_.pop_back();
  // Any other code, such as RTNONE, is reported as RTNORM.
  return rc == RTCAN || rc == RTERROR ? rc : RTNORM;
}

void Host::runLisp(const LispCall& call) {
  // Built-in functions shadow application ones. The rest are looked up in the current drawing's
  // own function table, so a function defined in one drawing is unknown in another.
  if (runBuiltinLisp(call)) return;
  std::string name = os::upperAscii(call.name);
  if (Document* current = documents_.current()) {
    auto& fns = current->functions();
    if (auto it = fns.find(name); it != fns.end()) {
      printLispResult(invoke(*it->second.module, it->second.code, call.args));
      return;
    }
  }
  print("\n; error: no function definition: " + name);
}

bool Host::runBuiltinLisp(const LispCall& call) {
  std::string name = os::upperAscii(call.name);
  auto stringArg = [&](size_t i) -> const std::string* {
    return i < call.args.size() ? std::get_if<std::string>(&call.args[i]) : nullptr;
  };
  if (name == "ARXLOAD" || name == "ARXUNLOAD") {
    const std::string* arg = stringArg(0);
    if (!arg) {
      print("\n; error: bad argument type");
      return true;
    }
    bool ok = name == "ARXLOAD" ? loadApplication(*arg) : unloadApplication(*arg);
    print(ok ? "\n\"" + *arg + "\"" : std::string("\nnil"));
    return true;
  }
  if (name == "GETVAR") {
    const std::string* arg = stringArg(0);
    auto v = arg ? sysvars_.get(*arg) : std::nullopt;
    print("\n" + (v ? SysVars::format(*v) : std::string("nil")));
    return true;
  }
  if (name == "SETVAR") {
    const std::string* arg = stringArg(0);
    // Needs exactly two arguments: the name, then an integer, real or text value.
    if (!arg || call.args.size() != 2) {
      print("\n; error: bad argument type");
      return true;
    }
    const LispAtom& a = call.args[1];
    SysVarValue v;
    if (auto i = std::get_if<int>(&a)) v = *i;
    else if (auto d = std::get_if<double>(&a)) v = *d;
    else if (auto s = std::get_if<std::string>(&a)) v = *s;
    else {
      print("\n; error: bad argument type");
      return true;
    }
    if (!sysvars_.set(*arg, v)) {
      print("\n; error: AutoLISP variable setting rejected: " + os::upperAscii(*arg));
      return true;
    }
    print("\n" + SysVars::format(*sysvars_.get(*arg)));
    return true;
  }
  if (name == "COMMAND") {
    // Each argument answers one prompt; nil (or "") is Enter.
    std::deque<InputEvent> args;
    for (const auto& a : call.args) {
      if (auto s = std::get_if<std::string>(&a)) args.push_back(InputEvent::makeText(*s));
      else if (auto i = std::get_if<int>(&a)) args.push_back(InputEvent::makeText(std::to_string(*i)));
      else if (auto d = std::get_if<double>(&a)) args.push_back(InputEvent::makeText(SysVars::format(*d)));
      else args.push_back(InputEvent::make(InputEvent::Enter));
    }
    command(std::move(args));
    // The call itself always answers nil, whatever the commands returned.
    print("\nnil");
    return true;
  }
  return false;
}

LispResult Host::invoke(Module& module, short code, const std::vector<LispAtom>& args) {
  // invocation_ is saved and restored around the send, so a function invoked while another runs
  // gets its own state, and the outer one gets its own back afterwards.
  Invocation inv{code, args, {}};
  Invocation* previous = invocation_;
  invocation_ = &inv;
  modules_.send(module, AcRx::kInvkSubrMsg);
  invocation_ = previous;
  return inv.result;
}

LispResult Host::invokeRaw(Module& module, short code, const std::vector<LispAtom>& args) {
  return invoke(module, code, args);
}

void Host::printLispResult(const LispResult& r) {
  switch (r.kind) {
    case LispResult::Void: break;
    // None means the function left no result and prints nil like Nil; Void prints nothing.
    case LispResult::None:
    case LispResult::Nil: print("\nnil"); break;
    case LispResult::T: print("\nT"); break;
    case LispResult::Int: print("\n" + std::to_string(r.number)); break;
    case LispResult::Text: print("\n\"" + r.text + "\""); break;
    case LispResult::Error: print("\n; error: " + r.text); break;
  }
}

// ---- coordinates ----

void Host::setUcs(const AcGePoint3d& origin, const AcGeVector3d& xdir, const AcGeVector3d& ydir) {
  // Y is rebuilt as Z × X, so the axes are orthonormal even when ydir is not perpendicular: xdir
  // (1,0,0) and ydir (1,1,0) give Z (0,0,1) and Y (0,1,0).
  AcGeVector3d x = xdir.normal();
  AcGeVector3d z = x.crossProduct(ydir).normal();
  // A zero xdir, or a ydir parallel to it, leaves the UCS unchanged.
  if (x.length() == 0 || z.length() == 0) return;
  ucsOrigin_ = origin;
  ucsX_ = x;
  ucsY_ = z.crossProduct(x);
  sysvars_.setInternal("UCSORG", Point3{origin.x, origin.y, origin.z});
  sysvars_.setInternal("UCSXDIR", Point3{ucsX_.x, ucsX_.y, ucsX_.z});
  sysvars_.setInternal("UCSYDIR", Point3{ucsY_.x, ucsY_.y, ucsY_.z});
  sysvars_.setInternal("WORLDUCS", ucsToWorld().isIdentity(1e-12) ? 1 : 0);
}

AcGeMatrix3d Host::ucsToWorld() const {
  AcGeVector3d z = ucsX_.crossProduct(ucsY_);
  AcGeMatrix3d m;
  // The axes are the columns and the origin the translation, so the matrix maps UCS coordinates to
  // world coordinates.
  const AcGeVector3d cols[3] = {ucsX_, ucsY_, z};
  for (int c = 0; c < 3; ++c) {
    m(0, c) = cols[c].x;
    m(1, c) = cols[c].y;
    m(2, c) = cols[c].z;
  }
  m(0, 3) = ucsOrigin_.x;
  m(1, 3) = ucsOrigin_.y;
  m(2, 3) = ucsOrigin_.z;
  return m;
}

AcGeMatrix3d Host::worldToUcs() const {
  // The rotation is orthonormal, so its transpose is its inverse, and the translation becomes
  // minus the transposed rotation applied to the origin: origin (5,0,0) with world axes gives
  // (-5,0,0).
  AcGeMatrix3d to = ucsToWorld(), back;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) back(r, c) = to(c, r);
  AcGePoint3d t = back.apply(ucsOrigin_);
  back(0, 3) = -t.x;
  back(1, 3) = -t.y;
  back(2, 3) = -t.z;
  return back;
}

// ---- drawings ----

Document& Host::newDocument(std::string name) {
  Document& doc = documents_.create(std::move(name));
  // Applications get kLoadDwgMsg once the new document is already current.
  modules_.broadcast(AcRx::kLoadDwgMsg);
  return doc;
}

Document* Host::openDocument(const std::string& path, std::string& error) {
  Document* doc = documents_.open(path, error);
  if (doc) modules_.broadcast(AcRx::kLoadDwgMsg);
  return doc;
}

bool Host::closeCurrentDocument() {
  if (!documents_.current()) return false;
  // kUnloadDwgMsg goes out while the closing drawing is still current.
  modules_.broadcast(AcRx::kUnloadDwgMsg);
  // The ids refer into the drawing that goes; ordering them later would read freed slots.
  hidden_.erase(documents_.current());
  documents_.closeCurrent();
  return true;
}

void Host::currentDocumentChanged(Document* doc) {
  // Selections belong to the drawing they were made in.
  pickfirst_.clear();
  previous_.clear();
  sysvars_.setInternal("DWGNAME", doc ? doc->name() : std::string());
}

// ---- what the view shows ----

DragPreview Host::beginDragPreview(std::vector<AcDbObjectId> entities) {
  // The replaced preview is handed back, so a nested drag can restore it through endDragPreview.
  DragPreview previous = std::move(drag_);
  drag_ = DragPreview{true, std::move(entities), AcGeMatrix3d()};
  if (view_) view_->regen();
  return previous;
}

void Host::setDragMatrix(const AcGeMatrix3d& matrix) {
  // A non-finite entry keeps the previous matrix and skips the redraw.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (!std::isfinite(matrix(r, c))) return;
  drag_.matrix = matrix;
  if (view_) view_->regen();
}

void Host::endDragPreview(DragPreview previous) {
  drag_ = std::move(previous);
  if (view_) view_->regen();
}

void Host::setEntityHidden(AcDbObjectId id, bool hidden) {
  if (id.isNull()) return;
  const Document* owner = nullptr;
  // The owner is the document whose database holds the id.
  for (auto& d : documents_.all())
    if (d->database() == id.database()) owner = d.get();
  if (!owner) return;
  if (hidden) hidden_[owner].insert(id);
  else if (auto it = hidden_.find(owner); it != hidden_.end()) it->second.erase(id);
  if (view_) view_->regen();
}

void Host::showAllEntities() {
  // Only the current drawing's hidden entities come back; other drawings keep theirs.
  hidden_.erase(documents_.current());
  if (view_) view_->regen();
}

const std::set<AcDbObjectId>& Host::hiddenEntities() const {
  // A static empty set lets a reference be returned when the current drawing hides nothing or no
  // drawing is open.
  static const std::set<AcDbObjectId> none;
  auto it = hidden_.find(documents_.current());
  return it == hidden_.end() ? none : it->second;
}

}  // namespace cadhost
