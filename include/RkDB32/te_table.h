// Export of the hatch engine that area find and the DXF hatch writer share:
// the edge table of a closed boundary given as a chain of sub-entity nodes.
#pragma once

#include <cstdint>

#include "RkEnti32/region.h"
#include "RkExport.h"
#include "RkStore.h"

// Fills `count` edge records, one per node along the chain, in the frame
// turned by `angle` about `centre`; 1, or 0 when a node, a point, a real or
// an integer the kind needs is missing or the kind is not 1, 3, 4, 5 or 6.
RK_API int sysDbSetTeTable(const SubEntNode* first, uint16_t count, const Vector* centre, double angle,
                           SubYdat* out);
