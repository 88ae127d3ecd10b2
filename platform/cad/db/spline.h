#pragma once
// Splines: non-uniform rational B-splines given by their degree, control points, knots and
// (for rational ones) weights, or only by the points they pass through (fit points).
//
// Points are world coordinates. A spline with control points is evaluated with de Boor's
// algorithm; one with only fit points is drawn as a smooth curve through them (a
// Catmull-Rom curve). Drawing, extents and explode all use the same sampled points.

#include <vector>

#include "cad/db/entity.h"

class AcDbSpline : public AcDbEntity {
  ACDB_DECLARE_MEMBERS(AcDbSpline)
 public:
  // Degrees above this are refused (files keep 1 to 3; the bound keeps evaluation cheap).
  static constexpr int kMaxDegree = 15;
  // Sampled points per knot span (per fit point for fit splines), and in all.
  static constexpr int kSamplesPerSpan = 8;
  static constexpr std::size_t kMaxSamples = 20'000;

  const char* dxfName() const override { return "SPLINE"; }

  int degree() const { return degree_; }
  bool isRational() const { return !weights_.empty(); }
  bool isClosed() const { return closed_; }
  bool isPeriodic() const { return periodic_; }
  int numControlPoints() const { return static_cast<int>(controlPoints_.size()); }
  Acad::ErrorStatus getControlPointAt(int index, AcGePoint3d& p) const;
  // 1 for every point of a non-rational spline.
  double weightAt(int index) const;
  const std::vector<double>& knots() const { return knots_; }
  int numFitPoints() const { return static_cast<int>(fitPoints_.size()); }
  Acad::ErrorStatus getFitPointAt(int index, AcGePoint3d& p) const;
  AcGeVector3d normal() const { return normal_; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  AcGeVector3d entityNormal() const override { return normal_; }

  // The curve by its control points: at least degree + 1 of them, numControlPoints() +
  // degree + 1 non-decreasing knots (none given: clamped uniform ones are made), and no
  // weights or one positive weight per point. Fit points given before are kept.
  Acad::ErrorStatus setNurbsData(int degree, std::vector<AcGePoint3d> controlPoints, std::vector<double> knots,
                                 std::vector<double> weights = {}, bool closed = false, bool periodic = false);
  // The points the curve passes through (at least two); the degree is informational.
  Acad::ErrorStatus setFitData(std::vector<AcGePoint3d> fitPoints, int degree = 3);

  // The curve as points, in order; empty for a spline with neither control nor fit points.
  std::vector<AcGePoint3d> samplePoints() const;
  // The point at parameter t of a spline with control points (t is clamped to its range).
  AcGePoint3d evaluate(double t) const;

  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
  // One polyline through the sampled points: a lightweight one when the curve lies flat
  // (constant Z), a 3D polyline otherwise.
  Acad::ErrorStatus explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const override;

 protected:
  void dxfOut(DxfList& out) const override;

 private:
  int degree_ = 3;
  std::vector<AcGePoint3d> controlPoints_;
  std::vector<double> knots_;
  std::vector<double> weights_;
  std::vector<AcGePoint3d> fitPoints_;
  bool closed_ = false, periodic_ = false;
  AcGeVector3d normal_{0, 0, 1};
};
