// Export that turns a chain of boundary sub-entities into the records of an
// edge table in a frame turned about a centre: used by hatching, the DXF
// hatch writer and area find.
#pragma once

#include <cstdint>

#include "RkEnti32/region.h"
#include "RkExport.h"
#include "RkStore.h"

// count records from the chain starting at first; 1, or 0 when a node, or a
// point, real or integer a node's kind needs, is missing or a kind is not
// a line, circle, arc, ellipse or elliptic arc.
RK_API int sysDbSetTeTable(const SubEntNode* first, uint16_t count, const Vector* centre, double angle,
                           SubYdat* out);
