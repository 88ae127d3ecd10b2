#pragma once
// The applications loaded into the host, the commands they registered, and the host's own
// modules that "load" without a file.
//
// Owned by the Host; main thread only. A new application learns of every open drawing; an
// application unloaded loses what it left behind (LISP functions in every drawing, script
// verbs). Every message goes through send(), which records the application receiving it:
// what it defines meanwhile is its own.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cad/acrx.h"
#include "cad/host/demand_loader.h"
#include "cad/host/document_list.h"
#include "cad/host/module.h"
#include "cad/host/script_verbs.h"

namespace cadhost {

class ModuleRegistry {
 public:
  using Print = std::function<void(std::string_view)>;
  // `documents` and `verbs` must outlive the registry; `print` writes the host's messages.
  ModuleRegistry(DocumentList& documents, ScriptVerbs& verbs, Print print)
      : documents_(documents), verbs_(verbs), print_(std::move(print)) {}
  ModuleRegistry(const ModuleRegistry&) = delete;
  ModuleRegistry& operator=(const ModuleRegistry&) = delete;

  // Told of every application being unloaded, after its unload message and before it goes,
  // to drop what it registered with the host.
  void setUnloadHook(std::function<void(const Module&)> hook) { unloadHook_ = std::move(hook); }

  // ---- applications ----
  // A relative path not found from the working directory is looked for beside the host.
  bool loadApplication(const std::filesystem::path& path);
  // By file name, with or without its folder; a locked application stays.
  bool unloadApplication(const std::string& nameOrPath);
  // Unlocks and unloads every application, the newest first.
  void unloadAll();
  Module* findModule(void* appId);
  const std::vector<std::unique_ptr<Module>>& modules() const { return modules_; }

  // Sends `msg` to `module` as the receiving application; answers the module's reply.
  int send(Module& module, AcRx::AppMsgCode msg);
  // Sends `msg` to every application, the oldest first.
  void broadcast(AcRx::AppMsgCode msg);
  Module* receivingModule() const { return receiving_; }

  // ---- commands of applications (AcEdCommandStack) ----
  struct Command {
    std::string group, globalName, localName;
    AcRxFunctionPtr fn;
  };
  bool addCommand(const std::string& group, const std::string& globalName, const std::string& localName,
                  AcRxFunctionPtr fn);
  bool removeGroup(const std::string& group);
  bool hasCommand(const std::string& name) const;
  // The newest command whose global or local name is `upperName`; nullptr if none. Good
  // until the commands change, which a running command may do.
  const Command* findCommand(const std::string& upperName) const;

  // ---- modules by file name (AcRxDynamicLinker) ----
  bool loadModule(const std::string& fileName);
  bool unloadModule(const std::string& fileName);
  bool isModuleLoaded(const std::string& fileName) const;

  // ---- demand loading (DemandLoader) ----
  // Records the host in the registry at its first start and loads the applications
  // registered to load when it starts.
  void startDemandLoading(const std::filesystem::path& registryFile);
  // Loads the registered application that defines the command `upperName`. True when it was
  // loaded and now defines it.
  bool loadForCommand(const std::string& upperName);

 private:
  void print(std::string_view text) const {
    if (print_) print_(text);
  }

  DocumentList& documents_;
  ScriptVerbs& verbs_;
  Print print_;
  std::function<void(const Module&)> unloadHook_;
  std::vector<std::unique_ptr<Module>> modules_;
  std::map<std::string, int> hostModules_;  // host-internal modules by lower-cased name
  std::vector<Command> commands_;           // newest last; lookup from the end
  Module* receiving_ = nullptr;
  std::unique_ptr<DemandLoader> demandLoader_;
};

}  // namespace cadhost
