// Exports of extent boxes: the cached box of a stored entity, the box of an
// entity in flat form, and the boxes of the curve primitives.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkStore.h"

// Computes the box when the cache is stale, then copies it (out may be null).
RK_API int sysDbGetEntExtBox(DbCtrl* db, ExtBox* out, EntRecord* ent);
RK_API int sysDbGetStructExtBox(DbCtrl* db, ExtBox* out, const EntParam* param);
RK_API void sysDbGetLineExtBox(ExtBox* out, const Vector* p1, const Vector* p2);
RK_API void sysDbGetCircExtBox(ExtBox* out, const Vector* centre, double radius);
RK_API void sysDbGetArcExtBox(ExtBox* out, const Vector* centre, const Vector* p1, const Vector* p2,
                              double radius, uint8_t direction);
RK_API void sysDbGetOvalExtBox(ExtBox* out, const Vector* centre, double a, double b, double angle);
