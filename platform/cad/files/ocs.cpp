/*
 * Converts points between world coordinates and the object coordinate system of a normal. When the
 * normal equals the Z axis, the point is returned unchanged. saneNormal turns a file's normal into
 * a unit vector, or the Z axis, before either conversion uses it.
 */
#include "cad/files/ocs.h"

#include <cmath>

namespace cadhost {

AcGeVector3d saneNormal(const AcGeVector3d& n) {
  if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z) || n.length() < 1e-12)
    return AcGeVector3d::kZAxis;
  return n.normal();
}

AcGePoint3d toOcs(const AcGeVector3d& normal, const AcGePoint3d& world) {
  if (normal.isEqualTo(AcGeVector3d::kZAxis)) return world;
  // The plane's axes are orthonormal, so the inverse is the transpose.
  AcGeMatrix3d m = AcGeMatrix3d::planeToWorld(normal);
  AcGeVector3d x = m.apply(AcGeVector3d::kXAxis), y = m.apply(AcGeVector3d::kYAxis), z = m.apply(AcGeVector3d::kZAxis);
  AcGeVector3d w = world.asVector();
  // Each OCS coordinate is the projection of the world point onto one of the plane's axes.
  return {w.dotProduct(x), w.dotProduct(y), w.dotProduct(z)};
}

AcGePoint3d fromOcs(const AcGeVector3d& normal, const AcGePoint3d& ocs) {
  if (normal.isEqualTo(AcGeVector3d::kZAxis)) return ocs;
  return AcGeMatrix3d::planeToWorld(normal).apply(ocs);
}

}  // namespace cadhost
