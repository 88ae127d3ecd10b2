#pragma once
// Object coordinate systems: DXF keeps the points of planar entities (circles, arcs, texts,
// block references, 2D solids) in the plane of their normal, this host in world
// coordinates. Plain functions; any thread.

#include "cad/acge.h"

namespace cadhost {

// The normal as a file gives it: a zero or non-finite vector counts as the Z axis.
AcGeVector3d saneNormal(const AcGeVector3d& n);
AcGePoint3d toOcs(const AcGeVector3d& normal, const AcGePoint3d& world);
AcGePoint3d fromOcs(const AcGeVector3d& normal, const AcGePoint3d& ocs);

}  // namespace cadhost
