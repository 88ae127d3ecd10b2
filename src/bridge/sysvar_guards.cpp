/*
 * SysVarGuard saves each variable's old value with ads_getvar before setting it, and its
 * destructor writes the saved values back, freeing any saved string value afterwards; the two
 * named guards just set their variables through it.
 */
#include "bridge/sysvar_guards.h"

#include <cstdlib>

#include "cad/ads.h"

SysVarGuard::~SysVarGuard() {
  // Newest first, so a variable set twice ends at the value saved before its first set.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    ads_setvar(it->name.c_str(), &it->value);
    if (it->value.restype == RTSTR) std::free(it->value.resval.rstring);
  }
}

bool SysVarGuard::set(const char* name, int value) {
  Saved s{name, {}};
  if (ads_getvar(name, &s.value) != RTNORM) return false;
  saved_.push_back(std::move(s));
  resbuf rb{};
  rb.restype = RTSHORT;
  rb.resval.rint = static_cast<short>(value);
  ads_setvar(name, &rb);
  return true;
}

AttributePromptGuard::AttributePromptGuard(bool attReq) {
  guard_.set("ATTREQ", attReq ? 1 : 0);
  guard_.set("ATTDIA", 1);
}

FileDialogGuard::FileDialogGuard() {
  guard_.set("FILEDIA", 0);
  guard_.set("CMDECHO", 0);
}
