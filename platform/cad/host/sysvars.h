#pragma once
// The host's system variables: typed values by upper-cased name.

#include <map>
#include <optional>
#include <string>
#include <variant>

namespace cadhost {

struct Point3 {
  double x = 0, y = 0, z = 0;
};
using SysVarValue = std::variant<int, double, std::string, Point3>;

class SysVars {
 public:
  SysVars();  // the host's defaults

  std::optional<SysVarValue> get(const std::string& name) const;
  // False for an unknown name, a read-only variable or a value of the wrong kind (an integer
  // is accepted for a real).
  bool set(const std::string& name, const SysVarValue& value);
  // Sets a read-only variable too (the host's own bookkeeping, e.g. DWGNAME).
  void setInternal(const std::string& name, const SysVarValue& value);

  static std::string format(const SysVarValue& v);

 private:
  struct Var {
    SysVarValue value;
    bool readOnly = false;
  };
  std::map<std::string, Var> vars_;
};

}  // namespace cadhost
