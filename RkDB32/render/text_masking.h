// What text drawing asks of text masking beside its exports: whether the
// plotting pass only queries which texts are masked, and the recording of a
// masked text for printing.
#pragma once

#include "RkRecords.h"
#include "RkStore.h"

// 1 while the plotting pass only asks whether texts are masked.
int dbClipTextPlotQuery();
// Records a masked text for printing (frame, attributes, a copy of the
// text): 1 recorded, drawn later on its blanked frame; 0 not recorded, the
// caller draws it now.
int dbClipTextRecord(DbCtrl* db, EntRecord* ent, const StrAttr* attr, const Vector* position, int flag);
// Widens a masked text's frame by two pixels on every side when the text is
// drawn as glyphs (a box outline needs no room).
void dbWidenMaskFrame(DbCtrl* db, const StrAttr& attr, Vector corners[4]);
