/*
 * Lists a dimension's overrides as NAME=value pairs, strings in quotes.
 */
#include "cad/db/dim_overrides.h"

#include <cstdio>

#include "cad/db/dimension.h"

std::string dimOverridesText(const AcDbDimension& dim) {
  std::string out;
  for (const auto& [var, value] : dim.overrides()) {
    if (!out.empty()) out += "  ";
    out += var + "=";
    if (auto* d = std::get_if<double>(&value)) {
      char buf[32];
      // %g keeps six significant digits: 0.5 gives "0.5", 1234567 gives "1.23457e+06".
      std::snprintf(buf, sizeof buf, "%g", *d);
      out += buf;
    } else if (auto* i = std::get_if<int>(&value)) {
      out += std::to_string(*i);
    } else {
      out += "\"" + std::get<std::string>(value) + "\"";
    }
  }
  return out;
}
