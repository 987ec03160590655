// Exports of the clipboard services: the three private formats of the
// embedding protocol and the order a copy offers formats in; points between
// drawing units, pixels, mapping modes and hundredths of millimetres; the
// entities of a box as a bitmap or a metafile picture; and pasting native
// data, a metafile picture or text into a drawing.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkTypes.h"
#include "RkWin.h"
#include "RkWinGdi.h"

struct DrawWindowRecord;

// Registers "ObjectLink", "OwnerLink" and "Native" and keeps their ids; 1.
RK_API int sysClipbInit(void);
// Releases nothing (the ids stay registered for the process); 1.
RK_API int sysClipbTerm(void);
// The id of Native (0), OwnerLink (1), ObjectLink (2); 0 for other indexes.
RK_API int sysClipbGetFormat(uint8_t index);
// The format after `format` in the copy order Native, OwnerLink,
// CF_METAFILEPICT, CF_BITMAP, ObjectLink (0 starts); 0 after the last and
// for a format not in the order.
RK_API int sysClipbGetNextFormat(uint16_t format);

// ---------------------------------------------------------------- units
// Points on a DC of the system window: from the mapping mode to pixels,
// hundredths of millimetres to pixels and back; 1, or 0 without a DC.
RK_API int sysClipbConvMMToText(HWND window, int mode, const POINT* in, POINT* out);
RK_API int sysClipbConvHiMetricToText(HWND window, const POINT* in, POINT* out);
RK_API int sysClipbConvTextToHiMetric(HWND window, const POINT* in, POINT* out);
// A drawing point of the window in hundredths of millimetres, and back; 1/0.
RK_API int sysClipbConvLogToHiMetric(DrawWindowRecord* window, const Vector* in, POINT* out);
RK_API int sysClipbConvHiMetricToLog(DrawWindowRecord* window, const POINT* in, Vector* out);
// The picture's size in pixels of the window's screen, made positive; 0
// for an isotropic picture (its size is not fixed) or no window.
RK_API int sysClipbGetMetaFileSize(const METAFILEPICT* picture, DrawWindowRecord* window, int32_t* width,
                                   int32_t* height);

// ---------------------------------------------------------------- copying
// The entities lying wholly inside the box of the two corners drawn into a
// bitmap (or a metafile picture, mapping mode MM_ANISOTROPIC, its size in
// hundredths of millimetres) of `deviceSize` pixels (width, height); null
// on failure.
RK_API HBITMAP sysClipbGetBitmap(DrawingId id, DrawWindowRecord* window, const Vector* corner1,
                                 const Vector* corner2, const int32_t* deviceSize);
RK_API HGLOBAL sysClipbGetMetafilePict(DrawingId id, DrawWindowRecord* window, const Vector* corner1,
                                       const Vector* corner2, const int32_t* deviceSize);

// ---------------------------------------------------------------- pasting
constexpr uint8_t kClipbPasteNative = 0x01;
constexpr uint8_t kClipbPasteMetafile = 0x02;
constexpr uint8_t kClipbPasteText = 0x04;
// Pastes the first format of Native, metafile picture and text that the
// mask allows, the clipboard holds and that pastes, at the point of the
// window's drawing, in one undo step; 1 when something was pasted.
RK_API int sysClipbPasteEntity(DrawWindowRecord* window, const Vector* point, uint8_t mask);
