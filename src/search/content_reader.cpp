/*
 * Gathers the searchable texts of a drawing into DrawingContent. EntityWalk starts at model space
 * and records text, multiline text, dimension and attribute texts. It follows each block reference
 * into its definition and tags what it finds there with the Block kinds. collectObjects() then
 * appends the names of five symbol tables, so items hold the entity texts first and the table
 * names last.
 */
#include "search/content_reader.h"

#include <set>

#include "cad/acdb.h"
#include "cad/aced.h"
#include "drawing/drawing_summary.h"

namespace search {

namespace {

// Maps a model-space kind to its Block counterpart: Text found nested becomes BlockText, while any
// other kind stays as given.
Source inBlock(Source s, bool nested) {
  if (!nested) return s;
  switch (s) {
    case Source::Text: return Source::BlockText;
    case Source::MText: return Source::BlockMText;
    case Source::Dimension: return Source::BlockDimension;
    case Source::AttDef: return Source::BlockAttDef;
    case Source::Attribute: return Source::BlockAttribute;
    default: return s;
  }
}

class EntityWalk {
 public:
  explicit EntityWalk(DrawingContent& content) : content_(content) {}

  void walkBlock(AcDbObjectId blockId, bool nested) {
    // Each block definition is entered at most once per walk, which also ends any cycle of blocks
    // that reference each other; a block inserted twice adds its texts once.
    if (!entered_.insert(blockId).second) return;
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk) return;
    // The ids are copied and the record is closed before the walk, so no block stays open while
    // its entities, and the blocks they lead to, are opened.
    const std::vector<AcDbObjectId> ids = block->entityIds();
    block->close();
    for (AcDbObjectId id : ids) walkEntity(id, nested);
  }

 private:
  void walkEntity(AcDbObjectId id, bool nested) {
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) return;
    AcDbObjectCloser<AcDbEntity> closer(entity);
    // Attribute definitions and attributes are texts too: test them first.
    if (auto* def = AcDbAttributeDefinition::cast(entity)) {
      content_.add(inBlock(Source::AttDef, nested), def->textString());
    } else if (auto* text = AcDbText::cast(entity)) {
      content_.add(inBlock(Source::Text, nested), text->textString());
    } else if (auto* mtext = AcDbMText::cast(entity)) {
      content_.add(inBlock(Source::MText, nested), mtext->contents());
    } else if (auto* dim = AcDbDimension::cast(entity)) {
      // A dimension's texts come from its own block, read one level deep by dimensionTexts and
      // never marked as entered.
      dimensionTexts(dim->dimBlockId(), inBlock(Source::Dimension, nested));
    } else if (auto* ref = AcDbBlockReference::cast(entity)) {
      // Attributes belong to the reference itself, so they are read even when its block definition
      // was already entered.
      for (auto it = ref->attributeIterator(); !it->done(); it->step()) {
        AcDbAttribute* attr = nullptr;
        if (acdbOpenObject(attr, it->objectId(), AcDb::kForRead) != Acad::eOk) continue;
        content_.add(inBlock(Source::Attribute, nested), attr->textString());
        attr->close();
      }
      const AcDbObjectId block = ref->blockTableRecord();
      // The reference is closed before recursing, so deep nesting does not keep a chain of
      // entities open.
      closer.release()->close();
      walkBlock(block, true);
    }
  }

  void dimensionTexts(AcDbObjectId blockId, Source as) {
    AcDbBlockTableRecord* block = nullptr;
    if (blockId.isNull() || acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk) return;
    const std::vector<AcDbObjectId> ids = block->entityIds();
    block->close();
    for (AcDbObjectId id : ids) {
      AcDbEntity* entity = nullptr;
      if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
      // Attribute definitions also cast to text, so they are excluded here; blocks nested inside
      // the dimension block are not followed.
      if (auto* text = AcDbText::cast(entity); text && !AcDbAttributeDefinition::cast(entity))
        content_.add(as, text->textString());
      else if (auto* mtext = AcDbMText::cast(entity))
        content_.add(as, mtext->contents());
      entity->close();
    }
  }

  DrawingContent& content_;
  std::set<AcDbObjectId> entered_;
};

// Calls `fn` with every record of the table `tableId`, open for read.
template <typename Record, typename Fn>
void forEachRecord(AcDbObjectId tableId, Fn fn) {
  AcDbSymbolTable* table = nullptr;
  // A null table id or a failed open gives no calls; a record that fails to open is skipped.
  if (tableId.isNull() || acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return;
  const std::vector<AcDbObjectId> ids = table->recordIds();
  table->close();
  for (AcDbObjectId id : ids) {
    Record* rec = nullptr;
    if (acdbOpenObject(rec, id, AcDb::kForRead) != Acad::eOk) continue;
    fn(*rec);
    rec->close();
  }
}

}  // namespace

SummaryFields readSummaryFields(const std::filesystem::path& path) {
  dwg::DrawingSummary summary;
  summary.load(path, true);
  return SummaryFields::from(summary);
}

void collectObjects(AcDbDatabase& db, DrawingContent& content) {
  EntityWalk(content).walkBlock(db.modelSpaceId(), false);
  forEachRecord<AcDbBlockTableRecord>(db.blockTableId(), [&](const AcDbBlockTableRecord& r) {
    content.add(Source::BlockRecord, r.name());
  });
  forEachRecord<AcDbDimStyleTableRecord>(db.dimStyleTableId(), [&](const AcDbDimStyleTableRecord& r) {
    content.add(Source::DimStyle, r.name());
  });
  forEachRecord<AcDbLayerTableRecord>(db.layerTableId(), [&](const AcDbLayerTableRecord& r) {
    content.add(Source::Layer, r.name());
  });
  forEachRecord<AcDbLinetypeTableRecord>(db.linetypeTableId(), [&](const AcDbLinetypeTableRecord& r) {
    content.add(Source::Linetype, r.name());
    // Empty descriptions and empty font names add no item.
    if (!r.comments().empty()) content.add(Source::LinetypeDescription, r.comments());
  });
  forEachRecord<AcDbTextStyleTableRecord>(db.textStyleTableId(), [&](const AcDbTextStyleTableRecord& r) {
    content.add(Source::TextStyle, r.name());
    if (!r.fileName().empty()) content.add(Source::TextStyleFont, r.fileName());
  });
}

DrawingContent readDrawingContent(const std::filesystem::path& path) {
  DrawingContent content;
  content.summary = readSummaryFields(path);
  AcDbDatabase db(false, true);
  // On failure the summary stays and readable remains false, so page 1 never matches this drawing.
  if (!acedReadDrawingAnyThread(path.c_str(), db)) return content;
  content.readable = true;
  collectObjects(db, content);
  return content;
}

}  // namespace search
