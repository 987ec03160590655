// TrueType text until the device draws TrueType runs: the text is stroked
// in the default stroke font, so it stays visible and in place.
#include "RkDB32/text_draw.h"

// Strokes the text in the default stroke font until TrueType runs are drawn.
RK_API int dbDrawTrueTypeText(HWND window, Vector position, StrAttr* attr, const char*, int environment, int exact) {
  if (!attr) return 0;
  uint8_t font = attr->font;
  attr->font = 0;
  int result = dbDrawStrokeText(window, position, attr, kRkTextPlain, environment, exact);
  attr->font = font;
  return result;
}
