// The font table's lookup until fonts are loaded: the table is empty, so
// every font index is reported absent and every text measures as a stroke
// font.
#include "RkDB32/font_type.h"

// Answers "not in the table" (an empty name, a stroke font) until the font table exists.
RK_API int sysFontGetType(uint8_t, char* name, uint8_t* type) {
  if (!name || !type) return 255;
  name[0] = '\0';
  *type = kRkFontStroke;
  return 0;
}
