#pragma once
// A dimension's own dimension-variable overrides as the host lists them.

#include <string>

class AcDbDimension;

// "DIMLFAC=0.5  DIMSCALE=2" (sorted by name, two spaces apart); empty without overrides.
std::string dimOverridesText(const AcDbDimension& dim);
