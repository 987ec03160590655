// The zoom window: a small floating window owned by the frame with an
// overview image of the active drawing and a dotted frame for what the
// active drawing window shows. A click in the image re-centres the drawing
// window, a drag shows the dragged rectangle in it; five buttons rebuild
// the image, fit it to the drawing, and choose a one-shot mode in which a
// dragged rectangle zooms the image in or out or a click re-centres it.
// The image is a bitmap drawn through the virtual graphics device with the
// drawing's marks switched off for that drawing only.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "RkDB32.h"
#include "RkDB32/redraw.h"
#include "RkDB32/vgdi_options.h"
#include "RkMsgId.h"
#include "RkSrvc32.h"
#include "RkSys32.h"
#include "RkSys32/draw_helpers.h"
#include "bar_metrics.h"
#include "bars.h"
#include "kernel_resources.h"
#include "kernel_state.h"
#include "system_objects.h"
#include "tool_geometry.h"
#include "tool_windows.h"
#include "windows/draw_windows.h"
#include "windows/frame_window.h"

namespace krnl {

namespace {

// Keeps the whole state in one Zoom record, whose view maps image pixels to drawing coordinates.
// rebuild() draws the drawing into a bitmap for that view and paintImage copies it out, so a
// change of the view is followed by a rebuild. The crosshair, the view frame and the dragged
// rectangle are inverted straight onto the image; flags and stored positions tell what is on it,
// and drawing the same marks again removes them. Mouse actions either change the view or,
// converted through it, move the active drawing window. The classes have to be registered before
// createZoomWindow, and updateZoomWindow then picks between fitting, rebuilding and clearing the
// marks.
constexpr int kButtons = 5;
constexpr int kImageId = 100;
constexpr int kNoMode = -1;
// The mode values are the indexes of their buttons: onCommand stores the button id as the mode and
// refreshButtons compares the two.
constexpr int kModeZoomIn = 2;
constexpr int kModeZoomOut = 3;
constexpr int kModeCentre = 4;
// Both drag kinds are also written to the kernel's shared dragMode, where 0 means that nothing is
// being dragged.
constexpr int kDragRectangle = 4;
constexpr int kDragCentre = 6;
constexpr int kHelpSource = 7;
constexpr uint32_t kZoomCommand = 51;
constexpr uint32_t kViewZoomIn = 38;
constexpr uint32_t kViewPoint = 40;
constexpr uint32_t kExecute = 3;
constexpr UINT kStringCaption = 195;
constexpr UINT kStringFirstButton = 200;
constexpr int kCrossArm = 7;
// Five numbers of up to 11 characters, four spaces and the end mark take 60 at most, so
// writePosition fits.
constexpr int kSettingSize = 80;
constexpr DWORD kButtonStyles[kButtons] = {0x8000, 0x8000, 0x8002, 0x8002, 0x8002};

struct Zoom {
  HWND window = nullptr;
  HWND image = nullptr;
  HWND buttons[kButtons] = {};
  HBITMAP cells[kButtons] = {};
  HBITMAP bitmap = nullptr;
  // The drawing at the last rebuild, recorded even when no bitmap came of it; 0 when there was
  // none.
  DrawingId bitmapDrawing = 0;
  // Set once a fit ran with a drawing. Later drawings then keep the scale until the fit button is
  // pressed.
  bool fitted = false;
  ZoomView view;
  int mode = kNoMode;
  int drag = 0;  // 0, kDragRectangle or kDragCentre while the image holds the mouse
  POINT dragStart{}, dragPoint{}, cross{};
  bool crossDrawn = false;
  bool frameDrawn = false;
  RECT frameRect{};  // the view frame as drawn, in pixels
  bool trackDrawn = false;
  // The wanted state, 0 or 1. It stays 1 while the window is hidden along with the frame.
  int shown = 0;
  int x = 0, y = 0, width = 0, height = 0;
  int marginX = 5, marginY = 4;
  int buttonSize = 22;
  SIZE minimum{};
  // The -1 equals neither state, so the first enableZoomButtons call gets through.
  int enabled = -1;  // the last enable state given
};

Zoom& zoom() {
  static Zoom z;
  return z;
}

int metric(int index) { return systemObjects().metrics[index]; }

DrawWindowRecord* activeWindow() { return tvsWndGetActiveWindow(); }

DrawingId activeDrawing() {
  DrawWindowRecord* w = activeWindow();
  return w ? sysWndGetDrawingId(w) : 0;
}

bool large() { return barFontUnits(nullptr).vertical >= 16; }

// The minimum size is placeImage's arithmetic turned round, so that the image keeps 141 by 100
// pixels inside its border. With frames of 4, borders of 1, a caption of 19, margins of 5 and 4
// and buttons of 31 it is 161 by 171; placeImage then makes the image 143 by 102, border included.
// The 12 or 9 is three vertical margins, so it has to change with marginY.
void chooseMetrics(Zoom& z) {
  const bool big = large();
  z.marginX = big ? 5 : 4;
  z.marginY = big ? 4 : 3;
  z.buttonSize = barButtonSize(big ? 20 : 14);
  const int fx = metric(SM_CXFRAME), fy = metric(SM_CYFRAME), bx = metric(SM_CXBORDER), by = metric(SM_CYBORDER);
  z.minimum.cx = 2 * (fx + bx + z.marginX) + 141;
  z.minimum.cy = (big ? 12 : 9) + 2 * (fy + by) + 100 - by + metric(SM_CYCAPTION) + z.buttonSize;
}

// ---------------------------------------------------------------- the view frame and marks

void refreshButtons(int mode) {
  Zoom& z = zoom();
  // The mode buttons behave as one group: at most one is checked, and kNoMode matches no index and
  // so clears them all.
  for (int i = kModeZoomIn; i <= kModeCentre; ++i) {
    if (IsWindow(z.buttons[i])) SendMessageA(z.buttons[i], BM_SETCHECK, i == mode ? 1 : 0, 0);
  }
}

void resetMode() {
  zoom().mode = kNoMode;
  refreshButtons(kNoMode);
}

// The active window's view rectangle in image pixels; false without one.
bool viewFrame(RECT* out) {
  DrawWindowRecord* w = activeWindow();
  double x0, y0, x1, y1;
  if (!w || !tvsWndGetViewLogSize(w, &x0, &y0, &x1, &y1)) return false;
  // Pixel rows run down while drawing y runs up, so x0 goes with y1 to give the top left corner.
  const POINT a = zoomToPixel(zoom().view, x0, y1), b = zoomToPixel(zoom().view, x1, y0);
  *out = {a.x, a.y, b.x, b.y};
  return true;
}

// Draws with NOT-XOR on the image, so that drawing again removes it.
struct XorPen {
  // Without a device context nothing is set up and the destructor does nothing; callers test dc
  // before drawing. If the dotted pen cannot be made, the solid black stock pen takes its place.
  explicit XorPen(HWND window, bool dotted) : window(window), dc(GetDC(window)) {
    if (!dc) return;
    mode = SetROP2(dc, R2_NOTXORPEN);
    pen = dotted ? CreatePen(PS_DOT, 0, RGB(0, 0, 0)) : nullptr;
    old = SelectObject(dc, pen ? static_cast<HGDIOBJ>(pen) : GetStockObject(BLACK_PEN));
  }
  ~XorPen() {
    if (!dc) return;
    // The pen has to leave the device context before it is deleted, since GDI does not delete a
    // selected pen.
    SelectObject(dc, old);
    if (pen) DeleteObject(pen);
    SetROP2(dc, mode);
    ReleaseDC(window, dc);
  }
  void line(int x1, int y1, int x2, int y2) const { sysKrnlDrawLine(dc, x1, y1, x2, y2); }
  void outline(const RECT& r) const { sysKrnlDrawRectOutline(dc, r.left, r.top, r.right, r.bottom); }
  HWND window;
  HDC dc;
  int mode = 0;
  HPEN pen = nullptr;
  HGDIOBJ old = nullptr;
};

void toggleFrame(const RECT& r) {
  XorPen pen(zoom().image, true);
  if (pen.dc) pen.outline(r);
}

// Keeps the rectangle in frameRect as drawn, so that eraseFrame hits the same pixels even when the
// drawing window's view has moved meanwhile. A frame already drawn is left, as a second pass would
// remove it.
void drawFrame() {
  Zoom& z = zoom();
  if (z.frameDrawn || !viewFrame(&z.frameRect)) return;
  toggleFrame(z.frameRect);
  z.frameDrawn = true;
}

void eraseFrame() {
  Zoom& z = zoom();
  if (!z.frameDrawn) return;
  toggleFrame(z.frameRect);
  z.frameDrawn = false;
}

// Draws or removes the lines, whichever is due; the caller keeps crossDrawn in step and passes the
// same point both times.
void toggleCross(POINT p) {
  Zoom& z = zoom();
  XorPen pen(z.image, false);
  if (!pen.dc) return;
  pen.line(0, p.y, z.view.w, p.y);
  pen.line(p.x, 0, p.x, z.view.h);
}

void eraseCrosshair() {
  Zoom& z = zoom();
  if (z.crossDrawn) toggleCross(z.cross);
  z.crossDrawn = false;
  eraseFrame();
}

void toggleTracking(POINT start, POINT p) {
  XorPen pen(zoom().image, false);
  if (!pen.dc) return;
  pen.outline(RECT{start.x, start.y, p.x, p.y});
  pen.line(p.x - kCrossArm, p.y - kCrossArm, p.x + kCrossArm, p.y + kCrossArm);
  pen.line(p.x - kCrossArm, p.y + kCrossArm, p.x + kCrossArm, p.y - kCrossArm);
}

void drawTracking(POINT p) {
  Zoom& z = zoom();
  // Remembered for eraseTracking, which has to repeat exactly this rectangle. A mark still on the
  // image must be erased before this call, or its position is lost.
  z.dragPoint = p;
  toggleTracking(z.dragStart, p);
  z.trackDrawn = true;
  drawFrame();
}

void eraseTracking() {
  Zoom& z = zoom();
  if (z.trackDrawn) toggleTracking(z.dragStart, z.dragPoint);
  z.trackDrawn = false;
  eraseFrame();
}

// ---------------------------------------------------------------- the image

void rebuild() {
  Zoom& z = zoom();
  // A hidden image is not drawn; showing the window raises refreshZoom instead.
  if (!IsWindow(z.image) || !IsWindowVisible(z.image)) return;
  eraseCrosshair();
  if (z.bitmap) sysVgdiDeleteBitmap(z.bitmap);
  z.bitmap = nullptr;
  DrawWindowRecord* w = activeWindow();
  const DrawingId id = activeDrawing();
  DbCtrl* db = id ? sysDbGetCtrlPtr(id) : nullptr;
  if (w && db && z.view.w > 0 && z.view.h > 0) {
    // The pixel centres of the image, so that the drawing lands where the
    // conversions put it.
    double rect[4];
    // The bottom row gives the lower y: for 200 by 100 pixels the corners are pixel (0, 99) and
    // pixel (199, 0).
    zoomToDrawing(z.view, 0, z.view.h - 1, &rect[0], &rect[1]);
    zoomToDrawing(z.view, z.view.w - 1, 0, &rect[2], &rect[3]);
    const int32_t size[2] = {z.view.w, z.view.h};
    HBITMAP bitmap = nullptr;
    if (sysVgdiStartGdiCall(kVgdiBitmap, w, rect, size, &bitmap) == kVgdiOpened) {
      VgdiDrawOverrides overrides{};
      overrides.noSnapPoints = overrides.noIllustration = overrides.noDimensionEnds = 1;
      overrides.noSystemProp = overrides.forOutput = overrides.noParamDisplay = 1;
      // The switches are given after the device opens and before the redraw that is to obey them.
      sysVgdiSetDrawOverrides(&overrides);
      const ExtBox area{z.view.x0, z.view.y0, z.view.x1, z.view.y1};
      sysDbOnlyRedraw(db, reinterpret_cast<HWND>(w), 3, &area);
      sysVgdiEndGdiCall();
      z.bitmap = bitmap;
    }
  }
  // Stored even if the bitmap failed, so updateZoomWindow does not try again at each call for the
  // same drawing.
  z.bitmapDrawing = id;
  InvalidateRect(z.image, nullptr, TRUE);
}

// When the extents are missing or too thin the view stays as it was, yet the drawing counts as
// fitted and the image is rebuilt.
void fit() {
  Zoom& z = zoom();
  const DrawingId id = activeDrawing();
  Vector min{}, max{};
  if (id && tvsDbGetAreaMinMax(id, 0, 1, 1, &min, &max)) zoomFitExtents(z.view, min.x, min.y, max.x, max.y);
  z.fitted = id != 0;
  rebuild();
}

void paintImage(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  Zoom& z = zoom();
  if (z.bitmap) sysKrnlDrawBitmap(dc, z.bitmap, 0, 0, SRCCOPY);
  // What was drawn over the image went with the repaint.
  z.crossDrawn = z.frameDrawn = z.trackDrawn = false;
  EndPaint(window, &ps);
}

bool inImage(POINT p) {
  const Zoom& z = zoom();
  return p.x >= 0 && p.y >= 0 && p.x < z.view.w && p.y < z.view.h;
}

// A drag holds the mouse capture and may end outside, so its end is pulled to the last pixel: x
// 250 in an image 200 wide becomes 199. The inner max keeps the clamp's upper bound from falling
// below 0 for an empty image.
POINT clampToImage(POINT p) {
  const Zoom& z = zoom();
  return {std::clamp(static_cast<int>(p.x), 0, std::max(0, z.view.w - 1)),
          std::clamp(static_cast<int>(p.y), 0, std::max(0, z.view.h - 1))};
}

// Shows a drawing rectangle in the active drawing window.
void showRectangle(double x0, double y0, double x1, double y1) {
  DrawWindowRecord* w = activeWindow();
  if (!w || !sysKrnlCanStartCommand(kViewZoomIn, kExecute, 0)) return;
  double vx0, vy0, vx1, vy1;
  if (!tvsWndGetViewLogSize(w, &vx0, &vy0, &vx1, &vy1)) return;
  const double a = std::fabs(x1 - x0), b = std::fabs(y1 - y0);
  // Written as negations so that NaN is turned away along with zero sizes.
  if (!(a > 0.0) || !(b > 0.0)) return;
  const double factor = zoomViewFactor(vx1 - vx0, vy1 - vy0, a, b);
  // Saved before the scale changes, since afterwards the former view could no longer be read.
  tvsWndSaveLastView(w);
  // A refused scale ends here with a message, and the centre is not moved.
  if (!tvsWndSetViewScale(w, factor)) {
    sysMsgIdBoxGetAnswer(kMsgZoomLimit, kMsgCaptionWarning, MB_ICONEXCLAMATION);
    return;
  }
  tvsWndSetViewLogCenter(w, (x0 + x1) / 2.0, (y0 + y1) / 2.0);
  tvsWndRedrawWindow(w);
}

// Moves the view without touching its scale; it asks leave under another command than
// showRectangle.
void centreWindowOn(double x, double y) {
  DrawWindowRecord* w = activeWindow();
  if (!w || !sysKrnlCanStartCommand(kViewPoint, kExecute, 0)) return;
  tvsWndSaveLastView(w);
  tvsWndSetViewLogCenter(w, x, y);
  tvsWndRedrawWindow(w);
}

void afterAction() {
  sysCmdSetFocusCommandLine();
  resetMode();
}

// Ends the drag without acting on it. The shared dragMode is cleared only when it holds one of
// this window's two values, so a drag begun elsewhere goes on.
void releaseDrag(HWND window) {
  Zoom& z = zoom();
  z.drag = 0;
  if (kernel().dragMode == kDragRectangle || kernel().dragMode == kDragCentre) kernel().dragMode = 0;
  if (GetCapture() == window) ReleaseCapture();
}

void onImageButtonUp(HWND window, POINT p) {
  Zoom& z = zoom();
  if (!z.drag) return;
  // The marks go first, while the view and the stored points are still those they were drawn with.
  eraseTracking();
  const POINT end = clampToImage(p);
  // Copied because releaseDrag sets z.drag to 0.
  const int drag = z.drag;
  releaseDrag(window);
  double ex, ey;
  zoomToDrawing(z.view, end.x, end.y, &ex, &ey);
  if (drag == kDragCentre) {
    zoomCentreOn(z.view, ex, ey);
    rebuild();
  } else if (z.mode == kModeZoomIn || z.mode == kModeZoomOut) {
    // When the rectangle is too thin the view stays unchanged, and the mode is used up all the
    // same.
    zoomToRectangle(z.view, z.dragStart, end, z.mode == kModeZoomOut);
    rebuild();
  } else if (z.mode == kModeCentre) {
    zoomCentreOn(z.view, ex, ey);
    rebuild();
  } else if (std::abs(end.x - z.dragStart.x) <= systemObjects().doubleClickWidth &&
             std::abs(end.y - z.dragStart.y) <= systemObjects().doubleClickHeight) {
    // A movement within the double-click distance counts as a click and takes the point of the
    // press: with a width and height of 4, a release 3 pixels away still centres on dragStart.
    double sx, sy;
    zoomToDrawing(z.view, z.dragStart.x, z.dragStart.y, &sx, &sy);
    centreWindowOn(sx, sy);
  } else {
    double sx, sy;
    zoomToDrawing(z.view, z.dragStart.x, z.dragStart.y, &sx, &sy);
    // The drag may run in any direction, so the corners are put in order here.
    showRectangle(std::min(sx, ex), std::min(sy, ey), std::max(sx, ex), std::max(sy, ey));
  }
  afterAction();
}

void onImageButtonDown(HWND window, POINT p) {
  Zoom& z = zoom();
  if (!activeWindow() || z.drag) return;
  eraseCrosshair();
  // Centring needs no rectangle: nothing is tracked, dragStart is not set, and the point is taken
  // at the release.
  if (z.mode == kModeCentre) {
    if (kernel().dragMode != 0) return;
    kernel().dragMode = kDragCentre;
    z.drag = kDragCentre;
    SetCapture(window);
    return;
  }
  if (!inImage(p) || kernel().dragMode != 0) return;
  kernel().dragMode = kDragRectangle;
  z.drag = kDragRectangle;
  SetCapture(window);
  z.dragStart = p;
  drawTracking(p);
}

// Erasing comes first because drawTracking overwrites the point that eraseTracking needs. The
// point is not clamped here, only at the release.
void onImageMove(POINT p) {
  Zoom& z = zoom();
  if (z.drag != kDragRectangle) return;
  eraseTracking();
  drawTracking(p);
}

LRESULT ZoomImageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Zoom& z = zoom();
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_SIZE:
      // WM_SIZE carries the client size, so the view does not count the image's border.
      zoomResize(z.view, LOWORD(lParam), HIWORD(lParam));
      rebuild();
      return 0;
    case WM_PAINT: paintImage(window); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR: {
      POINT c{};
      // WM_SETCURSOR carries a hit-test code in lParam, not a position, so the cursor is asked
      // for.
      GetCursorPos(&c);
      ScreenToClient(window, &c);
      // Inside the image the arrow is hidden, as the crosshair or the tracking cross marks the
      // spot.
      SetCursor(inImage(c) ? nullptr : LoadCursorA(nullptr, IDC_ARROW));
      return TRUE;
    }
    case WM_LBUTTONDOWN: onImageButtonDown(window, p); return 0;
    case WM_MOUSEMOVE:
      onImageMove(p);
      return 0;
    case WM_LBUTTONUP: onImageButtonUp(window, p); return 0;
    case WM_RBUTTONDOWN:
      // A right click shows the whole area of the image in the drawing window, but not during a
      // drag.
      if (!z.drag && kernel().dragMode == 0 && activeWindow()) {
        showRectangle(z.view.x0, z.view.y0, z.view.x1, z.view.y1);
        sysCmdSetFocusCommandLine();
      }
      return 0;
    case WM_CANCELMODE:
      // A cancelled drag only removes its marks; neither the view nor the drawing window changes.
      if (z.drag) {
        eraseTracking();
        releaseDrag(window);
      }
      return 0;
    case WM_DESTROY:
      if (z.bitmap) sysVgdiDeleteBitmap(z.bitmap);
      z.bitmap = nullptr;
      z.image = nullptr;
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// ---------------------------------------------------------------- the zoom window

void placeImage(HWND window) {
  Zoom& z = zoom();
  // Position messages can come before makeChildren has created the image.
  if (!IsWindow(z.image)) return;
  RECT wr;
  GetWindowRect(window, &wr);
  const int fx = metric(SM_CXFRAME), fy = metric(SM_CYFRAME);
  const int width = (wr.right - wr.left) - 2 * (fx + z.marginX);
  // The three vertical margins lie above the buttons, between them and the image, and below the
  // image.
  const int height =
      (wr.bottom - wr.top) - 3 * z.marginY - 2 * fy - metric(SM_CYCAPTION) - z.buttonSize + metric(SM_CYBORDER);
  MoveWindow(z.image, z.marginX, z.buttonSize + 2 * z.marginY, std::max(0, width), std::max(0, height), TRUE);
}

bool makeChildren(HWND window) {
  Zoom& z = zoom();
  ImageStrip strip{};
  strip.owner = window;
  strip.cellWidth = large() ? 20 : 14;
  strip.cellHeight = large() ? 16 : 12;
  strip.bitmapId = static_cast<uint16_t>(large() ? kBitmapZoomLarge : kBitmapZoomSmall);
  sysKrnlOpenImageStrip(&strip);
  for (int i = 0; i < kButtons; ++i) {
    z.cells[i] = strip.open ? sysKrnlGetImageStripCell(&strip, i) : nullptr;
    // The pair lives on the stack for this pass only, so the button has to take what it needs
    // while it is being created.
    ToolIconPair pair{z.cells[i], nullptr};
    char text[64] = "";
    LoadStringA(kernel().instance, kStringFirstButton + static_cast<UINT>(i), text, sizeof text);
    // The child id is the index that onCommand gets back. Each button is one pixel wider than the
    // step, so neighbours share a border column.
    z.buttons[i] = CreateWindowExA(0, "TVornToolButton", text, WS_CHILD | WS_VISIBLE | kToolBitmap | kButtonStyles[i],
                                   z.marginX + i * z.buttonSize, z.marginY, z.buttonSize + 1, z.buttonSize, window,
                                   reinterpret_cast<HMENU>(static_cast<intptr_t>(i)), kernel().instance, &pair);
  }
  sysKrnlCloseImageStrip(&strip);
  // Starts with no size; placeImage sizes it once z.image is set, which rebuild checks.
  z.image = CreateWindowExA(0, "TVornZoomImage", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 0, 0, window,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(kImageId)), kernel().instance, nullptr);
  placeImage(window);
  for (HWND b : z.buttons) {
    // One missing child makes WM_CREATE return -1, and the window is not created.
    if (!b) return false;
  }
  return z.image != nullptr;
}

void readPosition(Zoom& z) {
  char text[kSettingSize] = "";
  sysKrnlGetProfileString("ZoomWindow", "Position", "", text, sizeof text);
  z.shown = sysKrnlGetStringIntValue(text, 1, 0) != 0 ? 1 : 0;
  const int sw = screenWidth(), sh = screenHeight();
  // The sizes are settled before the position, whose limits depend on them: on a screen 1920 wide
  // a window of 300 stored at x 1800 opens at 1620. The upper limit is at least the minimum, so
  // the clamp stays valid on a small screen.
  z.width = std::clamp(sysKrnlGetStringIntValue(text, 4, z.minimum.cx), static_cast<int>(z.minimum.cx),
                       std::max(static_cast<int>(z.minimum.cx), sw));
  z.height = std::clamp(sysKrnlGetStringIntValue(text, 5, z.minimum.cy), static_cast<int>(z.minimum.cy),
                        std::max(static_cast<int>(z.minimum.cy), sh));
  z.x = std::clamp(sysKrnlGetStringIntValue(text, 2, 0), 0, std::max(0, sw - z.width));
  z.y = std::clamp(sysKrnlGetStringIntValue(text, 3, 0), 0, std::max(0, sh - z.height));
}

void writePosition(const Zoom& z) {
  char text[kSettingSize];
  // The order shown, x, y, width, height has to match the field numbers 1 to 5 in readPosition.
  std::snprintf(text, sizeof text, "%d %d %d %d %d", z.shown, z.x, z.y, z.width, z.height);
  sysKrnlWriteProfileString("ZoomWindow", "Position", text);
}

void onCommand(WPARAM wParam) {
  Zoom& z = zoom();
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) != kToolClicked || id < 0 || id >= kButtons) return;
  // Any button ends the mode before it; pressing the same mode button again sets the mode anew, so
  // it stays on.
  resetMode();
  if (id == 0) {
    rebuild();
    sysCmdSetFocusCommandLine();
  } else if (id == 1) {
    fit();
    sysCmdSetFocusCommandLine();
  } else {
    z.mode = id;
    refreshButtons(id);
  }
}

void onPositionChanged(HWND window, const WINDOWPOS* wp) {
  Zoom& z = zoom();
  // The placement of a minimised window is not one to keep or store.
  if (!wp || IsIconic(window)) return;
  if (followPlacement(window, *wp, z.x, z.y, z.width, z.height)) placeImage(window);
  // Only a flag is raised here; the image is not rebuilt within this message.
  if (wp->flags & SWP_SHOWWINDOW) frame().refreshZoom = true;
  if (wp->flags & SWP_HIDEWINDOW) resetMode();
}

LRESULT ZoomWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Zoom& z = zoom();
  switch (message) {
    case WM_CREATE: return makeChildren(window) ? 0 : -1;
    case WM_COMMAND: onCommand(wParam); return 0;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of the command itself, so they are masked off. Closing
      // hides the window and keeps it for the next show.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        sysKrnlShowZoomWindow(0);
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) resetMode();
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_WINDOWPOSCHANGED:
      onPositionChanged(window, reinterpret_cast<const WINDOWPOS*>(lParam));
      // Not passed to DefWindowProc, so no WM_SIZE or WM_MOVE follows; onPositionChanged does the
      // layout instead.
      return 0;
    case WM_GETMINMAXINFO:
      // This message can arrive before WM_CREATE, so z.minimum has to be set before the window is
      // created.
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {z.minimum.cx, z.minimum.cy};
      return 0;
    case WM_MENUSELECT: toolWindowMenuSelect(kHelpSource, wParam, lParam); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      toolWindowKey(wParam, lParam);
      // Alt keys still go to the default handling, which opens the system menu and closes on
      // Alt+F4.
      return message == WM_KEYDOWN ? 0 : DefWindowProcA(window, message, wParam, lParam);
    case WM_MOUSEMOVE: toolWindowTrackChild(window, lParam); return 0;
    case WM_DESTROY:
      writePosition(z);
      for (HBITMAP& cell : z.cells) {
        if (cell) DeleteObject(cell);
        cell = nullptr;
      }
      z.window = nullptr;
      return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool registerWindowClass(const char* name, UINT style, WNDPROC procedure, HBRUSH background, int extra) {
  WNDCLASSA wc{};
  wc.style = style;
  wc.lpfnWndProc = procedure;
  wc.cbWndExtra = extra;
  wc.hInstance = kernel().instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  return RegisterClassA(&wc) != 0;
}

}  // namespace

bool registerZoomClasses() {
  return registerWindowClass("TVornZoomWindow", CS_BYTEALIGNWINDOW | CS_HREDRAW | CS_VREDRAW, ZoomWindowProc,
                             static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)), 0) &&
         registerWindowClass("TVornZoomImage", CS_HREDRAW | CS_VREDRAW, ZoomImageProc, nullptr, 0);
}

bool createZoomWindow(HWND frameWindow) {
  Zoom& z = zoom();
  if (IsWindow(z.window)) return true;
  const int shown = z.shown;
  // A fresh record drops old handles and marks and leaves fitted false, so the next update with a
  // drawing fits the image.
  z = Zoom{};
  z.shown = shown;
  // Has to precede readPosition, which takes its default and smallest sizes from z.minimum.
  chooseMetrics(z);
  readPosition(z);
  char caption[64] = "";
  LoadStringA(kernel().instance, kStringCaption, caption, sizeof caption);
  z.window = CreateWindowExA(0, "TVornZoomWindow", caption, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, z.x,
                             z.y, z.width, z.height, frameWindow, nullptr, kernel().instance, nullptr);
  if (!z.window) return false;
  sysKrnlSetToolSysMenu(z.window, kZoomCommand);
  ribbonCheckZoomButton(z.shown);
  return true;
}

void showZoomWindowWithFrame(int show) {
  Zoom& z = zoom();
  if (!IsWindow(z.window)) return;
  if (show && z.shown) {
    SetWindowPos(z.window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  } else if (!show) {
    // Leaves z.shown as it is, so the window comes back when the frame is shown again.
    ShowWindow(z.window, SW_HIDE);
  }
}

void enableZoomButtons(int enable) {
  Zoom& z = zoom();
  const int state = enable ? 1 : 0;
  if (!IsWindow(z.window) || state == z.enabled) return;
  z.enabled = state;
  for (HWND b : z.buttons) {
    EnableWindow(b, state);
    UpdateWindow(b);
  }
  EnableWindow(z.image, state);
  InvalidateRect(z.image, nullptr, TRUE);
  UpdateWindow(z.image);
}

void updateZoomWindow() {
  Zoom& z = zoom();
  if (!IsWindow(z.window)) return;
  const DrawingId id = activeDrawing();
  enableZoomButtons(id != 0);
  if (!id) {
    // The drawing is gone: the rebuild drops the bitmap and sets bitmapDrawing to 0, so later
    // calls have nothing to do.
    if (z.bitmapDrawing) rebuild();
    return;
  }
  if (!z.fitted) {
    fit();
  } else if (id != z.bitmapDrawing) {
    rebuild();
  } else {
    // The same drawing keeps its bitmap; only the marks are cleared.
    eraseCrosshair();
  }
}

}  // namespace krnl

using namespace krnl;

bool sysKrnlZoomWindowMouseMove(POINT screen) {
  Zoom& z = zoom();
  if (!IsWindow(z.image) || !IsWindowVisible(z.image)) return false;
  eraseCrosshair();
  // During a drag onImageMove draws the marks, so no crosshair is added.
  if (z.drag || !activeWindow()) return false;
  POINT p = screen;
  ScreenToClient(z.image, &p);
  // The second test fails when another window covers the image at this point, where the lines
  // would otherwise be drawn for a mouse that is not on it.
  if (!inImage(p) || WindowFromPoint(screen) != z.image) return false;
  z.cross = p;
  toggleCross(p);
  z.crossDrawn = true;
  drawFrame();
  return true;
}

RK_API int sysKrnlIsZoomWindowVisible(void) { return zoom().shown; }

RK_API int sysKrnlShowZoomWindow(int flag) {
  Zoom& z = zoom();
  const int previous = z.shown;
  // Recorded even without a window; the return value is the state before the call.
  z.shown = flag ? 1 : 0;
  if (IsWindow(z.window)) {
    if (z.shown) {
      SetWindowPos(z.window, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else {
      ShowWindow(z.window, SW_HIDE);
    }
  }
  ribbonCheckZoomButton(z.shown);
  return previous;
}
