#include "cad/host/sysvars.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "os/ascii_text.h"

namespace cadhost {
namespace {
}  // namespace

// Builds the variable table keyed by upper-case name, each entry holding a value, a read-only flag
// and an integer range. set is the checked path: it widens an int into a double variable, rejects
// type changes and out-of-range integers, asks the validator, then gives the observer the old
// value. setInternal is the host's unchecked path.
SysVars::SysVars() {
  // The variables applications read or set, with the host's defaults and accepted ranges.
  struct IntVar {
    const char* name;
    int value, min, max;
  };
  // min 1, max 0 (min above max) marks a variable with no range of its own; set then applies
  // -32768..32767.
  const IntVar ints[] = {
      {"ATTREQ", 1, 0, 1},      {"ATTDIA", 0, 0, 1},        {"FILEDIA", 1, 0, 1},
      {"CMDECHO", 1, 0, 1},     {"RASTERPREVIEW", 1, 0, 3}, {"DEMANDLOAD", 3, 0, 3},
      {"PICKFIRST", 1, 0, 1},   {"EXPLMODE", 1, 0, 1},      {"HIGHLIGHT", 1, 0, 1},
      {"EXPERT", 0, 0, 5},      {"OSMODE", 0, 0, 16383},    {"ORTHOMODE", 0, 0, 1},
      {"ERRNO", 0, 1, 0},       {"USERI1", 0, 1, 0},        {"USERI2", 0, 1, 0},
      {"USERI3", 0, 1, 0},      {"USERI4", 0, 1, 0},        {"USERI5", 0, 1, 0},
  };
  for (const auto& v : ints) vars_[v.name] = Var{v.value, false, v.min, v.max};
  const std::pair<const char*, SysVarValue> writable[] = {
      {"DIMSCALE", 1.0},   {"TEXTSIZE", 2.5},    {"LTSCALE", 1.0},
      {"INSBASE", Point3{}}, {"CLAYER", std::string("0")}, {"CECOLOR", std::string("BYLAYER")},
      {"TEXTSTYLE", std::string("STANDARD")},
      {"USERR1", 0.0},     {"USERR2", 0.0},      {"USERR3", 0.0},  {"USERR4", 0.0}, {"USERR5", 0.0},
      {"USERS1", std::string()}, {"USERS2", std::string()}, {"USERS3", std::string()},
      {"USERS4", std::string()}, {"USERS5", std::string()},
  };
  // Non-integer entries also carry 1, 0; their range is never consulted.
  for (const auto& [name, value] : writable) vars_[name] = Var{value, false, 1, 0};
  const std::pair<const char*, SysVarValue> readOnly[] = {
      {"ACADVER", std::string("14.01")}, {"DWGNAME", std::string("Drawing1.dwg")},
      {"DWGPREFIX", std::string()},      {"VIEWCTR", Point3{}},
      {"DIASTAT", 1},                    {"LASTPOINT", Point3{}},
      {"UCSORG", Point3{}},              {"UCSXDIR", Point3{1, 0, 0}},
      {"UCSYDIR", Point3{0, 1, 0}},      {"WORLDUCS", 1},
      {"DIMSTYLE", std::string("STANDARD")}, {"CMDNAMES", std::string()},
  };
  for (const auto& [name, value] : readOnly) vars_[name] = Var{value, true, 1, 0};
}

// Any name outside this list counts as undoable, unknown names included.
bool SysVars::isUndoable(const std::string& name) const {
  static const char* const session[] = {"FILEDIA",   "CMDECHO", "RASTERPREVIEW", "DEMANDLOAD",
                                        "PICKFIRST", "HIGHLIGHT", "EXPERT",      "ERRNO"};
  const std::string n = os::upperAscii(name);
  return std::none_of(std::begin(session), std::end(session), [&](const char* s) { return n == s; });
}

std::optional<SysVarValue> SysVars::get(const std::string& name) const {
  auto it = vars_.find(os::upperAscii(name));
  if (it == vars_.end()) return std::nullopt;
  return it->second.value;
}

bool SysVars::set(const std::string& rawName, const SysVarValue& value) {
  std::string name = os::upperAscii(rawName);
  auto it = vars_.find(name);
  if (it == vars_.end() || it->second.readOnly) return false;
  Var& var = it->second;
  SysVarValue next = value;
  // Setting TEXTSIZE to 3 stores 3.0; a double sent to an int variable fails the index check
  // below.
  if (std::holds_alternative<double>(var.value) && std::holds_alternative<int>(value))
    next = static_cast<double>(std::get<int>(value));
  if (var.value.index() != next.index()) return false;
  if (auto i = std::get_if<int>(&next)) {
    // OSMODE 20000 fails (max 16383); USERI1 40000 fails the 16-bit range, while -5 passes.
    const int lo = var.min <= var.max ? var.min : -32768, hi = var.min <= var.max ? var.max : 32767;
    if (*i < lo || *i > hi) return false;
  }
  // The validator sees the upper-cased name and the converted value, and can veto the change.
  if (validator_ && !validator_(name, next)) return false;
  SysVarValue old = var.value;
  var.value = std::move(next);
  // Called after the store, with the old value, on every successful set even when the value did
  // not change.
  if (observer_) observer_(name, old);
  return true;
}

void SysVars::setInternal(const std::string& name, const SysVarValue& value) {
  auto it = vars_.find(os::upperAscii(name));
  // Skips the read-only flag, ranges, validator and observer; an unknown name is created as
  // read-only.
  if (it == vars_.end()) vars_[os::upperAscii(name)] = Var{value, true, 1, 0};
  else it->second.value = value;
}

// 2.5 gives "2.5000", a string gets double quotes, and a point becomes "(1.0000 0.0000 0.0000)".
std::string SysVars::format(const SysVarValue& v) {
  char buf[128];
  if (auto i = std::get_if<int>(&v)) return std::to_string(*i);
  if (auto d = std::get_if<double>(&v)) {
    std::snprintf(buf, sizeof buf, "%.4f", *d);
    return buf;
  }
  if (auto s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
  const Point3& p = std::get<Point3>(v);
  std::snprintf(buf, sizeof buf, "(%.4f %.4f %.4f)", p.x, p.y, p.z);
  return buf;
}

}  // namespace cadhost
