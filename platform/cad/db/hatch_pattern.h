#pragma once
// Hatch patterns: the families of parallel, possibly dashed lines a patterned hatch is drawn
// with, from the host's pattern table (hatch_patterns.pat, built into the host), and the
// lines of a pattern cut to a hatch's boundary.
//
// Plain functions over values; any thread.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cad/db/curves.h"

namespace cadhost {

struct HatchLineFamily {
  double angle = 0;                 // radians
  AcGePoint2d origin;
  double shift = 0, spacing = 0;    // along and across the lines, from one line to the next
  std::vector<double> dashes;       // empty: continuous
};

struct HatchPattern {
  std::string name;
  std::vector<HatchLineFamily> families;
};

// The patterns of a pattern file's text; lines that do not parse are left out.
std::vector<HatchPattern> parseHatchPatterns(std::string_view text);
// The host's pattern of that name (any case); an unknown name gives ANSI31.
const HatchPattern& standardHatchPattern(std::string_view name);

// A closed boundary in the hatch's plane.
using HatchRing = std::vector<AcGePoint2d>;

// The pieces of the pattern's lines (turned by `angle`, scaled by `scale`) that lie inside
// the rings by the even-odd rule. A dash of length 0 gives a piece whose ends are equal (a
// dot). At most `maxPieces` pieces; a pattern that would make more lines than that is
// thinned to every n-th line.
using HatchPiece = std::pair<AcGePoint2d, AcGePoint2d>;
std::vector<HatchPiece> hatchPatternPieces(const HatchPattern& pattern, double angle, double scale,
                                           const std::vector<HatchRing>& rings, std::size_t maxPieces);

}  // namespace cadhost
