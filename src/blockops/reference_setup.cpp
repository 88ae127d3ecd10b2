/*
 * Turns the insertion settings into a new reference's scale factors and rotation, and positions or
 * turns a reference. PlacementFromSettings picks one scale rule, reading the model-space extents
 * of `source` only for the by-size rule, and converts the rotation from degrees. SetReferenceFrame
 * builds the inverse of the old placement before changing anything. It then moves the attributes
 * by the difference between the old and the new placement, using linearPart and inverseLinearPart.
 */
#include "blockops/reference_setup.h"

#include <cmath>

#include "cad/ads.h"

namespace blockops {
namespace {

// Extents smaller than this count as none: a flat drawing has no height to scale to.
constexpr double kNoExtent = 1e-8;
// This is 1/180 times pi, so 90 degrees give pi/2.
constexpr double kDegreesToRadians = 0.005555555555555556 * kAcGePi;

// Written with negated comparisons so NaN falls through too. Wanted 500 over extent 250 gives 2.
// Wanted 0 gives 1. An extent under kNoExtent is replaced by the wanted size, which also gives 1.
double factor(double wanted, double extent) {
  if (!(wanted > 0)) return 1.0;
  if (!(extent >= kNoExtent)) extent = wanted;
  return wanted / extent;
}

// The linear part of a reference's placement (normal, rotation, scale), and its inverse.
AcGeMatrix3d linearPart(const AcDbBlockReference& r) {
  return AcGeMatrix3d::planeToWorld(r.normal()) * AcGeMatrix3d::rotation(r.rotation(), AcGeVector3d::kZAxis) *
         AcGeMatrix3d::scaling(r.scaleFactors());
}

AcGeMatrix3d inverseLinearPart(const AcDbBlockReference& r) {
  const AcGeScale3d s = r.scaleFactors();
  const AcGeMatrix3d plane = AcGeMatrix3d::planeToWorld(r.normal());
  AcGeMatrix3d planeInverse;  // the plane's axes are orthonormal: its inverse is its transpose
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) planeInverse(i, j) = plane(j, i);
  // The three parts are inverted in the reverse order of linearPart, so the product of the two
  // matrices is the identity.
  return AcGeMatrix3d::scaling(AcGeScale3d(1 / s.sx, 1 / s.sy, 1 / s.sz)) *
         AcGeMatrix3d::rotation(-r.rotation(), AcGeVector3d::kZAxis) * planeInverse;
}

double dimscale() {
  resbuf rb{};
  if (ads_getvar("DIMSCALE", &rb) != RTNORM || rb.restype != RTREAL) return 1.0;
  // A reference cannot take a zero or negative scale; such a value is read as 1 like the
  // stored scales.
  return rb.resval.rreal > 0 ? rb.resval.rreal : 1.0;
}

std::optional<AcDbExtents> modelSpaceExtents(AcDbDatabase* source) {
  AcDbBlockTable* table = nullptr;
  if (!source || source->getBlockTable(table, AcDb::kForRead) != Acad::eOk) {
    ads_printf("\nFailed to get block table.");
    return std::nullopt;
  }
  AcDbBlockTableRecord* model = nullptr;
  // The table can close at once, because the model-space record is opened on its own and is closed
  // after its extents are read.
  const Acad::ErrorStatus es = table->getAt("*MODEL_SPACE", model, AcDb::kForRead);
  table->close();
  if (es != Acad::eOk) {
    ads_printf("\nFailed to get model space.");
    return std::nullopt;
  }
  AcDbExtents extents;
  extents.addBlockExt(model);
  model->close();
  return extents;
}

}  // namespace

AcGeScale3d ScaleBySize(const AcDbExtents& extents, const library::InsertSettings& s) {
  const AcGeVector3d size = extents.maxPoint() - extents.minPoint();
  const double x = factor(s.length, std::fabs(size.x));
  // When proportional, all three axes take the X factor, and width and height are ignored.
  if (s.proportional) return AcGeScale3d(x);
  return AcGeScale3d(x, factor(s.width, std::fabs(size.y)), factor(s.height, std::fabs(size.z)));
}

std::optional<ReferencePlacement> PlacementFromSettings(bool preset, const library::InsertSettings& s, AcDbDatabase* source) {
  ReferencePlacement p;
  if (!preset) return p;
  // The rules take precedence in order: by size, then DIMSCALE, then uniform, then the three
  // separate scales.
  if (s.bySize) {
    auto extents = modelSpaceExtents(source);
    if (!extents) return std::nullopt;
    p.scale = ScaleBySize(*extents, s);
  } else if (s.useDimscale) {
    p.scale = AcGeScale3d(dimscale());
  } else if (s.uniformScale) {
    p.scale = AcGeScale3d(s.scaleX);
  } else {
    p.scale = AcGeScale3d(s.scaleX, s.scaleY, s.scaleZ);
  }
  p.rotation = s.rotation * kDegreesToRadians;
  return p;
}

AcGeVector3d CurrentUcsNormal() {
  const ads_point z = {0, 0, 1};
  resbuf from{}, to{};
  from.restype = to.restype = RTSHORT;
  from.resval.rint = 1;
  to.resval.rint = 0;
  ads_point w = {0, 0, 1};
  // The last flag set to 1 transforms a direction rather than a point, so the UCS origin does not
  // shift it. On failure or a zero vector, the world Z axis is used.
  if (ads_trans(z, &from, &to, 1, w) != RTNORM) return AcGeVector3d::kZAxis;
  AcGeVector3d n(w[0], w[1], w[2]);
  return n.length() > 0 ? n.normal() : AcGeVector3d::kZAxis;
}

Acad::ErrorStatus SetReferenceFrame(AcDbBlockReference* ref, const AcGePoint3d& position, const AcGeScale3d& scale,
                                    const AcGeVector3d& normal) {
  if (!ref) return Acad::eNullObjectId;
  const AcGePoint3d oldPosition = ref->position();
  // This must be taken before the setters run, because it has to describe the old placement.
  const AcGeMatrix3d oldInverse = inverseLinearPart(*ref);
  Acad::ErrorStatus es = ref->setPosition(position);
  if (es == Acad::eOk) es = ref->setScaleFactors(scale);
  if (es == Acad::eOk) es = ref->setNormal(normal);
  if (es != Acad::eOk) return es;
  // The host does not move attributes with the reference's scale or normal; without this
  // they would keep the size and place of the old placement.
  const AcGeMatrix3d change = AcGeMatrix3d::translation(position.asVector()) * linearPart(*ref) * oldInverse *
                              AcGeMatrix3d::translation(-oldPosition.asVector());
  // The change undoes the old position and linear part, then applies the new ones. Example: same
  // scale and normal, position moved by (5,0,0), gives a pure move by (5,0,0).
  if (change.isIdentity(1e-12)) return Acad::eOk;
  for (auto it = ref->attributeIterator(); !it->done(); it->step()) {
    AcDbEntity* attr = nullptr;
    // An attribute that cannot be opened stays where it is, and the result is still eOk.
    if (acdbOpenAcDbEntity(attr, it->objectId(), AcDb::kForWrite) != Acad::eOk) continue;
    attr->transformBy(change);
    attr->close();
  }
  return Acad::eOk;
}

Acad::ErrorStatus RotateReference(AcDbBlockReference* ref, double angle) {
  if (!ref) return Acad::eNullObjectId;
  if (angle == 0) return Acad::eOk;
  return ref->transformBy(AcGeMatrix3d::rotation(angle, ref->normal(), ref->position()));
}

}  // namespace blockops
