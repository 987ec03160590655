// The closing of a paint's boundary elements into loops, for the paint
// drawer and the region fill: depends on the element records only.
#pragma once

#include "RkRecords.h"

// Orders and orients the elements into closed loops, the loops' elements
// one after another from the front of the array (elements of chains that
// do not close are dropped from it); sizes get one count per loop (room
// for count entries). 1 when the last loop was closed.
int dbBuildPaintLoops(BoundaryElement* elements, int count, int* sizes, int* loops);
// 1 when both coordinates differ by less than the paint's point tolerance.
int dbIsSamePoint(const Vector* a, const Vector* b);
