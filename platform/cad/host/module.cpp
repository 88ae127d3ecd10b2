/*
 * Loads an application module as a shared library and requires it to export both acrxEntryPoint
 * and acrxGetApiVersion. The version it reports must equal kHostApiVersion exactly. On each
 * failure path the library is closed and an Error with the reason is returned.
 */
#include "cad/host/module.h"

#include <dlfcn.h>

namespace cadhost {

Result<std::unique_ptr<Module>> Module::open(const std::filesystem::path& path) {
  // RTLD_NOW resolves every symbol at load time, so unresolved references fail here rather than
  // later. RTLD_LOCAL keeps this module's symbols from resolving references of libraries loaded
  // afterwards.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    const char* why = dlerror();
    return Error{why ? why : "cannot load the module"};
  }
  auto entry = reinterpret_cast<AcrxEntryPointFn>(dlsym(handle, "acrxEntryPoint"));
  auto version = reinterpret_cast<AcrxGetApiVersionFn>(dlsym(handle, "acrxGetApiVersion"));
  if (!entry || !version) {
    dlclose(handle);
    return Error{"not an application module (no acrxEntryPoint/acrxGetApiVersion)"};
  }
  if (int v = version(); v != kHostApiVersion) {
    dlclose(handle);
    return Error{"built for interface version " + std::to_string(v) + ", this host has " +
                 std::to_string(kHostApiVersion)};
  }
  return std::unique_ptr<Module>(new Module(path, handle, entry));
}

Module::~Module() {
  // With RTLD_NODELETE this only drops the reference; the code stays mapped.
  if (handle_) dlclose(handle_);
}

}  // namespace cadhost
