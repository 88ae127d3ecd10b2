#pragma once
// Block references (INSERT) and the attributes they own.
//
// A reference not yet in a database keeps appended attributes itself; they become
// database-resident with it. Opening attributes goes through attributeIterator() once the
// reference is resident.

#include <memory>
#include <vector>

#include "cad/db/text.h"

class AcDbObjectIterator {
 public:
  explicit AcDbObjectIterator(std::vector<AcDbObjectId> ids) : ids_(std::move(ids)) {}
  void start() { pos_ = 0; }
  bool done() const { return pos_ >= ids_.size(); }
  void step() { ++pos_; }
  AcDbObjectId objectId() const { return done() ? AcDbObjectId() : ids_[pos_]; }

 private:
  std::vector<AcDbObjectId> ids_;
  size_t pos_ = 0;
};

class AcDbBlockReference : public AcDbEntity {
  ACDB_DECLARE_MEMBERS(AcDbBlockReference)
 public:
  AcDbBlockReference() = default;
  AcDbBlockReference(const AcGePoint3d& position, AcDbObjectId block) : block_(block), position_(position) {}
  AcDbBlockReference(const AcDbBlockReference& other);
  AcDbBlockReference& operator=(const AcDbBlockReference& other);
  const char* dxfName() const override { return "INSERT"; }

  AcDbObjectId blockTableRecord() const { return block_; }
  Acad::ErrorStatus setBlockTableRecord(AcDbObjectId block);
  AcGePoint3d position() const { return position_; }
  Acad::ErrorStatus setPosition(const AcGePoint3d& p);
  AcGeScale3d scaleFactors() const { return scale_; }
  // Zero factors are refused.
  Acad::ErrorStatus setScaleFactors(const AcGeScale3d& s);
  double rotation() const { return rotation_; }
  Acad::ErrorStatus setRotation(double r);
  AcGeVector3d normal() const { return normal_; }
  Acad::ErrorStatus setNormal(const AcGeVector3d& n);
  AcGeVector3d entityNormal() const override { return normal_; }
  // Block coordinates (relative to the block's origin) to world coordinates.
  AcGeMatrix3d blockTransform() const;

  // Takes ownership of `attr` on success.
  Acad::ErrorStatus appendAttribute(AcDbObjectId& id, AcDbAttribute* attr);
  Acad::ErrorStatus appendAttribute(AcDbAttribute* attr) {
    AcDbObjectId id;
    return appendAttribute(id, attr);
  }
  std::unique_ptr<AcDbObjectIterator> attributeIterator() const;
  bool hasAttributes() const { return !attributes_.empty() || !pending_.empty(); }

  Acad::ErrorStatus setVisibility(AcDb::Visibility v, bool doSubents = true) override;
  Acad::ErrorStatus setPropertiesFrom(const AcDbEntity* other, bool doSubents = true) override;
  Acad::ErrorStatus transformBy(const AcGeMatrix3d& m) override;
  Acad::ErrorStatus getGeomExtents(AcDbExtents& ext) const override;
  // The block's entities placed by this reference (attribute definitions included, the
  // reference's own attributes not), as the host's EXPLODE makes them.
  Acad::ErrorStatus explode(std::vector<std::unique_ptr<AcDbEntity>>& out) const override;
  void visitIds(const IdVisitor& v) override;

 protected:
  void dxfOut(DxfList& out) const override;
  void addedToDatabase() override;
  Acad::ErrorStatus subErase(bool erasing) override;

 private:
  // Applies `fn` to every resident attribute opened for write.
  void forEachAttribute(const std::function<void(AcDbAttribute&)>& fn);

  AcDbObjectId block_;
  AcGePoint3d position_;
  AcGeScale3d scale_;
  double rotation_ = 0;
  AcGeVector3d normal_{0, 0, 1};
  std::vector<AcDbObjectId> attributes_;
  std::vector<std::unique_ptr<AcDbAttribute>> pending_;  // until the reference is resident
};
