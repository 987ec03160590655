// Exports of the paper-scale list behind the ribbon's paper-scale box: the
// list file reader, the box's entries ("S" and a scale text; the last
// entry stands for the drawing's own scale), its count and its selection.
// Without a ribbon the box is empty and the calls answer 0.
#pragma once

#include "RkExport.h"
#include "RkRecords.h"

// Reads the list file of that name in the configuration folder: section
// PSCALE, MAX entries S1..Sn; entries whose text evaluates to a value in
// (1e-5, 100000) are kept in file order with that value. 1, also when none
// was kept (count 0, no rows); 0 when MAX is missing, 0 or above 100, or the
// rows cannot be allocated. The caller releases the rows with
// sysKrnlReadPScaleDataFree.
RK_API int sysKrnlReadPScaleProFile(const char* fileName, PaperScaleList* out);

// Fills the box as the ribbon is created: the entries of RAKFEL.PSL and the
// placeholder "1/1", or the built-in texts when the file gives none. The
// first entry is selected. 1.
RK_API int sysKrnlInitRibbonPScale(void);
// Empties the box as the ribbon is destroyed (from then on: no ribbon).
RK_API void sysKrnlTermRibbonPScale(void);

// One row per entry: the text without its "S", the value one divided by
// what the text evaluates to (the scale factor; 0 for a text that does not
// evaluate). 1; 0 when the rows cannot be allocated. Without a ribbon the
// list has no rows.
RK_API int sysKrnlGetRibbonPScaleData(PaperScaleList* out);
// Empties the box and adds "S" + the text of every row; the caller's last
// row plays the placeholder. 1; 0 without a ribbon or a list.
RK_API int sysKrnlSetRibbonPScaleData(const PaperScaleList* list);
// The index selected in the box; 0 without a ribbon.
RK_API int sysKrnlGetRibbonPScale(void);
