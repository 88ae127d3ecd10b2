#pragma once
// Operations on block references shared by insertion and replacement.
//
// Host main thread only. Objects handed in open stay open (the caller closes them).

#include <memory>
#include <vector>

#include "cad/acdb.h"

namespace blockops {

// Binds `reference` to `definition` and appends one attribute for every non-constant
// attribute definition of the block, placed relative to the reference's position.
bool AttachAttributesFromDefinitions(AcDbObjectId definition, AcDbBlockReference* reference);

// Appends the entity to the current drawing's model space and closes it; the null id (and
// the entity destroyed) on failure.
AcDbObjectId AppendToModelSpace(std::unique_ptr<AcDbEntity> entity);

// Makes `target` (not yet in a database) a copy of `source`: its block, entity properties,
// scale factors, every attribute copied whole, normal, position and rotation.
bool CopyBlockReference(AcDbBlockReference* target, const AcDbBlockReference* source);

// Transforms every entity by `m` in one transaction; stops at the first that cannot be opened.
bool TransformEntities(const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& m);

// The smallest text height in the entities (of blocks through their definitions), or -1 when
// they hold no text.
double MinTextHeight(const std::vector<AcDbObjectId>& entities);

}  // namespace blockops
