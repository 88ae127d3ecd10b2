#pragma once
// Selection filters: a result-buffer list of (DXF group code, value) that an entity must
// all match. Texts match as wild-card patterns (names of types, layers, blocks ...),
// numbers exactly. An entity without the group fails, except colour (62: by layer),
// linetype (6: BYLAYER) and visibility (60: visible), which have those defaults.

#include "cad/adscodes.h"

class AcDbEntity;

namespace cadhost {

bool matchesFilter(const AcDbEntity& entity, const resbuf* filter);

}  // namespace cadhost
