#pragma once
// Dimensions. One kind so far: the rotated (linear) dimension. A dimension shows its
// anonymous dimension block ("*D..."), which it owns: cloning a dimension clones its block,
// and transforming it transforms the block's entities too.

#include <string>

#include "cad/db/entity.h"
#include "cad/db/symbol_tables.h"

class AcDbDimension : public AcDbEntity {
 public:
  const char* isA() const override { return "AcDbDimension"; }
  static AcDbDimension* cast(AcDbObject* o) { return dynamic_cast<AcDbDimension*>(o); }
  static const AcDbDimension* cast(const AcDbObject* o) { return dynamic_cast<const AcDbDimension*>(o); }
  const char* dxfName() const override { return "DIMENSION"; }

  AcDbObjectId dimensionStyle() const { return style_; }
  Acad::ErrorStatus setDimensionStyle(AcDbObjectId style);
  AcDbObjectId dimBlockId() const { return block_; }
  Acad::ErrorStatus setDimBlockId(AcDbObjectId block);
  AcGePoint3d textPosition() const { return textPosition_; }
  Acad::ErrorStatus setTextPosition(const AcGePoint3d& p);
  // The user's text; empty means the measurement.
  const std::string& dimensionText() const { return text_; }
  Acad::ErrorStatus setDimensionText(const char* text);
  // Overrides of the style: every variable of `rec` that differs from the style's.
  Acad::ErrorStatus setDimstyleData(const AcDbDimStyleTableRecord* rec);
  const std::map<std::string, AcDbDimStyleTableRecord::Value>& overrides() const { return overrides_; }
  // The value in effect: the override, else the style's, else the default.
  AcDbDimStyleTableRecord::Value dimVar(const std::string& var) const;

  // Builds (or rebuilds) the dimension block from the definition points. The dimension must
  // be database-resident and open for write.
  virtual Acad::ErrorStatus recomputeDimensionBlock() = 0;
  virtual double measurement() const = 0;

  Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
  Acad::ErrorStatus explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const override;
  void visitIds(const IdVisitor& v) override;

 protected:
  void dxfOut(DxfList& out) const override;
  // Transforms the entities of the dimension's block (when resident).
  Acad::ErrorStatus transformBlock(const AcGeMatrix3d& m);
  // Replaces the block's entities by `ents`, creating the block when there is none.
  Acad::ErrorStatus setBlockContents(std::vector<std::unique_ptr<AcDbEntity>> ents);
  virtual void addDefinitionPoints(AcDbExtents& ext) const = 0;

  AcGePoint3d textPosition_;

 private:
  AcDbObjectId style_;
  AcDbObjectId block_;
  std::string text_;
  std::map<std::string, AcDbDimStyleTableRecord::Value> overrides_;
};

class AcDbRotatedDimension : public AcDbDimension {
  ACDB_DECLARE_MEMBERS(AcDbRotatedDimension)
 public:
  AcDbRotatedDimension() = default;
  AcDbRotatedDimension(double rotation, const AcGePoint3d& xLine1, const AcGePoint3d& xLine2,
                       const AcGePoint3d& dimLine, AcDbObjectId style = {});
  AcGePoint3d xLine1Point() const { return x1_; }
  AcGePoint3d xLine2Point() const { return x2_; }
  AcGePoint3d dimLinePoint() const { return dimLine_; }
  double rotation() const { return rotation_; }
  double measurement() const override;
  Acad::ErrorStatus recomputeDimensionBlock() override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;

 protected:
  void dxfOut(DxfList& out) const override;
  void addDefinitionPoints(AcDbExtents& ext) const override;

 private:
  AcGePoint3d x1_, x2_, dimLine_;
  double rotation_ = 0;
};
