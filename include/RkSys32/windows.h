// Exports of the kernel's drawing windows: the record of one drawing window
// (its address is the drawing-window handle of every library), creation and
// placement, the view of the drawing plane with its pixel conversions, the
// last view, the list of all drawing windows and the MDI arrangement. The
// database's view registry names a drawing window by its record's address.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkTypes.h"
#include "RkWin.h"

// A bitmap of a drawing window's client area saved under a popup.
struct DrawWindowBackground {
  int32_t x, y, cx, cy;  // client coordinates of the saved part
  HBITMAP bitmap;        // null when the slot is empty
};

// One drawing window; allocated zeroed from the window list's heap.
// Invariants: maxX - minX = (viewWidth + 1) * unitsX and
// maxY - minY = (viewHeight + 1) * unitsY, unitsY = unitsX / aspect.
struct DrawWindowRecord {
  DrawWindowRecord* prev;  // list links (a RingList element)
  DrawWindowRecord* next;
  HWND window;             // the MDI child, or the hidden separate window
  uint32_t serial;         // from 1, one more for every record made
  int32_t x, y, cx, cy;    // normal placement in MDI-client coordinates
  int32_t state;           // 0 normal, 1 minimised, 2 maximised
  DrawingId drawingId;     // the drawing shown
  int32_t separate;        // 1 while a hidden separate window
  int32_t viewWidth, viewHeight;                    // client size in pixels
  int32_t viewLeft, viewTop, viewRight, viewBottom;  // client area on the screen
  double minX, minY, maxX, maxY;  // the visible part of the drawing plane, y upwards
  double unitsX, unitsY;          // drawing units per pixel
  int32_t lastView;               // 1 while a last view is remembered
  double lastCenterX, lastCenterY, lastRatio;
  DrawWindowBackground background[2];  // one slot per save level
};

// The placement a caller asks for; kWndDefault in x or y cascades, in both
// cx and cy takes the default size.
constexpr int32_t kWndDefault = static_cast<int32_t>(0x80000000u);
struct WndCreateParam {
  int32_t x, y, cx, cy;
  int32_t state;  // 0 normal, 1 minimised, 2 maximised, 3 as the MDIMaximize setting says
  int32_t kind;   // 1 an MDI child, 0 a hidden separate window
};

// ---------------------------------------------------------------- creation and the list
// A new drawing window, or 0 (no title, no MDI client, no memory, the
// window could not be made). Without a placement: default size, cascaded,
// state 3, an MDI child.
RK_API DrawWindowRecord* tvsWndCreateWindow(DrawingId id, const char* title, const WndCreateParam* param);
RK_API int tvsWndDestroyWindow(DrawWindowRecord* window);
RK_API int tvsWndGetWindowCount(void);
// Up to max records in list order; the count, -1 for a null array or max < 0.
RK_API int tvsWndEnumWindowHandle(DrawWindowRecord** array, int max);
// Destroys every window of the drawing and unregisters each from the
// database; 1.
RK_API int sysWndDestroyDBWindows(DrawingId id);

// ---------------------------------------------------------------- activation and state
RK_API DrawWindowRecord* tvsWndGetActiveWindow(void);
// The previously active window; 0 when the window is active already or
// there is no MDI client.
RK_API DrawWindowRecord* tvsWndSetActiveWindow(DrawWindowRecord* window);
RK_API int tvsWndGetWindowState(DrawWindowRecord* window);             // -1 for none
RK_API int tvsWndSetWindowState(DrawWindowRecord* window, int state);  // the previous state, -1 refused
// The stored normal size; the state, -1 for missing arguments.
RK_API int tvsWndGetWindowSize(DrawWindowRecord* window, int32_t* cx, int32_t* cy);
// -1 below the system's minimum size; else the state.
RK_API int tvsWndSetWindowSize(DrawWindowRecord* window, int32_t cx, int32_t cy);
RK_API int tvsWndGetWindowPos(DrawWindowRecord* window, POINT* out);
RK_API int tvsWndSetWindowPos(DrawWindowRecord* window, const POINT* point);
// The title's length copied; -1 for a missing window or buffer or size < 1.
RK_API int tvsWndGetWindowTitle(DrawWindowRecord* window, char* buffer, int size);
RK_API void tvsWndSetWindowTitle(DrawWindowRecord* window, const char* text);

// ---------------------------------------------------------------- the view
RK_API int tvsWndGetViewDevSize(DrawWindowRecord* window, int32_t* width, int32_t* height);
RK_API int tvsWndGetViewLogSize(DrawWindowRecord* window, double* minX, double* minY, double* maxX, double* maxY);
RK_API int tvsWndSetViewLogCenter(DrawWindowRecord* window, double x, double y);
RK_API int tvsWndGetViewRatio(DrawWindowRecord* window, double* out);
// Units per pixel from 2e-6 to 1e32 on both axes, keeping the centre; 0 refused.
RK_API int tvsWndSetViewRatio(DrawWindowRecord* window, double ratio);
RK_API int tvsWndSetViewScale(DrawWindowRecord* window, double factor);  // ratio / factor; 0 for factor <= 0
// Pixel (y down) to drawing point (y up) and back; the way back is 0 when
// the pixel falls outside -32768..32767.
RK_API int tvsWndConvDevToLog(DrawWindowRecord* window, POINT pixel, Vector* out);
RK_API int tvsWndConvLogToDev(DrawWindowRecord* window, const Vector* point, POINT* out);
RK_API int tvsWndSaveLastView(DrawWindowRecord* window);
// 0 when nothing is remembered; with swap the view left becomes the remembered one.
RK_API int tvsWndRestoreLastView(DrawWindowRecord* window, int swap);
RK_API int tvsWndIsLastViewSave(DrawWindowRecord* window);
RK_API int tvsWndClearLastView(DrawWindowRecord* window);

// ---------------------------------------------------------------- repainting and arrangement
RK_API int tvsWndRedrawWindow(DrawWindowRecord* window);
RK_API int tvsWndRedrawAllWindows(void);
RK_API int sysWndUpdateWindowAll(void);
RK_API int tvsWndCascadeWindows(void);
RK_API int tvsWndTileWindows(int vertical);  // 0 tiles horizontally
RK_API int tvsWndArrangeIcons(void);
// The outer size of a window with that view size; 1/0.
RK_API int tvsWndCalcWindowSize(int32_t viewWidth, int32_t viewHeight, int32_t* cx, int32_t* cy);
// The MDI client's client area (flag 0) or window rectangle size; 0 without one.
RK_API int tvsWndGetWindowAreaSize(int32_t* width, int32_t* height, int flag);

// ---------------------------------------------------------------- records and system windows
// The record of a window whose parent is the MDI client, else 0.
RK_API DrawWindowRecord* sysWndConvWinToTvs(HWND window);
RK_API HWND sysWndConvTvsToWin(DrawWindowRecord* window);  // 0 for none
RK_API HWND sysWndConvDuzToWin(DrawWindowRecord* window);  // the same as sysWndConvTvsToWin
RK_API int sysWndIsWindowVisible(DrawWindowRecord* window);
// An MDI child is shown or hidden; a separate window is re-created as an
// MDI child (the flag is not consulted); 1/0.
RK_API int sysWndShowWindow(DrawWindowRecord* window, int show);

// ---------------------------------------------------------------- the MDI client and its windows
// The MDI client (with the placeholder menu set on the frame until the
// menus are loaded), or 0; made while the frame's children are made.
RK_API HWND sysWndCreateMDIClient(void);
// The frame's menus changed: the MDI client refreshes its window menu.
RK_API void sysWndRefreshMenu(void);
// Both kinds of window for a record (an MDI child, or a hidden separate
// window): the new window, or 0. Without a placement the default position
// and size in the normal state.
RK_API HWND sysWndCreateMDIChild(DrawWindowRecord* record, const char* title, const WndCreateParam* placement);
RK_API HWND sysWndCreateSeparateWindow(DrawWindowRecord* record, const char* title, const WndCreateParam* placement);
