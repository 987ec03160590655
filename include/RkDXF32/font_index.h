// The font table's lookups by name as the import uses them: the one-byte
// font index a text stores for a stroke-font file or a Windows face (255:
// none). The table itself belongs to the renderer.
#pragma once

#include "RkDB32/stroke_fonts.h"
