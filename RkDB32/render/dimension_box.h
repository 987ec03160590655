// The renderer's geometry of a drawn dimension as the extent boxes need it:
// the box of every part the renderer draws for a dimension (kinds 12 to
// 20: its points, dimension and leader lines, arcs, terminal marks and the
// value text), from the stored entity or from its flat form.
#pragma once

#include "RkRecords.h"
#include "RkStore.h"

// The box of the dimension `ent` (stored) or `param` (flat; `ent` null);
// 1 written, 0 when its geometry cannot be built (nothing written).
int dbGetDimnExtBox(DbCtrl* db, EntRecord* ent, const EntParam* param, ExtBox* out);
