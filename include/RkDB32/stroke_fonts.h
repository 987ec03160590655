// Exports of the font table and the stroke fonts: font names to the one-byte
// indexes texts store (rakfel.fnt), the stroke-font files (.tsf) opened at
// start-up, and the strokes of one character.
#pragma once

#include <cstdint>

#include "RkDB32/font_type.h"
#include "RkExport.h"

constexpr int kRkGlyphStrokes = 405;     // strokes of one glyph, the end included
constexpr uint8_t kRkStrokeMove = 0;     // start a new polyline at the point
constexpr uint8_t kRkStrokeDraw = 1;     // continue the polyline to the point
constexpr uint8_t kRkStrokeEnd = 7;      // end of the glyph
constexpr uint8_t kRkNoFont = 255;       // no font index, or a failure

// One stroke of a glyph in the font's grid.
struct StrokePoint {
  uint8_t command;  // kRkStrokeMove, kRkStrokeDraw or kRkStrokeEnd
  double x;         // grid x
  double y;         // grid y
};

// Loads the font table (creating rakfel.fnt when missing) and opens the
// stroke-font files of the default-file folder; 1, 0 when the default font
// cannot be loaded.
RK_API int sysFontFileStart(void);
// Closes every font file and frees the tables; 1.
RK_API int sysFontFileClose(void);
// The index of the name (case ignored); a name the table lacks is added to
// the table file; 255 for a null name, a full table or a table that cannot
// be written.
RK_API int sysFontGetIndex(const char* name);
// As sysFontGetIndex without adding: 255 when the table lacks the name.
RK_API int sysFontGetOnlyIndex(const char* name);
// The stroke-font file names found at start-up (260 bytes each) into names
// when it is not null; their count.
RK_API int sysFontGetFileName(char* names);
// The strokes of one character into out[405]: 1 when the glyph ended (an
// empty glyph included), 0 for a code without a double-byte form, a glyph
// outside the file or one without end; a Windows font writes nothing and
// answers its index.
RK_API int sysFontGetData(uint8_t font, uint16_t code, StrokePoint* out);
