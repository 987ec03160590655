// Exports of the hit tests: an entity's extent box against a point, and
// against a box it must lie in or meet.
#pragma once

#include "RkExport.h"
#include "RkRecords.h"
#include "RkStore.h"

// Whether the box meets the rectangle from min to max, boxes this far apart
// still meeting: the test of sysFindChkAreaCross, inline for the display
// lists, which run it once per entity per view. Takes the box by value, as
// an entity's box is a field of its packed record.
inline bool rkBoxMeetsArea(ExtBox b, Vector min, Vector max) {
  constexpr double kCrossTol = 1e-12;
  return min.x - b.maxX <= kCrossTol && max.x - b.minX >= -kCrossTol && min.y - b.maxY <= kCrossTol &&
         max.y - b.minY >= -kCrossTol;
}

RK_API int sysFindChkPoint(const EntRecord* ent, Vector point);
RK_API int sysFindChkAreaInclude(const EntRecord* ent, Vector min, Vector max);
// Computes the box of an entity whose cached box is stale.
RK_API int sysFindChkAreaCross(DbCtrl* db, EntRecord* ent, Vector min, Vector max);
