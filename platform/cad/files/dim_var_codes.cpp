/*
 * Maps dimension variable names to integer codes and back through one fixed table of 54 entries,
 * in which every name and every code appears once. Both lookups scan the table in order and
 * compare exactly, so names are case-sensitive. They return a pointer into the static table, which
 * stays valid for the life of the program; an unknown name or code gives nullptr.
 */
#include "cad/files/dim_var_codes.h"

#include <array>

namespace cadhost {
namespace {

constexpr std::array<DimVarCode, 54> kCodes{{
    {"DIMPOST", 3},   {"DIMAPOST", 4},  {"DIMBLK", 5},    {"DIMBLK1", 6},   {"DIMBLK2", 7},
    {"DIMSCALE", 40}, {"DIMASZ", 41},   {"DIMEXO", 42},   {"DIMDLI", 43},   {"DIMEXE", 44},
    {"DIMRND", 45},   {"DIMDLE", 46},   {"DIMTP", 47},    {"DIMTM", 48},    {"DIMTOL", 71},
    {"DIMLIM", 72},   {"DIMTIH", 73},   {"DIMTOH", 74},   {"DIMSE1", 75},   {"DIMSE2", 76},
    {"DIMTAD", 77},   {"DIMZIN", 78},   {"DIMTXT", 140},  {"DIMCEN", 141},  {"DIMTSZ", 142},
    {"DIMALTF", 143}, {"DIMLFAC", 144}, {"DIMTVP", 145},  {"DIMTFAC", 146}, {"DIMGAP", 147},
    {"DIMALT", 170},  {"DIMALTD", 171}, {"DIMTOFL", 172}, {"DIMSAH", 173},  {"DIMTIX", 174},
    {"DIMSOXD", 175}, {"DIMCLRD", 176}, {"DIMCLRE", 177}, {"DIMCLRT", 178}, {"DIMUNIT", 270},
    {"DIMDEC", 271},  {"DIMTDEC", 272}, {"DIMALTU", 273}, {"DIMALTTD", 274}, {"DIMAUNIT", 275},
    {"DIMJUST", 280}, {"DIMSD1", 281},  {"DIMSD2", 282},  {"DIMTOLJ", 283}, {"DIMTZIN", 284},
    {"DIMALTZ", 285}, {"DIMALTTZ", 286}, {"DIMFIT", 287}, {"DIMUPT", 288},
}};

}  // namespace

const DimVarCode* dimVarByName(std::string_view name) {
  for (const auto& c : kCodes)
    if (c.name == name) return &c;
  return nullptr;
}

const DimVarCode* dimVarByCode(int code) {
  for (const auto& c : kCodes)
    if (c.code == code) return &c;
  return nullptr;
}

}  // namespace cadhost
