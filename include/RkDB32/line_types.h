// Exports of the line types: the 17 dash patterns (built in, from the
// line-type file, and the extent-line pattern) and the sample strokes of
// the line-type choosers.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkWin.h"

constexpr int kLineFontMaxElements = 20;
constexpr uint8_t kLineTypeCount = 17;

// One dash pattern, lengths in millimetres of paper.
struct LineFont {
  uint16_t count;                         // elements used, 1 to 20
  double pitch;                           // length of the whole pattern
  double elements[kLineFontMaxElements];  // > 0 dash, < 0 gap, 0 dot
};

RK_API int sysGdiInitLineType(HDC dc);
RK_API int sysGdiTermLineType(void);
RK_API int sysGdiRegistAllUserLineFont(void);
// 0 for a slot outside 1 to 17, a count outside 1 to 20 or a pitch of 0 or less.
RK_API int sysGdiRegistLineFont(BYTE n, const LineFont* pattern);
RK_API int sysGdiUnregistLineFont(BYTE n);
RK_API int sysGdiGetLineFont(BYTE n, LineFont* out);
// line: x1, y1, x2, y2 in device pixels.
RK_API int sysGdiShowLineType(HDC dc, const int line[4], BYTE n, COLORREF colour);
