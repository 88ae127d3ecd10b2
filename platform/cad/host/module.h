#pragma once
// An application module loaded into the host with dlopen.

#include <filesystem>
#include <string>

#include "cad/acrx.h"
#include "cad/host/status.h"

namespace cadhost {

class Module {
 public:
  // Loads the shared object and resolves its entry points. The library stays mapped for the
  // life of the process (RTLD_NODELETE): a module linked with a GUI toolkit cannot be safely
  // unmapped, so unloading is the application's own undoing of what it did at load.
  static Result<std::unique_ptr<Module>> open(const std::filesystem::path& path);

  ~Module();
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The name the module is known by: its file name.
  std::string name() const { return path_.filename().string(); }
  void* appId() { return this; }

  int send(AcRx::AppMsgCode msg) { return entry_(msg, appId()); }

  bool locked() const { return locked_; }
  void setLocked(bool locked) { locked_ = locked; }

 private:
  Module(std::filesystem::path path, void* handle, AcrxEntryPointFn entry)
      : path_(std::move(path)), handle_(handle), entry_(entry) {}

  std::filesystem::path path_;
  void* handle_;
  AcrxEntryPointFn entry_;
  bool locked_ = true;  // applications start locked until they unlock themselves
};

}  // namespace cadhost
