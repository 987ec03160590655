// Exports of text masking that the device primitives call: the cut of a
// segment at the masked-text frames of a plot, the frames added to a fill
// as holes, and the flag of glyphs that belong to a masked text.
#pragma once

#include "RkExport.h"
#include "RkRecords.h"

// 1 the visible cuts returned (freed with sysDbClipVecFree), 0 draw the segment
// unchanged, -1 the segment is hidden entirely.
RK_API int sysDbClipPoint(const Vector* start, const Vector* end, int* count, Vector** starts, Vector** ends);
RK_API void sysDbClipVecFree(void);
// Appends the frames that overlap a polygon set as further polygons.
RK_API int sysDbClipTextPaint(Vector* points, int** sizes, int* count);
RK_API int sysDbGetClipTextEntFlag(void);
// Sets the flag that the glyphs being drawn belong to a masked text; 1.
RK_API int sysDbSetClipTextEntFlag(int flag);
// 1 while masked texts are collected for printing.
RK_API int sysDbCheckClipTextFlag(void);
