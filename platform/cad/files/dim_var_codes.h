#pragma once
// The DXF group codes of the dimension variables, as the DIMSTYLE table and a dimension's
// style overrides carry them. Plain data; any thread.

#include <string_view>

namespace cadhost {

struct DimVarCode {
  std::string_view name;
  int code;
};

// The variables this host keeps, each with its group code; nullptr when unknown. The text
// style (a handle in the file) is not among them: dimensions use the drawing's style.
const DimVarCode* dimVarByName(std::string_view name);
const DimVarCode* dimVarByCode(int code);

}  // namespace cadhost
