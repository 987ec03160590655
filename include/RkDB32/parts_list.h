// Exports of parts-list drawing that the DXF writer shares: the length of
// one cell of a parts list's text and the shrinking of a text style to fit
// its cell.
#pragma once

#include <cstddef>

#include "RkExport.h"
#include "RkRecords.h"

// Bytes before the first of the delimiters (a TAB or CR for the cells), or
// the whole length when none occurs before the terminating zero.
RK_API size_t dbPlstCellLength(const char* text, const char* delimiters);
// Shrinks the style so that a text of tw x th fits iw x ih: a Windows font
// uniformly, a stroke font in the direction that does not fit.
RK_API void dbPlstFitText(double tw, double th, double iw, double ih, StrAttr* style);
