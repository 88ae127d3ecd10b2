#pragma once
// The interactive placement of a new block reference: it follows the cursor while the
// command line asks for the insertion point, with options for another base point, a scale
// chosen by the smallest text height, and a free scale.
//
// Host main thread only. PlaceBlock is not re-entrant: the host calls its drag function as a
// plain function pointer, so the running placement's state is file-local for its duration
// (a placement never starts another). The defaults shown in the minimum-height and scale
// prompts live for the whole process, until resetPlacementDefaults().

#include <string>
#include <string_view>

#include "cad/acge.h"
#include "cad/adscodes.h"

namespace blockops {

// Option bits of PlaceBlock.
inline constexpr int kPlaceAlways = 0x01;     // set by every insertion; no meaning of its own
inline constexpr int kPlaceBasePoint = 0x08;  // offer "Basepoint"
inline constexpr int kPlaceScale = 0x10;      // offer "Scale"
inline constexpr int kPlaceMinHeight = 0x20;  // offer "miniHeight"
inline constexpr int kPlaceNoEmpty = 0x80;    // Enter is refused
inline constexpr int kPlaceInsertion = kPlaceAlways | kPlaceBasePoint | kPlaceScale | kPlaceMinHeight;

struct PlacementPrompt {
  std::string prompt;    // shown by the insertion-point request
  std::string keywords;  // for ads_initget, blank-separated
};

// The insertion-point prompt and keywords for the options requested.
PlacementPrompt ComposePlacementPrompt(int options);

// The transform that takes the selection from where it lies to the cursor: p -> s*p +
// (cursor - anchor), all in world coordinates. Pure function.
AcGeMatrix3d DragTransform(double scale, const AcGePoint3d& anchor, const AcGePoint3d& cursor);

// A value prompt with its default: `pattern`'s "%lf" filled with `value`, trailing zeros and
// then a trailing "." removed, and ">: " appended ("...<2.5>: ", "...<3>: "). Pure function.
std::string DefaultValuePrompt(std::string_view pattern, double value);

// Lets the user place the entities of `selection`. `point` is, in world coordinates, where
// the selection's base point lies when called; when a point is picked the entities are moved
// (and scaled) so that the base point lands on it, `point` becomes that point and the result
// is RTNORM. On Enter (RTNONE), cancel (RTCAN) or a host error (RTERROR) nothing is moved by
// the final step and that code is returned; a base-point choice made before has already
// moved the entities.
int PlaceBlock(const ads_name selection, AcGePoint3d& point, int options);

// The defaults of the minimum-height prompt (negative: not known yet) and the scale prompt.
double DefaultMinTextHeight();
double DefaultPlacementScale();
// Forgets the defaults (-1 and 1.0), as at the plug-in's start; called when it unloads.
void resetPlacementDefaults();

}  // namespace blockops
