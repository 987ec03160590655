// The painting helpers of the kernel's bars and tool windows: button
// faces, three-dimensional frames, filled text boxes, icon images with
// masks and a disabled form, and cells cut out of one bitmap resource.
// They draw into the caller's device context in device pixels; rectangles
// are left, top, right, bottom.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkWin.h"

// Equal cells of one bitmap resource of the kernel, owned by the caller.
struct ImageStrip {
  HWND owner;          // input
  int cellWidth;       // input, pixels
  int cellHeight;      // input, pixels
  uint16_t bitmapId;   // input
  int open;
  HDC ownerDc;
  HDC memoryDc;
  HDC cellDc;
  HBITMAP bitmap;
  HGDIOBJ replaced;    // the bitmap the first memory context held
  int columns;
  int rows;
  int count;
  int monochrome;
};

// Flags of sysKrnlDrawIconImage.
constexpr uint32_t kIconDisabled = 0x01;
constexpr uint32_t kIconWhiteBack = 0x10;
constexpr uint32_t kIconDarkGreyBack = 0x20;

RK_API void sysKrnlDrawBitmap(HDC dc, HBITMAP bitmap, int x, int y, DWORD rop);
RK_API void sysKrnlDrawLine(HDC dc, int x1, int y1, int x2, int y2);
RK_API void sysKrnlDrawRectOutline(HDC dc, int left, int top, int right, int bottom);
// Right and bottom inclusive.
RK_API void sysKrnlDrawButtonFace(HDC dc, int left, int top, int right, int bottom, int fullFrame, int pressed,
                                  int highlight);
// Mode 1 raised, 0 sunken, negative black.
RK_API void sysKrnlDraw3DFrame(HDC dc, const RECT* rect, int mode);
RK_API void sysKrnlDrawTextBox(HDC dc, const RECT* rect, const char* text, COLORREF textColour, COLORREF backColour,
                               UINT format, int barFont);
// pair[0] the image, pair[1] its mask (bits set where transparent) or null.
RK_API void sysKrnlDrawIconImage(HDC dc, int x, int y, const HBITMAP* pair, uint32_t flags);
// Entries of owner-drawn lists and combo boxes: a colour (item data 1-24,
// 0 undefined) or a line type (1-16, 0 undefined); barFont measures the
// margins with the bar font, else the system font.
RK_API void sysKrnlDrawColorItem(const DRAWITEMSTRUCT* item, int barFont);
RK_API void sysKrnlDrawLineTypeItem(const DRAWITEMSTRUCT* item, int barFont);
RK_API int sysKrnlOpenImageStrip(ImageStrip* strip);
RK_API void sysKrnlCloseImageStrip(ImageStrip* strip);
// A new bitmap of cell `index` (row by row), owned by the caller; 0 when
// closed, out of range or out of memory.
RK_API HBITMAP sysKrnlGetImageStripCell(ImageStrip* strip, int index);
