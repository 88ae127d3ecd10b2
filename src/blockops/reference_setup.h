#pragma once
// How a new reference of a library block is placed: the scale factors and rotation the
// insertion settings give it, and its set-up at the origin in the plane of the current UCS.
//
// Host main thread only.

#include <optional>

#include "cad/acdb.h"
#include "library/insert_settings.h"

namespace blockops {

struct ReferencePlacement {
  AcGeScale3d scale;
  double rotation = 0;  // radians, about the reference's normal
};

// The by-size rule over the extents of the library drawing's model space: X from `length`,
// Y and Z from `width` and `height` (or all three from X when proportional); an axis whose
// wanted size is 0 or less keeps factor 1, and an extent of (almost) nothing counts as the
// wanted size. Pure function.
AcGeScale3d ScaleBySize(const AcDbExtents& extents, const library::InsertSettings& settings);

// The placement the settings give a reference when the preset is on: by size from
// `source`'s model space, else DIMSCALE, the uniform or the three scales; the rotation from
// degrees. Without the preset: factors 1 and rotation 0. nullopt when the by-size rule
// cannot read `source` (the host's message is printed).
std::optional<ReferencePlacement> PlacementFromSettings(bool preset, const library::InsertSettings& settings,
                                                        AcDbDatabase* source);

// The current UCS's Z axis expressed in world coordinates.
AcGeVector3d CurrentUcsNormal();

// Gives `reference` (open for write) its position, scale factors and normal. Attributes it
// already owns in a database are carried along, so they stay where its block shows them;
// attributes of a reference not yet in a database are not reached (attach those after).
Acad::ErrorStatus SetReferenceFrame(AcDbBlockReference* reference, const AcGePoint3d& position,
                                    const AcGeScale3d& scale, const AcGeVector3d& normal);

// Turns `reference` (open for write) by `angle` about its normal through its position,
// attributes included.
Acad::ErrorStatus RotateReference(AcDbBlockReference* reference, double angle);

}  // namespace blockops
