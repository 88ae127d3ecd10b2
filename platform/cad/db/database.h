#pragma once
// A drawing database: its objects, symbol tables, block insertion and deep cloning.
//
// The database owns every object added to it, erased ones included, until it is destroyed;
// ids stay valid that long. Host main thread only. Reading and writing drawing files goes
// through the host's drawing files (cadhost::drawingFiles: its own format, DXF, and other
// programs' drawings through the warm helpers), or one a test installs with
// cadhost::setDrawingFileFormat.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cad/acge.h"
#include "cad/db/object.h"
#include "cad/db/summary_info.h"

class AcDbBlockTable;
class AcDbLayerTable;
class AcDbLinetypeTable;
class AcDbTextStyleTable;
class AcDbDimStyleTable;
class AcDbEntity;
class AcDbIdMapping;
class AcDbSymbolTable;

namespace cadhost {
class UndoJournal;
struct ObjectSlot;
}

class AcDbDatabase {
 public:
  // With buildDefaultDrawing: model and paper space, layer "0", linetypes BYBLOCK, BYLAYER
  // and CONTINUOUS, text style and dimension style "STANDARD". Without: no tables at all,
  // ready for readDwgFile.
  explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
  ~AcDbDatabase();
  AcDbDatabase(const AcDbDatabase&) = delete;
  AcDbDatabase& operator=(const AcDbDatabase&) = delete;

  const std::string& fileName() const { return fileName_; }
  void setFileName(std::string name) { fileName_ = std::move(name); }

  Acad::ErrorStatus readDwgFile(const char* path);
  // Writes an R14 drawing, or one stamped as an R12 drawing (no preview, no summary) with
  // kDHL_1009. The database's file name becomes `path`.
  Acad::ErrorStatus saveAs(const char* path, AcDb::AcDbDwgVersion version = AcDb::kDHL_CURRENT);

  // Summary properties, written with the drawing.
  const AcDbDatabaseSummaryInfo& summaryInfo() const { return summary_; }
  void setSummaryInfo(const AcDbDatabaseSummaryInfo& info) { summary_ = info; }
  // The preview's header-data entry as the file held it (applications keep their own
  // record there); saving writes it back, so a drawing keeps it across a save.
  const std::string& previewHeaderData() const { return headerData_; }
  void setPreviewHeaderData(std::string bytes) { headerData_ = std::move(bytes); }

  Acad::ErrorStatus getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode);
  Acad::ErrorStatus getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode);
  Acad::ErrorStatus getLinetypeTable(AcDbLinetypeTable*& table, AcDb::OpenMode mode);
  Acad::ErrorStatus getTextStyleTable(AcDbTextStyleTable*& table, AcDb::OpenMode mode);
  Acad::ErrorStatus getDimStyleTable(AcDbDimStyleTable*& table, AcDb::OpenMode mode);
  AcDbObjectId blockTableId() const { return blockTable_; }
  AcDbObjectId layerTableId() const { return layerTable_; }
  AcDbObjectId linetypeTableId() const { return linetypeTable_; }
  AcDbObjectId textStyleTableId() const { return textStyleTable_; }
  AcDbObjectId dimStyleTableId() const { return dimStyleTable_; }

  AcDbObjectId modelSpaceId() const;
  AcDbObjectId paperSpaceId() const;
  AcDbObjectId clayer() const { return clayer_; }
  Acad::ErrorStatus setClayer(AcDbObjectId layer);
  AcDbObjectId textstyle() const { return textstyle_; }
  AcDbObjectId dimstyle() const { return dimstyle_; }
  AcDbObjectId byLayerLinetype() const { return byLayerLinetype_; }
  AcDbObjectId byBlockLinetype() const { return byBlockLinetype_; }

  // Takes ownership of a new object; it is then open for write by the caller.
  Acad::ErrorStatus addAcDbObject(AcDbObjectId& id, AcDbObject* obj);

  // Defines (or redefines) the block `name` from the model space of `source`: its entities
  // and the table records and blocks they use. Existing records of the same names are kept;
  // anonymous blocks get new names. Redefining keeps the block's id, so its references show
  // the new content.
  Acad::ErrorStatus insert(AcDbObjectId& blockId, const char* name, AcDbDatabase* source,
                           bool preserveSourceDatabase = true);
  // Clones entities (with what they own) into the block `owner` of this database and fills
  // `mapping` (source id -> clone id).
  Acad::ErrorStatus deepCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId owner,
                                     AcDbIdMapping& mapping, bool deferXlation = false);

  // The id of a handle, or the null id (unknown handles are refused, never guessed).
  AcDbObjectId idFromHandle(std::uint64_t handle) const;
  // The newest entity appended to model or paper space that still exists.
  AcDbObjectId lastEntity() const;
  // Every object id, in creation order (the host's walks: references of a block, "X").
  std::vector<AcDbObjectId> allIds() const;

  cadhost::UndoJournal& undoJournal() { return *journal_; }
  // A number that names this database among the live ones (entity names carry it).
  std::uint64_t serial() const { return serial_; }
  static AcDbDatabase* fromSerial(std::uint64_t serial);

  // Host internals: make an object resident under `owner` (open or not), and note appended
  // entities.
  AcDbObjectId adopt(std::unique_ptr<AcDbObject> obj, AcDbObjectId owner, bool openForWrite);
  void noteAppended(AcDbObjectId entity);
  // Fills the default tables (used by the constructor and by file readers).
  void buildDefaults();
  // Names the next anonymous block: "*U1", "*D2" ... after `prefix` ("*U", "*D").
  std::string nextAnonymousName(const std::string& prefix);

 private:
  friend class DeepCloner;
  AcDbObjectId makeTable(std::unique_ptr<AcDbSymbolTable> table);

  std::string fileName_;
  AcDbDatabaseSummaryInfo summary_;
  std::string headerData_;
  std::vector<std::unique_ptr<cadhost::ObjectSlot>> slots_;
  std::unique_ptr<cadhost::UndoJournal> journal_;
  std::vector<AcDbObjectId> appended_;
  std::uint64_t nextHandle_ = 1;
  std::uint64_t serial_ = 0;
  int anonymousCounter_ = 0;
  AcDbObjectId blockTable_, layerTable_, linetypeTable_, textStyleTable_, dimStyleTable_;
  AcDbObjectId clayer_, textstyle_, dimstyle_, byLayerLinetype_, byBlockLinetype_;
};

// The database of the current drawing, or nullptr when no drawing is open.
AcDbDatabase* acdbCurDwg();

namespace cadhost {

// Reads and writes drawing files for AcDbDatabase. Tests may install their own; nullptr
// restores the host's. Not owned.
class DrawingFileFormat {
 public:
  virtual ~DrawingFileFormat() = default;
  // Fills an empty database (no tables yet) from the file.
  virtual Acad::ErrorStatus read(const std::string& path, AcDbDatabase& db) = 0;
  virtual Acad::ErrorStatus write(AcDbDatabase& db, const std::string& path, AcDb::AcDbDwgVersion version) = 0;
};
void setDrawingFileFormat(DrawingFileFormat* format);

}  // namespace cadhost
