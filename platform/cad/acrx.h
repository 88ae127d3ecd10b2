#pragma once
// Application entry and registration: the messages the host sends to a loaded application,
// the dynamic linker and the command stack.

#include <string>

namespace AcRx {
enum AppMsgCode {
  kNullMsg = 0,
  kInitAppMsg = 1,
  kUnloadAppMsg = 2,
  kLoadDwgMsg = 3,
  kUnloadDwgMsg = 4,
  kInvkSubrMsg = 5,
};
enum AppRetCode { kRetOK = 0, kRetError = 3 };
}  // namespace AcRx

// The interface version an application must report through acrxGetApiVersion.
constexpr int kHostApiVersion = 14;

// An application's exported functions (looked up by name when it is loaded).
extern "C" {
using AcrxEntryPointFn = int (*)(int msg, void* appId);
using AcrxGetApiVersionFn = int (*)();
}

// Allows the host to unload the application later; a locked application stays loaded.
bool acrxUnlockApplication(void* appId);
bool acrxLockApplication(void* appId);

class AcRxDynamicLinker {
 public:
  virtual ~AcRxDynamicLinker() = default;
  // Loads an application module by file name (or a host module by its name); counts loads.
  virtual bool loadModule(const std::string& fileName, bool printMessage) = 0;
  virtual bool unloadModule(const std::string& fileName, bool printMessage) = 0;
  virtual bool isModuleLoaded(const std::string& fileName) const = 0;
};
AcRxDynamicLinker* acrxDynamicLinker();

using AcRxFunctionPtr = void (*)();

namespace ACRX_CMD {
constexpr int MODAL = 0;
constexpr int TRANSPARENT = 1;
}  // namespace ACRX_CMD

class AcEdCommandStack {
 public:
  virtual ~AcEdCommandStack() = default;
  // False when the group already holds a command of that global name.
  virtual bool addCommand(const std::string& group, const std::string& globalName,
                          const std::string& localName, int flags, AcRxFunctionPtr fn) = 0;
  virtual bool removeGroup(const std::string& group) = 0;
  virtual bool hasCommand(const std::string& name) const = 0;
};
AcEdCommandStack* acedRegCmds();
