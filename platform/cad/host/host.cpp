#include "cad/host/host.h"

#include "cad/db/deep_cloner.h"
#include "cad/host/editor.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace cadhost {
namespace {

std::string upper(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::toupper(c); });
  return r;
}

std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// Modules that belong to the host itself and are "loaded" without a file.
bool isHostModule(const std::string& lowerName) { return lowerName == "acsiobj.arx"; }

std::string lower(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::tolower(c); });
  return r;
}

std::filesystem::path hostDirectory() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

Host& Host::instance() {
  static Host host;
  return host;
}

Host::Host() : editor_(std::make_unique<EditorImpl>()) {
  setDeepCloneListener(editor_.get());
  sysvars_.setObserver([this](const std::string& name, const SysVarValue& old) { sysvarChanged(name, old); });
  setUcs({}, {1, 0, 0}, {0, 1, 0});
  registerBuiltinCommands(*this);
}

Host::~Host() { setDeepCloneListener(nullptr); }

void Host::print(std::string_view text) {
  if (sink_) sink_(text);
}

void Host::setFrame(AcadFrame* frame) { frame_ = frame ? frame : &headlessFrame_; }

void Host::sysvarChanged(const std::string& name, const SysVarValue& old) {
  // Variables a command changes come back when the command is undone.
  if (!current_ || !sysvars_.isUndoable(name)) return;
  current_->database()->undoJournal().sysvarChanged([this, name, old] { sysvars_.set(name, old); });
}

// ---- command line ----

void Host::execute(std::string_view rawLine) {
  std::string line = trim(rawLine);
  if (line.empty()) return;
  if (isActive()) {
    // Typed while a command waits (from another window): runs when the host is idle again.
    typed_.push_back(line);
    return;
  }
  typeahead_ = line;
  typeaheadPresent_ = true;
  runTopLevel();
}

void Host::runTopLevel() {
  while (typeaheadPresent_) {
    std::string token = takeAnswer(InputRequest::Command);
    if (token.empty()) continue;
    print("\nCommand: " + token);
    if (token.front() == '(') {
      std::string error;
      auto call = readLispCall(token, &error);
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
  if (isActive()) {
    postEscape();
    return;
  }
  print("\n*Cancel*");
}

void Host::type(std::string line) {
  typed_.push_back(std::move(line));
  if (source_) source_->textTyped();
}

bool Host::runPending() {
  if (typed_.empty() || isActive()) return false;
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

void Host::addBuiltin(const std::string& name, BuiltinCommand fn) { builtins_[upper(name)] = std::move(fn); }

int Host::runCommand(std::string_view typed) {
  std::string name(typed);
  bool builtinFirst = false;
  while (!name.empty() && (name.front() == '_' || name.front() == '.')) {
    builtinFirst = builtinFirst || name.front() == '.';
    name.erase(0, 1);
  }
  name = upper(name);
  AcRxFunctionPtr appFn = nullptr;
  std::string global = name;
  for (auto it = commands_.rbegin(); it != commands_.rend(); ++it) {
    if (upper(it->globalName) == name || upper(it->localName) == name) {
      appFn = it->fn;  // the command may change the stack
      global = upper(it->globalName);
      break;
    }
  }
  BuiltinCommand builtin;
  if (auto it = builtins_.find(name); it != builtins_.end() && (builtinFirst || !appFn)) {
    builtin = it->second;
    appFn = nullptr;
    global = name;
  }
  if (!appFn && !builtin) {
    print("\nUnknown command \"" + name + "\".  Press F1 for help.");
    return RTERROR;
  }
  if (current_) current_->database()->undoJournal().beginCommand();
  editor_->commandWillStart(global);
  ++commandDepth_;
  int rc = RTNORM;
  if (appFn) appFn();
  else rc = builtin(*this);
  --commandDepth_;
  if (rc == RTCAN) editor_->commandCancelled(global);
  else if (rc == RTERROR) editor_->commandFailed(global);
  else editor_->commandEnded(global);
  return rc;
}

int Host::command(std::deque<InputEvent> args) {
  feeds_.push_back(std::move(args));
  int rc = RTNORM;
  while (!feeds_.back().empty()) {
    InputEvent e = std::move(feeds_.back().front());
    feeds_.back().pop_front();
    if (e.kind == InputEvent::Enter || (e.kind == InputEvent::Text && trim(e.text).empty())) continue;
    if (e.kind != InputEvent::Text || trim(e.text).front() == '(') {
      print("\nInvalid command input.");
      rc = RTERROR;
      break;
    }
    std::string name = trim(e.text);
    if (echoing()) print("\nCommand: " + name);
    rc = runCommand(name);
    if (rc == RTCAN || rc == RTERROR) break;
  }
  feeds_.pop_back();
  return rc == RTCAN || rc == RTERROR ? rc : RTNORM;
}

void Host::runLisp(const LispCall& call) {
  if (runBuiltinLisp(call)) return;
  std::string name = upper(call.name);
  if (current_) {
    auto& fns = current_->functions();
    if (auto it = fns.find(name); it != fns.end()) {
      printLispResult(invoke(*it->second.module, it->second.code, call.args));
      return;
    }
  }
  print("\n; error: no function definition: " + name);
}

bool Host::runBuiltinLisp(const LispCall& call) {
  std::string name = upper(call.name);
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
      print("\n; error: AutoLISP variable setting rejected: " + upper(*arg));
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
    print("\nnil");
    return true;
  }
  return false;
}

LispResult Host::invoke(Module& module, short code, const std::vector<LispAtom>& args) {
  Invocation inv{code, args, {}};
  Invocation* previous = invocation_;
  invocation_ = &inv;
  send(module, AcRx::kInvkSubrMsg);
  invocation_ = previous;
  return inv.result;
}

LispResult Host::invokeRaw(Module& module, short code, const std::vector<LispAtom>& args) {
  return invoke(module, code, args);
}

void Host::printLispResult(const LispResult& r) {
  switch (r.kind) {
    case LispResult::Void: break;
    case LispResult::None:
    case LispResult::Nil: print("\nnil"); break;
    case LispResult::T: print("\nT"); break;
    case LispResult::Int: print("\n" + std::to_string(r.number)); break;
    case LispResult::Text: print("\n\"" + r.text + "\""); break;
    case LispResult::Error: print("\n; error: " + r.text); break;
  }
}

int Host::send(Module& module, AcRx::AppMsgCode msg) {
  Module* previous = receiving_;
  receiving_ = &module;
  int rc = module.send(msg);
  receiving_ = previous;
  return rc;
}

// ---- coordinates ----

void Host::setUcs(const AcGePoint3d& origin, const AcGeVector3d& xdir, const AcGeVector3d& ydir) {
  AcGeVector3d x = xdir.normal();
  AcGeVector3d z = x.crossProduct(ydir).normal();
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
  if (name.empty()) name = "Drawing" + std::to_string(++untitled_) + ".dwg";
  documents_.push_back(std::make_unique<Document>(name));
  Document* doc = documents_.back().get();
  makeCurrent(doc);
  for (auto& m : modules_) send(*m, AcRx::kLoadDwgMsg);
  return *doc;
}

Document* Host::openDocument(const std::string& path, std::string& error) {
  auto db = std::make_unique<AcDbDatabase>(false);
  Acad::ErrorStatus es = db->readDwgFile(path.c_str());
  if (es == Acad::eFileNotFound) {
    error = "\"" + path + "\": Can't find file.";
    return nullptr;
  }
  if (es != Acad::eOk) {
    error = "Corrupted file: " + path;
    return nullptr;
  }
  documents_.push_back(std::make_unique<Document>(std::filesystem::path(path).filename().string(), std::move(db), path));
  Document* doc = documents_.back().get();
  makeCurrent(doc);
  for (auto& m : modules_) send(*m, AcRx::kLoadDwgMsg);
  return doc;
}

bool Host::closeCurrentDocument() {
  if (!current_) return false;
  for (auto& m : modules_) send(*m, AcRx::kUnloadDwgMsg);
  auto it = std::find_if(documents_.begin(), documents_.end(),
                         [&](const auto& d) { return d.get() == current_; });
  // The ids refer into the drawing that goes; ordering them later would read freed slots.
  hidden_.erase(current_);
  documents_.erase(it);
  makeCurrent(documents_.empty() ? nullptr : documents_.back().get());
  return true;
}

Document* Host::currentDocument() { return current_; }
AcDbDatabase* Host::currentDatabase() { return current_ ? current_->database() : nullptr; }

void Host::makeCurrent(Document* doc) {
  current_ = doc;
  // Selections belong to the drawing they were made in.
  pickfirst_.clear();
  previous_.clear();
  sysvars_.setInternal("DWGNAME", doc ? doc->name() : std::string());
}

// ---- what the view shows ----

DragPreview Host::beginDragPreview(std::vector<AcDbObjectId> entities) {
  DragPreview previous = std::move(drag_);
  drag_ = DragPreview{true, std::move(entities), AcGeMatrix3d()};
  if (view_) view_->regen();
  return previous;
}

void Host::setDragMatrix(const AcGeMatrix3d& matrix) {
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
  for (auto& d : documents_)
    if (d->database() == id.database()) owner = d.get();
  if (!owner) return;
  if (hidden) hidden_[owner].insert(id);
  else if (auto it = hidden_.find(owner); it != hidden_.end()) it->second.erase(id);
  if (view_) view_->regen();
}

void Host::showAllEntities() {
  hidden_.erase(current_);
  if (view_) view_->regen();
}

const std::set<AcDbObjectId>& Host::hiddenEntities() const {
  static const std::set<AcDbObjectId> none;
  auto it = hidden_.find(current_);
  return it == hidden_.end() ? none : it->second;
}

// ---- applications ----

Module* Host::findModule(void* appId) {
  for (auto& m : modules_)
    if (m->appId() == appId) return m.get();
  return nullptr;
}

bool Host::loadApplication(const std::filesystem::path& given) {
  std::filesystem::path path = given;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) && path.is_relative()) {
    auto beside = hostDirectory() / path;
    if (std::filesystem::exists(beside, ec)) path = beside;
  }
  std::string name = path.filename().string();
  for (auto& m : modules_) {
    if (lower(m->name()) == lower(name)) {
      print("\nApplication \"" + name + "\" already loaded.");
      return false;
    }
  }
  auto opened = Module::open(std::filesystem::absolute(path, ec));
  if (!opened.ok()) {
    print("\nCannot load \"" + given.string() + "\": " + opened.error());
    return false;
  }
  modules_.push_back(std::move(opened.value()));
  Module& module = *modules_.back();
  if (send(module, AcRx::kInitAppMsg) != AcRx::kRetOK) {
    print("\nApplication \"" + name + "\" refused to load.");
    modules_.pop_back();
    return false;
  }
  // The new application learns of every open drawing, the current one last.
  Document* current = current_;
  for (auto& doc : documents_) {
    if (doc.get() == current) continue;
    makeCurrent(doc.get());
    send(module, AcRx::kLoadDwgMsg);
  }
  makeCurrent(current);
  if (current) send(module, AcRx::kLoadDwgMsg);
  return true;
}

bool Host::unloadApplication(const std::string& nameOrPath) {
  std::string name = lower(std::filesystem::path(nameOrPath).filename().string());
  auto it = std::find_if(modules_.begin(), modules_.end(),
                         [&](const auto& m) { return lower(m->name()) == name; });
  if (it == modules_.end()) {
    print("\nApplication \"" + nameOrPath + "\" not loaded.");
    return false;
  }
  Module& module = **it;
  if (module.locked()) {
    print("\nApplication \"" + module.name() + "\" is locked and cannot be unloaded.");
    return false;
  }
  send(module, AcRx::kUnloadAppMsg);
  // A well-behaved application has removed its functions; drop what it left behind so the
  // table never points at an application that is gone, and say so.
  int left = 0;
  for (auto& doc : documents_) {
    auto& fns = doc->functions();
    for (auto f = fns.begin(); f != fns.end();) {
      if (f->second.module == &module) {
        f = fns.erase(f);
        ++left;
      } else {
        ++f;
      }
    }
  }
  if (left)
    print("\nWarning: \"" + module.name() + "\" left " + std::to_string(left) +
          " LISP function(s) defined.");
  verbs_.removeOwnedBy(&module);
  modules_.erase(it);
  return true;
}

void Host::unloadAll() {
  while (!modules_.empty()) {
    Module& m = *modules_.back();
    m.setLocked(false);
    unloadApplication(m.name());
  }
}

// ---- AcEdCommandStack ----

bool Host::addCommand(const std::string& group, const std::string& globalName,
                      const std::string& localName, int /*flags*/, AcRxFunctionPtr fn) {
  for (auto& c : commands_)
    if (upper(c.group) == upper(group) && upper(c.globalName) == upper(globalName)) return false;
  commands_.push_back({group, globalName, localName, fn});
  return true;
}

bool Host::removeGroup(const std::string& group) {
  auto before = commands_.size();
  std::erase_if(commands_, [&](const Command& c) { return upper(c.group) == upper(group); });
  return commands_.size() != before;
}

bool Host::hasCommand(const std::string& name) const {
  for (auto& c : commands_)
    if (upper(c.globalName) == upper(name) || upper(c.localName) == upper(name)) return true;
  return false;
}

// ---- AcRxDynamicLinker ----

bool Host::loadModule(const std::string& fileName, bool printMessage) {
  std::string key = lower(std::filesystem::path(fileName).filename().string());
  if (isHostModule(key)) {
    ++hostModules_[key];
    return true;
  }
  (void)printMessage;
  return loadApplication(fileName);
}

bool Host::unloadModule(const std::string& fileName, bool /*printMessage*/) {
  std::string key = lower(std::filesystem::path(fileName).filename().string());
  if (isHostModule(key)) {
    auto it = hostModules_.find(key);
    if (it == hostModules_.end()) return false;
    if (--it->second == 0) hostModules_.erase(it);
    return true;
  }
  return unloadApplication(fileName);
}

bool Host::isModuleLoaded(const std::string& fileName) const {
  std::string key = lower(std::filesystem::path(fileName).filename().string());
  if (hostModules_.count(key)) return true;
  for (auto& m : modules_)
    if (lower(m->name()) == key) return true;
  return false;
}

}  // namespace cadhost
