#pragma once
// Builds entities from DXF records, for the DXF reader. Internal to the drawing-file code.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cad/db/entity.h"
#include "cad/files/dxf_groups.h"

class AcDbDatabase;

namespace cadhost {

// What the builder needs of the drawing being read: names to ids, created on demand where a
// file may use a name it never defined (layers).
class DxfNames {
 public:
  explicit DxfNames(AcDbDatabase& db) : db_(db) {}
  AcDbObjectId layer(const std::string& name);
  AcDbObjectId linetype(const std::string& name);  // null: by layer / unknown
  AcDbObjectId textStyle(const std::string& name);
  AcDbObjectId dimStyle(const std::string& name);
  // Blocks by the name the file gives them (anonymous ones are renamed on creation).
  std::map<std::string, AcDbObjectId> blocks;
  AcDbObjectId block(const std::string& name) const;
  AcDbDatabase& db() { return db_; }

 private:
  AcDbDatabase& db_;
};

// Builds the entity of records[i], with the ATTRIB/VERTEX records and the SEQEND that follow
// an INSERT or a POLYLINE; `out` stays empty for a kind this host lacks or a record whose
// values are unusable (counted in `skipped`). Returns the index after the records used.
class DxfEntityBuilder {
 public:
  DxfEntityBuilder(DxfNames& names, std::map<std::string, int>& skipped) : names_(names), skipped_(skipped) {}
  std::size_t build(const std::vector<DxfRecord>& records, std::size_t i, std::unique_ptr<AcDbEntity>& out);

 private:
  std::unique_ptr<AcDbEntity> make(const DxfRecord& r);
  std::unique_ptr<AcDbEntity> spline(const DxfRecord& r);
  std::unique_ptr<AcDbEntity> mline(const DxfRecord& r);
  std::unique_ptr<AcDbEntity> polyline(const std::vector<DxfRecord>& records, std::size_t& i);
  std::unique_ptr<AcDbEntity> insert(const std::vector<DxfRecord>& records, std::size_t& i);
  bool properties(const DxfRecord& r, AcDbEntity& e);
  void skip(std::string_view type) { ++skipped_[std::string(type)]; }

  DxfNames& names_;
  std::map<std::string, int>& skipped_;
};

}  // namespace cadhost
