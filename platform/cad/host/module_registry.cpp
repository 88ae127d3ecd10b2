/*
 * Keeps the loaded applications in load order and drives them through messages. A load resolves
 * the path, refuses a file name already loaded, opens the module, sends the init message and then
 * one load-drawing message per open document. An unload sends the unload message and then strips
 * the module's leftover LISP functions, script verbs and hook state before destroying it. Every
 * message passes through send, which sets receiving_ meanwhile so that whatever gets registered is
 * credited to that module. Commands live in their own list searched newest first, and a counted
 * map stands in for host modules that load without a file.
 */
#include "cad/host/module_registry.h"

#include <algorithm>
#include <cctype>

#include "os/ascii_text.h"
#include "os/user_language.h"

namespace cadhost {
namespace {

// Goes through unsigned char so bytes above 127 never reach tolower as negative values; only
// single bytes are folded.
std::string lower(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return std::tolower(c); });
  return r;
}

// Modules that belong to the host itself and are "loaded" without a file.
bool isHostModule(const std::string& lowerName) { return lowerName == "acsiobj.arx"; }

// Reduces a path or bare name to its lower-cased file name, so "/opt/x/App.arx" and "app.arx" give
// the same key.
std::string fileKey(const std::string& fileName) {
  return lower(std::filesystem::path(fileName).filename().string());
}

// Read from /proc/self/exe; on failure the path is empty, and empty / "a.arx" is just "a.arx", so
// the lookup beside the host falls back to the relative path.
std::filesystem::path hostDirectory() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

// ---- applications ----

Module* ModuleRegistry::findModule(void* appId) {
  // appId is the Module's own address, so this is an identity match.
  for (auto& m : modules_)
    if (m->appId() == appId) return m.get();
  return nullptr;
}

bool ModuleRegistry::loadApplication(const std::filesystem::path& given) {
  std::filesystem::path path = given;
  std::error_code ec;
  // Only a relative path that is missing from the working directory is retried beside the host;
  // any other path stays as given.
  if (!std::filesystem::exists(path, ec) && path.is_relative()) {
    auto beside = hostDirectory() / path;
    if (std::filesystem::exists(beside, ec)) path = beside;
  }
  std::string name = path.filename().string();
  for (auto& m : modules_) {
    // Compared by file name without case, so a same-named file from another folder is refused too.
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
  // Stored before the init message so the module is listed while it initialises; a refusal pops it
  // again.
  modules_.push_back(std::move(opened.value()));
  Module& module = *modules_.back();
  // Any reply other than kRetOK counts as a refusal.
  if (send(module, AcRx::kInitAppMsg) != AcRx::kRetOK) {
    print("\nApplication \"" + name + "\" refused to load.");
    modules_.pop_back();
    return false;
  }
  // The new application learns of every open drawing, the current one last.
  documents_.visitEachAsCurrent([&](Document&) { send(module, AcRx::kLoadDwgMsg); });
  return true;
}

bool ModuleRegistry::unloadApplication(const std::string& nameOrPath) {
  std::string name = fileKey(nameOrPath);
  auto it = std::find_if(modules_.begin(), modules_.end(),
                         [&](const auto& m) { return lower(m->name()) == name; });
  if (it == modules_.end()) {
    print("\nApplication \"" + nameOrPath + "\" not loaded.");
    return false;
  }
  Module& module = **it;
  // Modules start locked, so an application must unlock itself before it can be unloaded by name;
  // unloadAll unlocks first.
  if (module.locked()) {
    print("\nApplication \"" + module.name() + "\" is locked and cannot be unloaded.");
    return false;
  }
  // The reply is ignored: the unload goes ahead whatever the application answers.
  send(module, AcRx::kUnloadAppMsg);
  // A well-behaved application has removed its functions; drop what it left behind so the
  // table never points at an application that is gone, and say so.
  int left = 0;
  for (auto& doc : documents_.all()) {
    // erase_if answers how many it removed; two drawings with one leftover each give left = 2.
    left += static_cast<int>(std::erase_if(doc->functions(),
                                           [&](const auto& f) { return f.second.module == &module; }));
  }
  if (left)
    print("\nWarning: \"" + module.name() + "\" left " + std::to_string(left) +
          " LISP function(s) defined.");
  // Verbs are matched by owner pointer, the receiving module recorded when they were added.
  verbs_.removeOwnedBy(&module);
  // Runs before the erase so the hook still sees a live Module.
  if (unloadHook_) unloadHook_(module);
  // Destroys the Module; `module` must not be used after this.
  modules_.erase(it);
  return true;
}

// Always takes the back element, so the newest is unloaded first; unlocking keeps the lock check
// from refusing.
void ModuleRegistry::unloadAll() {
  while (!modules_.empty()) {
    Module& m = *modules_.back();
    m.setLocked(false);
    unloadApplication(m.name());
  }
}

int ModuleRegistry::send(Module& module, AcRx::AppMsgCode msg) {
  // Saved and restored so a nested send, such as an application loading another one during its own
  // message, hands attribution back to the outer module.
  Module* previous = receiving_;
  receiving_ = &module;
  int rc = module.send(msg);
  receiving_ = previous;
  return rc;
}

void ModuleRegistry::broadcast(AcRx::AppMsgCode msg) {
  for (auto& m : modules_) send(*m, msg);
}

// ---- commands of applications ----

bool ModuleRegistry::addCommand(const std::string& group, const std::string& globalName,
                                const std::string& localName, AcRxFunctionPtr fn) {
  // Only the same group plus the same global name, both compared without case, is a duplicate; the
  // same name in another group is accepted, and findCommand then prefers the newest.
  for (auto& c : commands_)
    if (os::upperAscii(c.group) == os::upperAscii(group) && os::upperAscii(c.globalName) == os::upperAscii(globalName)) return false;
  commands_.push_back({group, globalName, localName, fn});
  return true;
}

bool ModuleRegistry::removeGroup(const std::string& group) {
  auto before = commands_.size();
  std::erase_if(commands_, [&](const Command& c) { return os::upperAscii(c.group) == os::upperAscii(group); });
  // True only when at least one command went.
  return commands_.size() != before;
}

bool ModuleRegistry::hasCommand(const std::string& name) const {
  for (auto& c : commands_)
    if (os::upperAscii(c.globalName) == os::upperAscii(name) || os::upperAscii(c.localName) == os::upperAscii(name)) return true;
  return false;
}

// `upperName` must already be upper-case; only the stored names are converted. The reverse scan
// makes the newest match win.
const ModuleRegistry::Command* ModuleRegistry::findCommand(const std::string& upperName) const {
  for (auto it = commands_.rbegin(); it != commands_.rend(); ++it)
    if (os::upperAscii(it->globalName) == upperName || os::upperAscii(it->localName) == upperName) return &*it;
  return nullptr;
}

// ---- modules by file name ----

bool ModuleRegistry::loadModule(const std::string& fileName) {
  std::string key = fileKey(fileName);
  if (isHostModule(key)) {
    // Counted: two loads and one unload leave it loaded; the entry goes at zero.
    ++hostModules_[key];
    return true;
  }
  return loadApplication(fileName);
}

bool ModuleRegistry::unloadModule(const std::string& fileName) {
  std::string key = fileKey(fileName);
  if (isHostModule(key)) {
    auto it = hostModules_.find(key);
    // Unloading a host module that was never loaded fails.
    if (it == hostModules_.end()) return false;
    if (--it->second == 0) hostModules_.erase(it);
    return true;
  }
  return unloadApplication(fileName);
}

bool ModuleRegistry::isModuleLoaded(const std::string& fileName) const {
  std::string key = fileKey(fileName);
  if (hostModules_.count(key)) return true;
  for (auto& m : modules_)
    if (lower(m->name()) == key) return true;
  return false;
}

// ---- demand loading ----

void ModuleRegistry::startDemandLoading(const std::filesystem::path& registryFile) {
  demandLoader_ = std::make_unique<DemandLoader>(registryFile, print_);
  // The user's default language id picks which language name is recorded with the installation.
  const char* language = os::userDefaultLangId() == 0x0804 ? "Chinese (PRC)" : "English";
  demandLoader_->recordInstallation(hostDirectory(), language);
  for (const DemandLoader::Application& app : demandLoader_->applications()) {
    if (!(app.loadControls & DemandLoader::kLoadOnStart)) continue;
    const std::string name = lower(app.module.filename().string());
    const bool loaded = std::any_of(modules_.begin(), modules_.end(), [&](const auto& m) { return lower(m->name()) == name; });
    // Applications that are already loaded are skipped, so no "already loaded" message appears.
    if (!loaded) loadApplication(app.module);
  }
}

bool ModuleRegistry::loadForCommand(const std::string& upperName) {
  if (!demandLoader_) return false;
  DemandLoader::Application app = demandLoader_->applicationFor(upperName);
  // An empty name means no registered application defines the command.
  if (app.name.empty()) return false;
  const std::string name = lower(app.module.filename().string());
  for (const auto& m : modules_)
    if (lower(m->name()) == name) return false;  // loaded, and the command is not its own
  // Loading can succeed without the command appearing, which still answers false.
  return loadApplication(app.module) && findCommand(upperName) != nullptr;
}

}  // namespace cadhost
