// Replacement of selected block references: a hidden template reference of the library
// block is made with the insertion settings, and every selected reference is exchanged for
// a copy of it that keeps the old reference's position and entity properties.

#include <memory>
#include <string>
#include <vector>

#include "blockops/block_reference_ops.h"
#include "blockops/insert_block_file.h"
#include "blockops/selection_set.h"
#include "blockops/library_block_commands.h"
#include "blockops/undo_group.h"
#include "cad/acdb.h"
#include "cad/actrans.h"
#include "cad/ads.h"
#include "resources/language.h"
#include "resources/string_ids.h"
#include "resources/text_format.h"

namespace blockops {
namespace {

bool setVisibility(AcDbObjectId id, AcDb::Visibility visibility) {
  AcDbEntity* entity = nullptr;
  if (acdbOpenAcDbEntity(entity, id, AcDb::kForWrite) != Acad::eOk) return false;
  const bool ok = entity->setVisibility(visibility, true) == Acad::eOk;
  entity->close();
  return ok;
}

// A copy of the template in place of `old` (open for write), not yet in the drawing.
std::unique_ptr<AcDbBlockReference> makeReplacement(AcDbObjectId templateId, const AcDbBlockReference& old) {
  AcDbBlockReference* templ = nullptr;
  if (acdbOpenObject(templ, templateId, AcDb::kForRead) != Acad::eOk) return nullptr;
  auto replacement = std::make_unique<AcDbBlockReference>();
  const bool copied = CopyBlockReference(replacement.get(), templ);
  templ->close();
  if (!copied) return nullptr;
  replacement->setPropertiesFrom(&old, true);
  replacement->setVisibility(AcDb::kVisible, true);
  // Moved rather than only given the position, so that its attributes come along instead
  // of staying where the template stood.
  replacement->transformBy(AcGeMatrix3d::translation(old.position() - replacement->position()));
  replacement->setPosition(old.position());
  return replacement;
}

// Replaces one selected entity; false when it is not a block reference or could not be
// replaced (it then stays as it was).
bool replaceOne(AcDbObjectId templateId, AcDbObjectId selected) {
  AcDbBlockReference* old = nullptr;
  if (acdbOpenObject(old, selected, AcDb::kForWrite) != Acad::eOk) return false;
  AcDbObjectCloser<AcDbBlockReference> closeOld(old);
  std::unique_ptr<AcDbBlockReference> replacement = makeReplacement(templateId, *old);
  if (!replacement) return false;
  // The old reference goes only once its replacement is in the drawing.
  if (AppendToModelSpace(std::move(replacement)).isNull()) return false;
  old->erase();
  return true;
}

int replaceSelection(AcDbObjectId templateId) {
  ResbufChain filter(ads_buildlist(2, "*", 0));
  ads_prompt(res::loadString(strid::kSelectBlocksPrompt).c_str());
  SelectionSet selection;
  if (!selection.select(nullptr, filter.get())) return 0;
  int count = 0;
  for (AcDbObjectId id : selection.ids()) {
    // The hidden template is in the drawing too; it is never a block to replace.
    if (id == templateId || !replaceOne(templateId, id)) continue;
    ++count;
    actrTransactionManager->flushGraphics();
  }
  return count;
}

// The template goes in any case; its definition only when nothing uses it and this command
// created it (a definition that was there before may be used elsewhere).
void eraseTemplate(AcDbObjectId templateId, bool eraseDefinition) {
  AcDbBlockReference* templ = nullptr;
  if (acdbOpenObject(templ, templateId, AcDb::kForWrite) != Acad::eOk) return;
  const AcDbObjectId definitionId = templ->blockTableRecord();
  templ->erase();
  templ->close();
  if (!eraseDefinition) return;
  AcDbObject* definition = nullptr;
  if (acdbOpenAcDbObject(definition, definitionId, AcDb::kForWrite) != Acad::eOk) return;
  definition->erase();
  definition->close();
}

}  // namespace

int replaceSelectedBlocks(const std::string& path) {
  beginUndoGroup();
  bool isNew = false;
  const AcDbObjectId templateId = InsertBlockFile(path, true, &isNew);
  int count = 0;
  if (!templateId.isNull()) {
    if (setVisibility(templateId, AcDb::kInvisible)) count = replaceSelection(templateId);
    // Inside the group, so that one UNDO takes back the command and not just the erasing.
    eraseTemplate(templateId, count == 0 && isNew);
  }
  endUndoGroup();
  ads_printf("%s", res::formatText(res::loadString(strid::kReplacedCount), {static_cast<long long>(count)}).c_str());
  return count;
}

}  // namespace blockops
