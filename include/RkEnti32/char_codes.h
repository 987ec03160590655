// Exports of the geometry kernel's character code conversion that the
// dimension texts use: half-width characters to full-width Shift-JIS.
#pragma once

#include "RkExport.h"

// Writes the full-width form of `source` with the text control pairs of
// dimension texts into `destination`, which holds six bytes per source
// character plus three.
RK_API void sysStrCharToSjis(const char* source, char* destination);
