// The font table's lookups by name: the one-byte font index a text stores
// for a stroke-font file or a Windows face (255: none).
#pragma once

#include "RkExport.h"

// The index of the name (case ignored); a name the table lacks is added to
// the table file; 255 for a null name or a table that cannot be written.
RK_API int sysFontGetIndex(const char* name);
// As sysFontGetIndex without adding: 255 when the table lacks the name.
RK_API int sysFontGetOnlyIndex(const char* name);
