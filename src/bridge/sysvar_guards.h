#pragma once
// Scoped guards that set host system variables for the work of a handler and put back what
// they found when they leave their scope, on every path out.
//
// Host main thread only. A variable the host cannot read is neither set nor restored.

#include <string>
#include <vector>

#include "cad/adscodes.h"

// Sets integer system variables and restores their old values in reverse order.
class SysVarGuard {
 public:
  SysVarGuard() = default;
  ~SysVarGuard();
  SysVarGuard(const SysVarGuard&) = delete;
  SysVarGuard& operator=(const SysVarGuard&) = delete;

  // Saves the variable's value and sets it to `value`. False when it could not be read.
  bool set(const char* name, int value);

 private:
  struct Saved {
    std::string name;
    resbuf value;
  };
  std::vector<Saved> saved_;
};

// ATTREQ 1 (or 0 without attReq) and ATTDIA 1.
class AttributePromptGuard {
 public:
  explicit AttributePromptGuard(bool attReq);

 private:
  SysVarGuard guard_;
};

// FILEDIA 0 and CMDECHO 0.
class FileDialogGuard {
 public:
  FileDialogGuard();

 private:
  SysVarGuard guard_;
};
