#pragma once
// Operations on block references shared by insertion and replacement.
//
// Host main thread only. Objects handed in open stay open (the caller closes them).

#include <memory>
#include <vector>

#include "cad/acdb.h"

namespace blockops {

// Binds `reference` to `definition` and appends one attribute for every non-constant
// attribute definition of the block, valued with the definition's default text and placed
// by the reference's current position, scale, normal and rotation. False when the reference
// cannot be bound, the definition cannot be read, or an attribute could not be appended.
bool AttachAttributesFromDefinitions(AcDbObjectId definition, AcDbBlockReference* reference);

// Appends the entity to the current drawing's model space and closes it; the null id (and
// the entity destroyed) on failure.
AcDbObjectId AppendToModelSpace(std::unique_ptr<AcDbEntity> entity);

// Makes `target` (not yet in a database) a copy of `source`: its block, entity properties,
// scale factors, every attribute copied whole, normal, position and rotation. `source` is
// open (at least for read); its attributes are opened for read on the way.
bool CopyBlockReference(AcDbBlockReference* target, const AcDbBlockReference* source);

// Transforms every entity by `m` in one transaction of the host's transaction manager;
// stops at the first that cannot be opened. The transaction is ended on every path. False
// when any entity was not transformed. The entities must not be open.
bool TransformEntities(const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& m);

// The smallest positive text height in the entities (texts, attributes, multiline texts,
// and for block references the texts of their definitions, nested blocks included), as
// the definitions give it (not multiplied by a reference's scale); -1 when they hold no
// text of positive height. Dimensions count as holding no text.
double MinTextHeight(const std::vector<AcDbObjectId>& entities);

}  // namespace blockops
