// Saving the drawing windows' pixels under a popup (the icon menu, the tool
// help) so that its disappearance needs no repaint: at most two levels, a
// strict stack whose token is the level; each level holds one bitmap per
// window that the popup covered.
#include "draw_windows.h"
#include "frame_window.h"

namespace krnl {

namespace {

constexpr int kMaxSaveLevel = 2;

RECT screenRectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

RECT viewScreenRect(const DrawWindowRecord& w) { return {w.viewLeft, w.viewTop, w.viewRight, w.viewBottom}; }

void deleteSlot(DrawWindowBackground& slot) {
  if (slot.bitmap) DeleteObject(slot.bitmap);
  slot = DrawWindowBackground{};
}

// Copies the part of the window under `cover` (screen coordinates) into a
// new bitmap of the slot; false when a device context or the copy failed.
bool saveUnder(DrawWindowRecord& w, const RECT& cover, DrawWindowBackground& slot) {
  RECT view = viewScreenRect(w), part;
  if (!IntersectRect(&part, &view, &cover)) return true;
  int x = part.left - w.viewLeft, y = part.top - w.viewTop;
  int cx = part.right - part.left, cy = part.bottom - part.top;
  HDC windowDc = GetDC(w.window);
  if (!windowDc) return false;
  HDC memory = CreateCompatibleDC(windowDc);
  HBITMAP bitmap = memory ? CreateCompatibleBitmap(windowDc, cx, cy) : nullptr;
  bool copied = false;
  if (bitmap) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    copied = BitBlt(memory, 0, 0, cx, cy, windowDc, x, y, SRCCOPY) != 0;
    SelectObject(memory, old);
  }
  if (memory) DeleteDC(memory);
  ReleaseDC(w.window, windowDc);
  if (!copied) {
    if (bitmap) DeleteObject(bitmap);
    return false;
  }
  slot = {x, y, cx, cy, bitmap};
  return true;
}

// Whether a saved rectangle touches the update rectangle: one of its edges
// lies inside the update's span on its own axis.
bool touchesUpdate(const DrawWindowBackground& s, const RECT& update) {
  auto within = [](int v, LONG from, LONG to) { return v >= from && v < to; };
  return within(s.x, update.left, update.right) || within(s.x + s.cx - 1, update.left, update.right) ||
         within(s.y, update.top, update.bottom) || within(s.y + s.cy - 1, update.top, update.bottom);
}

bool putBack(DrawWindowRecord& w, const DrawWindowBackground& s) {
  HDC windowDc = GetDC(w.window);
  if (!windowDc) return false;
  HDC memory = CreateCompatibleDC(windowDc);
  bool copied = false;
  if (memory) {
    HGDIOBJ old = SelectObject(memory, s.bitmap);
    copied = BitBlt(windowDc, s.x, s.y, s.cx, s.cy, memory, 0, 0, SRCCOPY) != 0;
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  ReleaseDC(w.window, windowDc);
  if (copied) {
    RECT saved{s.x, s.y, s.x + s.cx, s.y + s.cy};
    ValidateRect(w.window, &saved);
  }
  return copied;
}

void discardLevel(int level) {
  for (DrawWindowRecord* w = firstDrawWindow(); w; w = w->next) deleteSlot(w->background[level]);
}

}  // namespace

}  // namespace krnl

using namespace krnl;

RK_API int sysWndSaveBackground(HWND popup) {
  DrawWindowList& list = drawWindows();
  HWND client = mdiClient();
  if (list.saveLevel >= kMaxSaveLevel || !IsWindow(popup) || !client) return 0;
  RECT cover = screenRectOf(popup), clientRect = screenRectOf(client), both;
  if (!IntersectRect(&both, &cover, &clientRect)) return 0;
  int level = list.saveLevel;
  bool saved = false, failed = false;
  for (DrawWindowRecord* w = firstDrawWindow(); w && !failed; w = w->next) {
    if (!IsWindow(w->window) || IsIconic(w->window)) continue;
    deleteSlot(w->background[level]);
    failed = !saveUnder(*w, cover, w->background[level]);
    saved = saved || w->background[level].bitmap != nullptr;
  }
  if (!saved) return 0;
  list.saveLevel = level + 1;
  if (failed) {
    sysWndDiscardBackground(list.saveLevel);
    return 0;
  }
  return list.saveLevel;
}

RK_API int sysWndRestoreBackground(int token) {
  DrawWindowList& list = drawWindows();
  if (list.saveLevel == 0 || token != list.saveLevel) return 0;
  int level = --list.saveLevel;
  bool failed = false;
  for (DrawWindowRecord* w = firstDrawWindow(); w; w = w->next) {
    DrawWindowBackground slot = w->background[level];
    if (!slot.bitmap) continue;
    w->background[level] = DrawWindowBackground{};
    RECT update;
    if (!failed && IsWindow(w->window) && GetUpdateRect(w->window, &update, FALSE) && touchesUpdate(slot, update)) {
      failed = !putBack(*w, slot);
    }
    DeleteObject(slot.bitmap);
  }
  return 1;
}

RK_API int sysWndDiscardBackground(int token) {
  DrawWindowList& list = drawWindows();
  if (list.saveLevel == 0 || token != list.saveLevel) return 0;
  discardLevel(--list.saveLevel);
  return 1;
}
