// Exports of the device-level bitmap helpers: bitmaps from stored DIBs,
// cleared bitmaps, copies of a device area, plain and stretched drawing,
// stretched and cut-out copies, and the DIB copy of a bitmap.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkWin.h"

RK_API HBITMAP sysGdiSetDib(HDC dc, const BITMAPINFO* info, const void* bits);
RK_API HBITMAP sysGdiCreateBitmap(HDC dc, int width, int height);
RK_API int sysGdiDeleteBitmap(HBITMAP bitmap);
RK_API int sysGdiGetImage(HDC dc, HBITMAP target, const POINT* from);
RK_API int sysGdiDrawImage(HDC dc, HBITMAP bitmap, const POINT* at, DWORD rop);
RK_API int sysGdiStretchDrawImage(HDC dc, HBITMAP bitmap, const POINT* at, int width, int height, DWORD rop);
// Each gives a new bitmap and deletes the given one; null (the given one
// kept) on failure.
RK_API HBITMAP sysGdiStretchBitmap(HDC dc, HBITMAP bitmap, int width, int height, DWORD rop);
RK_API HBITMAP sysGdiClipBitmap(HDC dc, HBITMAP bitmap, const POINT* from, int width, int height, DWORD rop);
// Mode 0: the device's depth; mode 1: an 8-bit image of the 28 colour
// indexes. The bytes of the bits, 0 on failure; both blocks are the
// caller's, freed with sysKrnlGlobalFreePtr.
RK_API uint32_t sysGdiGetDib(HDC dc, HBITMAP bitmap, int mode, BITMAPINFO** info, void** bits);
