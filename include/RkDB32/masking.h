// Exports of text masking: the cut of a segment at the masked-text frames
// of a plot, the frames added to a fill as holes, the flag of glyphs that
// belong to a masked text, the masked texts held back while printing, and
// the plot's frame list.
#pragma once

#include <cstddef>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkStore.h"
#include "RkWin.h"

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

// The room for frames that a caller of sysDbClipTextPaint leaves after the
// points of its polygons: frames are added only as far as it goes.
constexpr size_t kRkClipPaintRoom = 4094;

// ---------------------------------------------------------------- printing: masked texts drawn last
// On: a new empty list (0 when it cannot be had); off: the list and its
// text copies freed.
RK_API int sysDbSetClipTextSw(int on);
// Blanks the frames of the recorded texts, then draws the texts, in the
// window's open drawing call; 0 when the window shows no drawing.
RK_API int sysDbDrawClipText(HWND window);

// ---------------------------------------------------------------- plotting: frames that cut lines
// Adds a referenced drawing's masked text while a plot collects them; 1, 0
// when its text cannot be read (the frames are dropped then).
RK_API int sysDbSetClipTextRefEnt(DbCtrl* db, EntRecord* ent);
RK_API int sysDbGetRefEntFlag(void);
RK_API int sysDbCheckClipPlotSw(void);
RK_API int sysDbClipPlotFree(void);
// The frame edges (four per frame) and their number.
RK_API int sysDbGetClipSubEntNum(SubEnt** out);
// The position of the value text of a dimension or of a text.
RK_API int dbGetDimnTextPos(DbCtrl* db, EntRecord* ent, StrAttr* attr, Vector* out);
