// Exports of the virtual graphics device: the one process-wide drawing
// context over a view window, a plot or print job, a memory bitmap or a
// metafile; its mapping and queries, bitmap and metafile access on it, and
// the primitives that draw in drawing units into the open call.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkWin.h"

struct DrawWindowRecord;  // the kernel's drawing window

// Device kinds of a drawing call.
constexpr uint16_t kVgdiView = 0;      // a drawing window's client area
constexpr uint16_t kVgdiPlot = 1;      // the output services' plot device
constexpr uint16_t kVgdiPrint = 2;     // the output services' print device
constexpr uint16_t kVgdiBitmap = 3;    // a new memory bitmap
constexpr uint16_t kVgdiMetafile = 4;  // a memory metafile

// Results of an opening (low 16 bits).
constexpr int kVgdiOpened = 1;       // the caller closes it with sysVgdiEndGdiCall
constexpr int kVgdiNested = 0;       // drawn into the call already open; not closed by this caller
constexpr int kVgdiFailed = 0xFFFF;  // nothing opened

// ---------------------------------------------------------------- the drawing call
// rect: xmin, ymin, xmax, ymax in drawing units, or null; size: width and
// height in pixels, or null; bitmapOut receives the bitmap of kind 3.
RK_API int sysVgdiStartGdiCall(uint16_t kind, DrawWindowRecord* window, const double* rect, const int32_t* size,
                               HBITMAP* bitmapOut);
// 1 closed, 0 failed; for a metafile the metafile handle (0 on failure).
RK_API uintptr_t sysVgdiEndGdiCall(void);
RK_API int sysVgdiStartGdiPlot(uint16_t kind, DrawWindowRecord* window);
RK_API int sysVgdiSetClip(DrawWindowRecord* window, const Vector* origin, double width, double height, double scale,
                          double angle);
RK_API HDC sysVgdiSetDeviceContext(HDC dc);
RK_API int sysVgdiGetDevType(void);

// ---------------------------------------------------------------- mapping and lengths
RK_API int sysVgdiConvCoord(const Vector* logical, POINT* device);
RK_API double sysVgdiConvLogLength(int deviceLength, int axis);
RK_API int32_t sysVgdiConvDevLength(double length, int axis);

// ---------------------------------------------------------------- flags kept for the output services
RK_API uint32_t sysVgdiGetMonoPrintFlag(void);
RK_API uint32_t sysVgdiSetMonoPrintFlag(uint32_t flag);
RK_API uint32_t sysVgdiGetWhiteColorFlag(void);
RK_API uint32_t sysVgdiSetWhiteColorFlag(uint32_t flag);
RK_API uint32_t sysVgdiGetTextSizeFlag(void);
RK_API uint32_t sysVgdiSetTextSizeFlag(uint32_t flag);

// ---------------------------------------------------------------- device queries (1, 0 without a DC)
RK_API int sysVgdiGetDeviceCaps(int* out, int index);
RK_API int sysVgdiGetCharABCWidth(UINT ch, ABC* out);
RK_API int sysVgdiGetTextExtentPoint(const char* text, int count, SIZE* out);
RK_API int sysVgdiGetTextMetrics(TEXTMETRIC* out);

// ---------------------------------------------------------------- bitmaps and metafiles on the call
RK_API int sysVgdiGetImage(HBITMAP bitmap, const Vector* at);
RK_API int sysVgdiDrawImage(HBITMAP bitmap, const Vector* at, DWORD rop);
RK_API int sysVgdiStretchDrawImage(HBITMAP bitmap, const Vector* p1, const Vector* p2, DWORD rop);
RK_API HBITMAP sysVgdiStretchBitmap(HBITMAP bitmap, double width, double height, DWORD rop);
RK_API int sysVgdiPlayMetaFile(HMETAFILE metafile);
RK_API int sysVgdiDeleteMetaFile(HMETAFILE metafile);
RK_API int sysVgdiDeleteBitmap(HBITMAP bitmap);
RK_API HBITMAP sysVgdiSetDib(DrawWindowRecord* window, const BITMAPINFO* info, const void* bits);
// The bytes of the bits, 0 on failure; both blocks are the caller's, freed
// with sysKrnlGlobalFreePtr.
RK_API uint32_t sysVgdiGetDib(DrawWindowRecord* window, HBITMAP bitmap, int mode, BITMAPINFO** info, void** bits);

// ---------------------------------------------------------------- primitives (1, 0 on failure)
RK_API int sysVgdiDrawPolyline(const Vector* points, int count);
RK_API int vGdiDrawPolyline(const Vector* points, int count);
RK_API int sysVgdiDrawLine(const Vector* start, const Vector* end);
RK_API int sysVgdiDrawCirc(const Vector* centre, double radius);
RK_API int sysVgdiDrawArc(const Vector* centre, const Vector* start, const Vector* end, double radius);
RK_API int sysVgdiDrawOval(const Vector* centre, double a, double b, double angle);
RK_API int sysVgdiDrawEarc(const Vector* centre, const Vector* start, const Vector* end, double a, double b,
                           double angle);
RK_API int sysVgdiDrawPixel(const Vector* point);
RK_API int sysVgdiDrawPoint(const Vector* point, uint8_t shape);
RK_API int sysVgdiDrawText(const Vector* point, const char* text);
RK_API int sysVgdiDrawSpln(const Vector* points, int count, uint8_t closed);
// flags: bit 0 paint the object, bit 1 a frame four pixels thick.
RK_API int sysVgdiDrawWinObj(void* object, const Vector* corner, const double* width, const double* height,
                             int flags);
RK_API int sysVgdiClearWindow(DrawWindowRecord* window);

// ---------------------------------------------------------------- filled shapes
RK_API int sysVgdiDrawPolygon(const Vector* points, const int* counts, int polygons);
RK_API int sysVgdiDrawFillCirc(const Vector* centre, double radius);
// items: the boundary elements of every loop one after another; counts:
// the elements of each loop.
RK_API int sysVgdiDrawFillEnti(const BoundaryElement* items, const int* counts, int loops);
