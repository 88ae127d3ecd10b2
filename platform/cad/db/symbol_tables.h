#pragma once
// Symbol tables and their records: blocks, layers, linetypes, text styles, dimension styles.
//
// Names are unique within a table without regard to case. A table owns its records; adding
// a record needs the table open for write and leaves the record open for write. Anonymous
// block names ("*U", "*D", "*X", "*" alone) are completed to a fresh "*U12"-style name.

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "cad/acge.h"
#include "cad/db/object.h"

class AcDbEntity;
class AcDbSymbolTableRecord;

class AcDbSymbolTableRecord : public AcDbObject {
  ACDB_DECLARE_MEMBERS(AcDbSymbolTableRecord)
 public:
  const std::string& name() const { return name_; }
  Acad::ErrorStatus getName(std::string& name) const {
    name = name_;
    return Acad::eOk;
  }
  Acad::ErrorStatus setName(const char* name);

 protected:
  // The record keeps its own name.
  Acad::ErrorStatus copyFromImpl(const AcDbObject& other) override;

 private:
  friend class DeepCloner;
  friend class AcDbSymbolTable;
  std::string name_;
};

// Walks a table's records (erased ones skipped unless asked for).
class AcDbSymbolTableIterator {
 public:
  AcDbSymbolTableIterator(std::vector<AcDbObjectId> ids, bool skipErased);
  void start() { pos_ = 0; skip(); }
  bool done() const { return pos_ >= ids_.size(); }
  void step() { ++pos_; skip(); }
  Acad::ErrorStatus getRecordId(AcDbObjectId& id) const;
  Acad::ErrorStatus getRecord(AcDbSymbolTableRecord*& rec, AcDb::OpenMode mode) const;

 private:
  void skip();
  std::vector<AcDbObjectId> ids_;
  size_t pos_ = 0;
  bool skipErased_;
};

class AcDbSymbolTable : public AcDbObject {
  ACDB_DECLARE_MEMBERS(AcDbSymbolTable)
 public:
  bool has(const char* name) const;
  bool has(AcDbObjectId id) const;
  Acad::ErrorStatus getAt(const char* name, AcDbObjectId& id, bool getErased = false) const;
  Acad::ErrorStatus getAt(const char* name, AcDbSymbolTableRecord*& rec, AcDb::OpenMode mode,
                          bool openErased = false) const;
  // Takes ownership of `rec` on success.
  Acad::ErrorStatus add(AcDbObjectId& id, AcDbSymbolTableRecord* rec);
  Acad::ErrorStatus add(AcDbSymbolTableRecord* rec) {
    AcDbObjectId id;
    return add(id, rec);
  }
  std::unique_ptr<AcDbSymbolTableIterator> newIterator(bool atBeginning = true, bool skipErased = true) const;
  const std::vector<AcDbObjectId>& recordIds() const { return records_; }
  void visitIds(const IdVisitor& v) override;
  // Whether `rec` is of the record class this table holds.
  virtual bool accepts(const AcDbSymbolTableRecord* rec) const { return rec != nullptr; }

 protected:
  Acad::ErrorStatus copyFromImpl(const AcDbObject&) override { return Acad::eNotApplicable; }

 private:
  friend class DeepCloner;
  std::vector<AcDbObjectId> records_;
};

// ---- blocks ----

class AcDbBlockTableRecord;

// Walks the entities of a block in drawing order.
class AcDbBlockTableRecordIterator {
 public:
  AcDbBlockTableRecordIterator(std::vector<AcDbObjectId> ids, bool skipErased);
  void start() { pos_ = 0; skip(); }
  bool done() const { return pos_ >= ids_.size(); }
  void step() { ++pos_; skip(); }
  Acad::ErrorStatus getEntityId(AcDbObjectId& id) const;
  Acad::ErrorStatus getEntity(AcDbEntity*& ent, AcDb::OpenMode mode, bool openErased = false) const;

 private:
  void skip();
  std::vector<AcDbObjectId> ids_;
  size_t pos_ = 0;
  bool skipErased_;
};

class AcDbBlockTableRecord : public AcDbSymbolTableRecord {
  ACDB_DECLARE_MEMBERS(AcDbBlockTableRecord)
 public:
  // Takes ownership of `ent` on success; the entity is then open for write.
  Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& id, AcDbEntity* ent);
  Acad::ErrorStatus appendAcDbEntity(AcDbEntity* ent) {
    AcDbObjectId id;
    return appendAcDbEntity(id, ent);
  }
  std::unique_ptr<AcDbBlockTableRecordIterator> newIterator(bool atBeginning = true,
                                                             bool skipErased = true) const;
  bool hasAttributeDefinitions() const;
  bool isAnonymous() const;
  bool isLayout() const;  // model or paper space
  AcGePoint3d origin() const { return origin_; }
  Acad::ErrorStatus setOrigin(const AcGePoint3d& p);
  const std::vector<AcDbObjectId>& entityIds() const { return entities_; }
  // Ids of the block references (not erased) that use this block, in its database.
  AcDbObjectIdArray referenceIds() const;
  void visitIds(const IdVisitor& v) override;

 protected:
  Acad::ErrorStatus subErase(bool erasing) override;
  // Keeps the name; the entities become clones of the other block's entities.
  Acad::ErrorStatus copyFromImpl(const AcDbObject& other) override;

 private:
  friend class AcDbDatabase;
  friend class DeepCloner;
  std::vector<AcDbObjectId> entities_;
  AcGePoint3d origin_;
};

#define ACDB_TYPED_TABLE(TABLE, RECORD)                                                        \
  class TABLE : public AcDbSymbolTable {                                                       \
    ACDB_DECLARE_MEMBERS(TABLE)                                                                \
   public:                                                                                     \
    using AcDbSymbolTable::getAt;                                                              \
    Acad::ErrorStatus getAt(const char* name, RECORD*& rec, AcDb::OpenMode mode,               \
                            bool openErased = false) const {                                   \
      rec = nullptr;                                                                           \
      AcDbObjectId id;                                                                         \
      Acad::ErrorStatus es = getAt(name, id, openErased);                                      \
      return es == Acad::eOk ? acdbOpenObject(rec, id, mode, openErased) : es;                 \
    }                                                                                          \
    bool accepts(const AcDbSymbolTableRecord* rec) const override {                            \
      return dynamic_cast<const RECORD*>(rec) != nullptr;                                      \
    }                                                                                          \
  };

ACDB_TYPED_TABLE(AcDbBlockTable, AcDbBlockTableRecord)

// ---- colours, layers, linetypes, styles ----

// An AutoCAD Color Index: 1..255, 0 = by block, 256 = by layer.
class AcCmColor {
 public:
  AcCmColor() = default;
  explicit AcCmColor(int index) : index_(static_cast<short>(index)) {}
  short colorIndex() const { return index_; }
  void setColorIndex(int index) { index_ = static_cast<short>(index); }
  bool isByLayer() const { return index_ == 256; }
  bool isByBlock() const { return index_ == 0; }

 private:
  short index_ = 7;
};

class AcDbLayerTableRecord : public AcDbSymbolTableRecord {
  ACDB_DECLARE_MEMBERS(AcDbLayerTableRecord)
 public:
  AcCmColor color() const { return color_; }
  Acad::ErrorStatus setColor(const AcCmColor& c);  // 1..255
  bool isOff() const { return off_; }
  Acad::ErrorStatus setIsOff(bool off);
  bool isFrozen() const { return frozen_; }
  Acad::ErrorStatus setIsFrozen(bool frozen);
  AcDbObjectId linetypeObjectId() const { return linetype_; }
  Acad::ErrorStatus setLinetypeObjectId(AcDbObjectId id);
  void visitIds(const IdVisitor& v) override { v(linetype_, IdRole::Reference); }

 private:
  AcCmColor color_{7};
  bool off_ = false, frozen_ = false;
  AcDbObjectId linetype_;
};
ACDB_TYPED_TABLE(AcDbLayerTable, AcDbLayerTableRecord)

class AcDbLinetypeTableRecord : public AcDbSymbolTableRecord {
  ACDB_DECLARE_MEMBERS(AcDbLinetypeTableRecord)
 public:
  const std::string& comments() const { return comments_; }
  Acad::ErrorStatus setComments(const char* text);
  // Dash lengths (positive dash, negative gap, zero dot); empty for a continuous line.
  const std::vector<double>& dashes() const { return dashes_; }
  Acad::ErrorStatus setDashes(std::vector<double> dashes);

 private:
  std::string comments_;
  std::vector<double> dashes_;
};
ACDB_TYPED_TABLE(AcDbLinetypeTable, AcDbLinetypeTableRecord)

class AcDbTextStyleTableRecord : public AcDbSymbolTableRecord {
  ACDB_DECLARE_MEMBERS(AcDbTextStyleTableRecord)
 public:
  double textSize() const { return textSize_; }
  Acad::ErrorStatus setTextSize(double h);
  double xScale() const { return xScale_; }
  Acad::ErrorStatus setXScale(double s);
  const std::string& fileName() const { return fileName_; }
  Acad::ErrorStatus setFileName(const char* name);

 private:
  double textSize_ = 0, xScale_ = 1;
  std::string fileName_ = "txt";
};
ACDB_TYPED_TABLE(AcDbTextStyleTable, AcDbTextStyleTableRecord)

// A dimension style: dimension variables by name ("DIMSCALE", "DIMTXT" ...). Variables not
// set read as the host's defaults.
class AcDbDimStyleTableRecord : public AcDbSymbolTableRecord {
  ACDB_DECLARE_MEMBERS(AcDbDimStyleTableRecord)
 public:
  using Value = std::variant<int, double, std::string>;
  // nullptr for an unknown variable name.
  static const Value* defaultValue(const std::string& var);
  Value value(const std::string& var) const;
  Acad::ErrorStatus setValue(const std::string& var, const Value& v);
  const std::map<std::string, Value>& values() const { return values_; }

  double dimscale() const { return real("DIMSCALE"); }
  double dimlfac() const { return real("DIMLFAC"); }
  double dimtxt() const { return real("DIMTXT"); }
  double dimasz() const { return real("DIMASZ"); }
  double dimexo() const { return real("DIMEXO"); }
  double dimexe() const { return real("DIMEXE"); }
  double dimgap() const { return real("DIMGAP"); }
  Acad::ErrorStatus setDimscale(double v) { return setValue("DIMSCALE", v); }
  Acad::ErrorStatus setDimlfac(double v) { return setValue("DIMLFAC", v); }
  Acad::ErrorStatus setDimtxt(double v) { return setValue("DIMTXT", v); }

 private:
  double real(const std::string& var) const;
  std::map<std::string, Value> values_;
};
ACDB_TYPED_TABLE(AcDbDimStyleTable, AcDbDimStyleTableRecord)
