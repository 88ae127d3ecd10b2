/*
 * Declares the dimension kinds that keep their own definition points. AcDbPointsDimension holds
 * the shared flow, and each kind supplies four things: pointers to its points, used for transforms
 * and extents; a DXF type number; its drawn geometry; and optionally its own measurement text. The
 * base formats the text and rebuilds the block. Each kind writes its points under its own group
 * codes after the base's type code.
 */
#pragma once
// The dimension kinds beside the rotated one: aligned, radial, diametric, three-point and
// two-line angular, and ordinate. Each keeps its definition points (world coordinates, as
// DXF gives them) and shows its dimension block; without one, recomputeDimensionBlock()
// draws plain geometry for it: dimension and extension lines, the arc of an angle, and the
// measurement as text.

#include "cad/db/dimension.h"

// What the kinds share: definition points by DXF group code, transformed together.
class AcDbPointsDimension : public AcDbDimension {
 public:
  // Moves every definition point and the text position, then the block.
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  // Rebuilds the block from geometry() plus one text entity, and moves the text position to the
  // geometry's default spot.
  Acad::ErrorStatus recomputeDimensionBlock() override;

 protected:
  // The DXF type number (70) of the kind.
  virtual int dimensionType() const = 0;
  // The definition points, which transformBy moves.
  virtual std::vector<AcGePoint3d*> points() = 0;
  // A read-only view of the same points, built from the non-const overload.
  std::vector<const AcGePoint3d*> points() const;
  // The lines and arcs that show the dimension, and where its text goes by default.
  virtual void geometry(std::vector<std::unique_ptr<AcDbEntity>>& out, AcGePoint3d& textAt) const = 0;
  // The measurement as shown (an angle in degrees).
  virtual std::string measurementText() const;
  void dxfOut(DxfList& out) const override;
  // Adds each definition point to the extents.
  void addDefinitionPoints(AcDbExtents& ext) const override;
};

class AcDbAlignedDimension : public AcDbPointsDimension {
  ACDB_DECLARE_MEMBERS(AcDbAlignedDimension)
 public:
  AcDbAlignedDimension() = default;
  // x1 and x2 are the measured points, and dimLine sets how far the dimension line is offset from
  // them.
  AcDbAlignedDimension(const AcGePoint3d& xLine1, const AcGePoint3d& xLine2, const AcGePoint3d& dimLine)
      : x1_(xLine1), x2_(xLine2), dimLine_(dimLine) {}
  AcGePoint3d xLine1Point() const { return x1_; }
  AcGePoint3d xLine2Point() const { return x2_; }
  AcGePoint3d dimLinePoint() const { return dimLine_; }
  // The straight-line distance between the two measured points, including z.
  double measurement() const override { return (x2_ - x1_).length(); }

 protected:
  // Type numbers run 1 aligned, 2 two-line angular, 3 diametric, 4 radial, 5 three-point angular
  // and 6 ordinate.
  int dimensionType() const override { return 1; }
  std::vector<AcGePoint3d*> points() override { return {&x1_, &x2_, &dimLine_}; }
  void geometry(std::vector<std::unique_ptr<AcDbEntity>>& out, AcGePoint3d& textAt) const override;
  void dxfOut(DxfList& out) const override;

 private:
  AcGePoint3d x1_, x2_, dimLine_;
};

class AcDb2LineAngularDimension : public AcDbPointsDimension {
  ACDB_DECLARE_MEMBERS(AcDb2LineAngularDimension)
 public:
  AcDb2LineAngularDimension() = default;
  // arcPoint chooses which of the two arcs at the lines' crossing is drawn; the measurement itself
  // never exceeds π.
  AcDb2LineAngularDimension(const AcGePoint3d& line1Start, const AcGePoint3d& line1End, const AcGePoint3d& line2Start,
                            const AcGePoint3d& line2End, const AcGePoint3d& arcPoint)
      : s1_(line1Start), e1_(line1End), s2_(line2Start), e2_(line2End), arc_(arcPoint) {}
  AcGePoint3d arcPoint() const { return arc_; }
  // Radians between the two lines' directions.
  double measurement() const override;

 protected:
  int dimensionType() const override { return 2; }
  // All five points, the arc point included, move with transformBy.
  std::vector<AcGePoint3d*> points() override { return {&s1_, &e1_, &s2_, &e2_, &arc_}; }
  void geometry(std::vector<std::unique_ptr<AcDbEntity>>& out, AcGePoint3d& textAt) const override;
  std::string measurementText() const override;
  void dxfOut(DxfList& out) const override;

 private:
  AcGePoint3d s1_, e1_, s2_, e2_, arc_;
};

class AcDbDiametricDimension : public AcDbPointsDimension {
  ACDB_DECLARE_MEMBERS(AcDbDiametricDimension)
 public:
  AcDbDiametricDimension() = default;
  // The two ends of the diameter; their distance is the measurement.
  AcDbDiametricDimension(const AcGePoint3d& chordPoint, const AcGePoint3d& farChordPoint)
      : chord_(chordPoint), far_(farChordPoint) {}
  double measurement() const override { return (far_ - chord_).length(); }

 protected:
  int dimensionType() const override { return 3; }
  std::vector<AcGePoint3d*> points() override { return {&chord_, &far_}; }
  void geometry(std::vector<std::unique_ptr<AcDbEntity>>& out, AcGePoint3d& textAt) const override;
  void dxfOut(DxfList& out) const override;

 private:
  AcGePoint3d chord_, far_;
};

class AcDbRadialDimension : public AcDbPointsDimension {
  ACDB_DECLARE_MEMBERS(AcDbRadialDimension)
 public:
  AcDbRadialDimension() = default;
  // A centre and a point on the circle; their distance is the radius shown.
  AcDbRadialDimension(const AcGePoint3d& center, const AcGePoint3d& chordPoint) : center_(center), chord_(chordPoint) {}
  double measurement() const override { return (chord_ - center_).length(); }

 protected:
  int dimensionType() const override { return 4; }
  std::vector<AcGePoint3d*> points() override { return {&center_, &chord_}; }
  void geometry(std::vector<std::unique_ptr<AcDbEntity>>& out, AcGePoint3d& textAt) const override;
  void dxfOut(DxfList& out) const override;

 private:
  AcGePoint3d center_, chord_;
};

class AcDb3PointAngularDimension : public AcDbPointsDimension {
  ACDB_DECLARE_MEMBERS(AcDb3PointAngularDimension)
 public:
  AcDb3PointAngularDimension() = default;
  // Measures the angle at center between the rays to xLine1 and xLine2, at most π. arcPoint sets
  // the arc's radius and which side it is drawn on.
  AcDb3PointAngularDimension(const AcGePoint3d& center, const AcGePoint3d& xLine1, const AcGePoint3d& xLine2,
                             const AcGePoint3d& arcPoint)
      : center_(center), x1_(xLine1), x2_(xLine2), arc_(arcPoint) {}
  double measurement() const override;

 protected:
  int dimensionType() const override { return 5; }
  std::vector<AcGePoint3d*> points() override { return {&center_, &x1_, &x2_, &arc_}; }
  void geometry(std::vector<std::unique_ptr<AcDbEntity>>& out, AcGePoint3d& textAt) const override;
  std::string measurementText() const override;
  void dxfOut(DxfList& out) const override;

 private:
  AcGePoint3d center_, x1_, x2_, arc_;
};

class AcDbOrdinateDimension : public AcDbPointsDimension {
  ACDB_DECLARE_MEMBERS(AcDbOrdinateDimension)
 public:
  AcDbOrdinateDimension() = default;
  // origin defaults to the world origin, and useXAxis chooses whether the X or the Y distance from
  // it is measured.
  AcDbOrdinateDimension(bool useXAxis, const AcGePoint3d& definingPoint, const AcGePoint3d& leaderEnd,
                        const AcGePoint3d& origin = {})
      : x_(useXAxis), defining_(definingPoint), leader_(leaderEnd), origin_(origin) {}
  bool isUsingXAxis() const { return x_; }
  double measurement() const override;

 protected:
  // Bit 64 is added to type 6 when measuring along X.
  int dimensionType() const override { return x_ ? 6 | 64 : 6; }
  // The origin moves with transformBy like the other two points.
  std::vector<AcGePoint3d*> points() override { return {&defining_, &leader_, &origin_}; }
  void geometry(std::vector<std::unique_ptr<AcDbEntity>>& out, AcGePoint3d& textAt) const override;
  void dxfOut(DxfList& out) const override;

 private:
  // Measures along X by default.
  bool x_ = true;
  AcGePoint3d defining_, leader_, origin_;
};
