#include "cad/host/sysvars.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace cadhost {
namespace {
std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}
}  // namespace

SysVars::SysVars() {
  // The variables the applications read or set, with the host's defaults.
  const std::pair<const char*, SysVarValue> writable[] = {
      {"ATTREQ", 1},        {"ATTDIA", 0},          {"FILEDIA", 1},
      {"CMDECHO", 1},       {"RASTERPREVIEW", 1},   {"DIMSCALE", 1.0},
      {"TEXTSIZE", 2.5},    {"INSBASE", Point3{}},  {"EXPERT", 0},
      {"OSMODE", 0},        {"ORTHOMODE", 0},       {"CLAYER", std::string("0")},
      {"USERI1", 0},        {"USERR1", 0.0},        {"USERS1", std::string()},
  };
  for (const auto& [name, value] : writable) vars_[name] = Var{value, false};
  const std::pair<const char*, SysVarValue> readOnly[] = {
      {"ACADVER", std::string("14.01")}, {"DWGNAME", std::string("Drawing1.dwg")},
      {"DWGPREFIX", std::string()},      {"VIEWCTR", Point3{}},
  };
  for (const auto& [name, value] : readOnly) vars_[name] = Var{value, true};
}

std::optional<SysVarValue> SysVars::get(const std::string& name) const {
  auto it = vars_.find(upper(name));
  if (it == vars_.end()) return std::nullopt;
  return it->second.value;
}

bool SysVars::set(const std::string& name, const SysVarValue& value) {
  auto it = vars_.find(upper(name));
  if (it == vars_.end() || it->second.readOnly) return false;
  SysVarValue& cur = it->second.value;
  if (std::holds_alternative<double>(cur) && std::holds_alternative<int>(value)) {
    cur = static_cast<double>(std::get<int>(value));
    return true;
  }
  if (cur.index() != value.index()) return false;
  cur = value;
  return true;
}

void SysVars::setInternal(const std::string& name, const SysVarValue& value) {
  vars_[upper(name)] = Var{value, true};
}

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
