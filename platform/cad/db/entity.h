#pragma once
// Entities: the drawable objects of a block, with their general properties, and the
// axis-aligned extents used to measure them.

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "cad/acge.h"
#include "cad/db/object.h"

class AcDbBlockTableRecord;
class AcDbEntity;

// An axis-aligned box in world coordinates; empty until a point is added.
class AcDbExtents {
 public:
  AcDbExtents() = default;
  AcDbExtents(const AcGePoint3d& a, const AcGePoint3d& b);
  AcGePoint3d minPoint() const { return min_; }
  AcGePoint3d maxPoint() const { return max_; }
  bool isValid() const { return valid_; }
  void addPoint(const AcGePoint3d& p);
  void addExt(const AcDbExtents& e);
  // Adds the extents of every entity of the block (in the block's own coordinates).
  Acad::ErrorStatus addBlockExt(AcDbBlockTableRecord* block);
  // The box of the transformed corners.
  void transformBy(const AcGeMatrix3d& m);
  void expandBy(const AcGeVector3d& v);

 private:
  AcGePoint3d min_, max_;
  bool valid_ = false;
};

// One DXF-style group of an entity's description (ads_entget, selection filters).
struct DxfGroup {
  using Value = std::variant<int, double, std::string, AcGePoint3d>;
  DxfGroup(int c, int v) : code(c), value(v) {}
  DxfGroup(int c, double v) : code(c), value(v) {}
  DxfGroup(int c, std::string v) : code(c), value(std::move(v)) {}
  DxfGroup(int c, const AcGePoint3d& v) : code(c), value(v) {}
  int code;
  Value value;
};
using DxfList = std::vector<DxfGroup>;

class AcDbEntity : public AcDbObject {
 public:
  const char* isA() const override { return "AcDbEntity"; }
  static AcDbEntity* cast(AcDbObject* o) { return dynamic_cast<AcDbEntity*>(o); }
  static const AcDbEntity* cast(const AcDbObject* o) { return dynamic_cast<const AcDbEntity*>(o); }

  // The DXF name of the entity kind ("LINE", "INSERT" ...).
  virtual const char* dxfName() const = 0;

  // Colour index: 1..255, 0 by block, 256 by layer.
  int colorIndex() const { return color_; }
  Acad::ErrorStatus setColorIndex(int index);
  AcDbObjectId layerId() const { return layer_; }
  std::string layer() const;  // the layer's name, "" when it has none
  Acad::ErrorStatus setLayer(AcDbObjectId layer);
  // Looks the name up in the entity's database (the current drawing's for a new entity).
  Acad::ErrorStatus setLayer(const char* name);
  AcDbObjectId linetypeId() const { return linetype_; }  // null: by layer
  Acad::ErrorStatus setLinetype(AcDbObjectId linetype);
  std::string linetype() const;  // "BYLAYER" when by layer
  double linetypeScale() const { return ltscale_; }
  Acad::ErrorStatus setLinetypeScale(double s);
  AcDb::Visibility visibility() const { return visibility_; }
  // doSubents: attributes of a block reference follow.
  virtual Acad::ErrorStatus setVisibility(AcDb::Visibility v, bool doSubents = true);
  // Layer, colour, linetype, linetype scale and visibility of `other`.
  virtual Acad::ErrorStatus setPropertiesFrom(const AcDbEntity* other, bool doSubents = true);
  // The block that owns the entity.
  AcDbObjectId blockId() const { return ownerId(); }
  // Current layer, by-layer colour and linetype of `db` (of the current drawing without).
  void setDatabaseDefaults(AcDbDatabase* db = nullptr);
  // Tells the display the entity changed; counted by the host.
  void recordGraphicsModified(bool setModified = true);

  virtual Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) = 0;
  virtual Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const = 0;
  // A transformed copy, not in any database.
  virtual Acad::ErrorStatus getTransformedCopy(const AcGeMatrix3d& m,
                                               std::unique_ptr<AcDbEntity>& out) const;
  // The simpler entities this one is made of, not in any database.
  virtual Acad::ErrorStatus explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const;
  // The normal of the entity's plane (its object coordinate system).
  virtual AcGeVector3d entityNormal() const { return AcGeVector3d::kZAxis; }

  // The entity described as DXF groups (without the entity name and owner).
  DxfList dxf() const;
  void visitIds(const IdVisitor& v) override;

 protected:
  virtual void dxfOut(DxfList& out) const = 0;
  // The uniform scale of a matrix that keeps shapes; fails for shearing or unequal axes.
  static Acad::ErrorStatus uniformScale(const AcGeMatrix3d& m, double& scale);

 private:
  short color_ = 256;
  AcDbObjectId layer_;
  AcDbObjectId linetype_;
  double ltscale_ = 1.0;
  AcDb::Visibility visibility_ = AcDb::kVisible;
};

// Opens an entity by id.
Acad::ErrorStatus acdbOpenAcDbEntity(AcDbEntity*& ent, AcDbObjectId id, AcDb::OpenMode mode,
                                     bool openErased = false);
