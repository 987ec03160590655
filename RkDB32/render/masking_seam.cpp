// Text masking as the device primitives ask for it until masked texts are
// collected: there are no frames, so no segment is cut, no fill gets holes
// and no glyphs belong to a masked text.
#include "RkDB32/masking.h"
#include "render/text_masking.h"

// Answers "draw the segment unchanged" until the plot's text frames are collected.
RK_API int sysDbClipPoint(const Vector*, const Vector*, int* count, Vector** starts, Vector** ends) {
  if (count) *count = 0;
  if (starts) *starts = nullptr;
  if (ends) *ends = nullptr;
  return 0;
}
// Has nothing to free until segments are cut.
RK_API void sysDbClipVecFree(void) {}
// Adds no frames until the plot's text frames are collected.
RK_API int sysDbClipTextPaint(Vector*, int**, int*) { return 1; }
// No glyphs belong to a masked text until texts are drawn.
RK_API int sysDbGetClipTextEntFlag(void) { return 0; }
// Keeps nothing until masked texts are collected; 1.
RK_API int sysDbSetClipTextEntFlag(int) { return 1; }
// Masked texts are not collected for printing until the masking list exists.
RK_API int sysDbCheckClipTextFlag(void) { return 0; }
// The plotting pass asks nothing until the plot's text frames are collected.
int dbClipTextPlotQuery() { return 0; }
// Records nothing until the masking list exists: the text is drawn now.
int dbClipTextRecord(DbCtrl*, EntRecord*, const StrAttr*, const Vector*, int) { return 0; }
