#pragma once
// The host's system variables: typed values by upper-cased name, with the host's defaults
// and the ranges it accepts.

#include <functional>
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
  // False for an unknown name, a read-only variable, a value of the wrong kind (an integer
  // is accepted for a real), a value outside the variable's range, or one the validator
  // refuses.
  bool set(const std::string& name, const SysVarValue& value);
  // Sets a read-only variable too (the host's own bookkeeping, e.g. DWGNAME).
  void setInternal(const std::string& name, const SysVarValue& value);

  // Told of every change made with set(), with the previous value.
  using Observer = std::function<void(const std::string& name, const SysVarValue& old)>;
  void setObserver(Observer o) { observer_ = std::move(o); }
  // May refuse a value (e.g. CLAYER naming no layer) or act on it.
  using Validator = std::function<bool(const std::string& name, const SysVarValue& value)>;
  void setValidator(Validator v) { validator_ = std::move(v); }

  // Whether UNDO takes a change of the variable back. Variables the host keeps for the
  // session or the user rather than in the drawing (FILEDIA, CMDECHO ...) are not undone.
  bool isUndoable(const std::string& name) const;

  static std::string format(const SysVarValue& v);

 private:
  struct Var {
    SysVarValue value;
    bool readOnly = false;
    int min = 0, max = 0;  // for integers; min > max means any short
  };
  std::map<std::string, Var> vars_;
  Observer observer_;
  Validator validator_;
};

}  // namespace cadhost
