// Exports of the hit tests: an entity's extent box against a point, and
// against a box it must lie in or meet.
#pragma once

#include "RkExport.h"
#include "RkRecords.h"
#include "RkStore.h"

RK_API int sysFindChkPoint(const EntRecord* ent, Vector point);
RK_API int sysFindChkAreaInclude(const EntRecord* ent, Vector min, Vector max);
// Computes the box of an entity whose cached box is stale.
RK_API int sysFindChkAreaCross(DbCtrl* db, EntRecord* ent, Vector min, Vector max);
