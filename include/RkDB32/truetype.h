// Exports of TrueType text: the one current Windows font of the process,
// made from a TrueType attribute record, text drawn and measured with it,
// the installed TrueType families, glyph outlines drawn as filled polygons
// with their quadratic splines flattened here, and the same on the open
// drawing call.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkTypes.h"
#include "RkWin.h"

// The text part of a text attribute record that a Windows font is made from.
struct TtfTextAttr {
  char face[kRkPathSize];  // face name, code page 932, zero-terminated
  double height;           // character height, drawing units
  int16_t escapement;      // baseline angle, tenths of a degree
  uint8_t italic;          // non-zero: italic
  int32_t bold;            // non-zero: bold
  int32_t underline;       // non-zero: underlined
};

// Fields of a TtfTextAttr that a font creation takes (the rest stay as
// the current font has them).
constexpr uint8_t kTtfItalic = 0x01;
constexpr uint8_t kTtfBold = 0x02;
constexpr uint8_t kTtfUnderline = 0x04;
constexpr uint8_t kTtfHeight = 0x08;
constexpr uint8_t kTtfEscapement = 0x10;
constexpr uint8_t kTtfFace = 0x20;

constexpr int kTtfMaxSplinePoints = 257;   // points one spline may be flattened into
constexpr size_t kTtfFaceNameSize = 32;    // one entry of the face-name list

// The current font made anew with the chosen fields and selected into the
// DC; null when the height cannot be made or the font not selected.
RK_API HFONT sysTtfCreateFont(HDC dc, const TtfTextAttr* attr, uint8_t mask);
RK_API int sysTtfGetCurrentLF(LOGFONTA* out);
RK_API int sysTtfDrawText(HDC dc, const POINT* at, const char* text);
RK_API int sysTtfGetTextVolume(HDC dc, const char* text, SIZE* out);
RK_API int sysTtfGetTextAveWidth(HDC dc, int* out);
RK_API int sysTtfGetCharWidth(HDC dc, UINT ch);
// With names null the number of TrueType families, else the names (32
// bytes each) copied and 0; 0xFFFF on failure.
RK_API int sysTtfGetFontName(HDC dc, char* names);
RK_API int tvsTtfGetFontName(HWND window, char* names);
// The native outline in a block the caller frees with sysKrnlGlobalFreePtr.
RK_API void* sysTtfGetOutline(HDC dc, UINT ch, DWORD* size);
RK_API int sysTtfDrawOutline(HDC dc, const POINT* at, UINT ch);
RK_API int sysTtfDrawOutlineString(HDC dc, const POINT* at, const char* text);
// Appends the flattened points of one quadratic spline at out + *count
// (level < 0: the points in 16.16 and the level chosen from the curve);
// 0, or 1 when *count would exceed kTtfMaxSplinePoints.
RK_API int QSpline2Polyline(POINT* out, const POINT control[3], int level, UINT* count);

// ---------------------------------------------------------------- on the open drawing call
RK_API int sysVgdiSetTrueType(const TtfTextAttr* attr, uint8_t mask);
RK_API int sysVgdiResetTrueType(void);
RK_API int sysVgdiDrawTrueType(const Vector* at, const char* text);
// height: one line's height on entry, the block's on return. The length in
// bytes of the longest line; 0 for null arguments or when nothing measures.
RK_API uint16_t sysVgdiGetTextVolume(const char* text, double lineGap, double* height, double* width);
