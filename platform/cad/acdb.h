#pragma once
// The drawing database, as far as applications use it: objects and ids, symbol tables,
// entities (splines and the older polylines too), block references and attributes, hatches,
// dimensions, extents, deep cloning.
//
// Host main thread only. Conversions between entity names (ads_name) and object ids are
// in ads.h's companions below.

#include "cad/acge.h"
#include "cad/adscodes.h"
#include "cad/db/block_reference.h"
#include "cad/db/curves.h"
#include "cad/db/database.h"
#include "cad/db/dimension.h"
#include "cad/db/entity.h"
#include "cad/db/hatch.h"
#include "cad/db/id_mapping.h"
#include "cad/db/leader.h"
#include "cad/db/mline.h"
#include "cad/db/more_dimensions.h"
#include "cad/db/object.h"
#include "cad/db/old_polylines.h"
#include "cad/db/solids.h"
#include "cad/db/spline.h"
#include "cad/db/summary_info.h"
#include "cad/db/symbol_tables.h"
#include "cad/db/text.h"

// Entity names handed to applications: the object id of one, and back. An entity name that
// does not name a live object of a live database is refused (eInvalidInput).
Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name);
Acad::ErrorStatus acdbGetAdsName(ads_name name, AcDbObjectId id);
