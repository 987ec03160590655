// Export of the renderer's font table that measurement asks: the name and
// type (stroke or Windows font) of a font index.
#pragma once

#include <cstdint>

#include "RkExport.h"

constexpr uint8_t kRkFontStroke = 0;   // a stroke font (.tsf)
constexpr uint8_t kRkFontWindows = 1;  // a Windows (TrueType) font

// The font index when the table holds it (its name, for a stroke font the
// base name of its file, into name[260]; its type into *type); 0 when it
// does not (the table's first entry's name and type are given); 255 when
// an output pointer is null.
RK_API int sysFontGetType(uint8_t font, char* name, uint8_t* type);
