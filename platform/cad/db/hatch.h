#pragma once
// Hatches: boundary loops (polylines with bulges, in the hatch's plane) and a pattern name.

#include <string>
#include <vector>

#include "cad/db/curves.h"

class AcDbHatch : public AcDbEntity {
  ACDB_DECLARE_MEMBERS(AcDbHatch)
 public:
  enum HatchLoopType { kDefault = 0, kExternal = 1, kPolyline = 2, kOutermost = 16 };
  enum HatchPatternType { kUserDefined = 0, kPreDefined = 1, kCustomDefined = 2 };
  const char* dxfName() const override { return "HATCH"; }

  const std::string& patternName() const { return pattern_; }
  HatchPatternType patternType() const { return patternType_; }
  Acad::ErrorStatus setPattern(HatchPatternType type, const char* name);
  bool isSolidFill() const;
  // The pattern's turn (radians) and size; a pattern name the host does not know is drawn
  // as ANSI31.
  double patternAngle() const { return patternAngle_; }
  Acad::ErrorStatus setPatternAngle(double angle);
  double patternScale() const { return patternScale_; }
  Acad::ErrorStatus setPatternScale(double scale);
  int numLoops() const { return static_cast<int>(loops_.size()); }
  // A loop of vertices with one bulge per vertex (the segment to the next, closing back).
  Acad::ErrorStatus appendLoop(int loopType, const std::vector<AcGePoint2d>& vertices,
                               const std::vector<double>& bulges);
  Acad::ErrorStatus getLoopAt(int index, int& loopType, std::vector<AcGePoint2d>& vertices,
                              std::vector<double>& bulges) const;
  AcGeVector3d normal() const { return normal_; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  double elevation() const { return elevation_; }
  Acad::ErrorStatus setElevation(double z);
  AcGeVector3d entityNormal() const override { return normal_; }
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
  // A patterned hatch: its pattern's lines inside its loops (even-odd), as lines (dots as
  // points), at most kMaxPatternPieces of them. A solid fill has none (eNotApplicable).
  Acad::ErrorStatus explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const override;
  static constexpr std::size_t kMaxPatternPieces = 20'000;

 protected:
  void dxfOut(DxfList& out) const override;

 private:
  struct Loop {
    int type = kDefault;
    std::vector<AcGePoint2d> vertices;
    std::vector<double> bulges;
  };
  std::string pattern_ = "SOLID";
  HatchPatternType patternType_ = kPreDefined;
  std::vector<Loop> loops_;
  AcGeVector3d normal_{0, 0, 1};
  double elevation_ = 0;
  double patternAngle_ = 0, patternScale_ = 1;
};
