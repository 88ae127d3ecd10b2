#pragma once
// An entity of a kind this host has no class for (a spline, a construction line, a table, a
// multiline, an angular dimension, a 3D solid ...), as drawings of other programs carry them:
// kept under its own kind name so that it is counted, listed and copied with its drawing, and
// drawn by the shape the reader gave it: strokes in world coordinates and, for kinds whose
// picture the drawing keeps in a block (tables, dimensions), that block. A kind with no
// drawable shape (a 3D solid) has neither and is not drawn.

#include <string>
#include <vector>

#include "cad/db/entity.h"

struct AcDbShapeStroke {
  std::vector<AcGePoint3d> points;
  bool closed = false;
};

class AcDbForeignEntity : public AcDbEntity {
  ACDB_DECLARE_MEMBERS(AcDbForeignEntity)
 public:
  AcDbForeignEntity() = default;
  explicit AcDbForeignEntity(std::string kind) : kind_(std::move(kind)) {}
  const char* dxfName() const override { return kind_.c_str(); }
  const std::string& kind() const { return kind_; }

  const std::vector<AcDbShapeStroke>& strokes() const { return strokes_; }
  Acad::ErrorStatus addStroke(AcDbShapeStroke stroke);
  // The block that pictures the entity, drawn through blockTransform().
  AcDbObjectId pictureBlock() const { return block_; }
  Acad::ErrorStatus setPictureBlock(AcDbObjectId block);
  AcGeMatrix3d blockTransform() const { return blockTransform_; }

  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
  // Its strokes as points, lines and polylines with its properties, then its picture block's
  // entities placed; eNotApplicable for a kind with neither (a 3D solid).
  Acad::ErrorStatus explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const override;
  void visitIds(const IdVisitor& v) override;

 protected:
  void dxfOut(DxfList& out) const override;

 private:
  std::string kind_ = "UNKNOWN";
  std::vector<AcDbShapeStroke> strokes_;
  AcDbObjectId block_;
  AcGeMatrix3d blockTransform_;
};
