// The kernel's input hooks on the frame's thread. The mouse hook makes the
// right-button gestures (a click steps back or repeats the last command, a
// drag in one of four directions opens that drag menu, a press held past
// the double-click time reaches its window after all), moves the drawn
// cursor over drawing windows and clears the drag zone on left presses.
// The message-filter hook turns F1 in a menu or a dialog into help.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "RkDB32.h"
#include "RkSys32.h"
#include "RkSys32/hooks.h"
#include "bars/bars.h"
#include "commands/command_links.h"
#include "dialogs/dialog_stack.h"
#include "kernel_state.h"
#include "system_objects.h"
#include "windows/draw_windows.h"
#include "windows/frame_window.h"
#include "windows/window_links.h"

namespace krnl {

namespace {

constexpr int kDefaultDragHorzLength = 80;
constexpr int kDefaultDragVertLength = 60;
constexpr const char* kKernelModuleName = "rksys32.dll";
constexpr UINT_PTR kGestureTimerId = 1020;
constexpr int kGestureDragMode = 1;
constexpr double kDegreesPerRadian = 57.29577951308232;

struct HookState {
  HHOOK mouse = nullptr;
  HHOOK filter = nullptr;
  int dragHorzLength = kDefaultDragHorzLength;
  int dragVertLength = kDefaultDragVertLength;
  // The right-button press of the gesture (kept after it for the click test).
  HWND pressWindow = nullptr;
  POINT pressPoint{};  // screen
  WPARAM pressKeys = 0;
  DWORD pressTime = 0;
  bool timerRunning = false;
  bool inDragMenu = false;  // every message passes while the drag menu is shown
};

HookState& hooks() {
  static HookState h;
  return h;
}

HHOOK install(int kind, HOOKPROC proc) {
  return SetWindowsHookExA(kind, proc, GetModuleHandleA(kKernelModuleName), GetCurrentThreadId());
}

bool down(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The key-state word of a replayed press.
WPARAM sysKrnlMouseKeyState() {
  WPARAM keys = 0;
  if (down(VK_LBUTTON)) keys |= MK_LBUTTON;
  if (down(VK_MBUTTON)) keys |= MK_MBUTTON;
  if (down(VK_CONTROL)) keys |= MK_CONTROL;
  if (down(VK_SHIFT)) keys |= MK_SHIFT;
  return keys;
}

// The frame, the MDI client and the windows inside the MDI client.
bool inFrameArea(HWND window) {
  const FrameState& f = frame();
  if (!window || !f.frame) return false;
  return window == f.frame || window == f.mdiClient || (f.mdiClient && IsChild(f.mdiClient, window));
}

bool gestureRunning() { return kernel().dragMode == kGestureDragMode; }

void stopGestureTimer() {
  HookState& h = hooks();
  if (h.timerRunning && frame().frame) KillTimer(frame().frame, kGestureTimerId);
  h.timerRunning = false;
}

void endGesture() {
  stopGestureTimer();
  kernel().dragMode = 0;
  ReleaseCapture();
}

// The recorded press reaches its window as an ordinary press, at the point
// in that window's own client coordinates as every press carries it.
void replayPress() {
  HookState& h = hooks();
  if (!IsWindow(h.pressWindow)) return;
  POINT client = h.pressPoint;
  ScreenToClient(h.pressWindow, &client);
  SendMessageA(h.pressWindow, WM_RBUTTONDOWN, h.pressKeys, MAKELPARAM(client.x, client.y));
}

bool nearPress(POINT p) {
  const HookState& h = hooks();
  const SystemObjects& s = systemObjects();
  return std::abs(p.x - h.pressPoint.x) <= s.doubleClickWidth && std::abs(p.y - h.pressPoint.y) <= s.doubleClickHeight;
}

bool reachesDragLength(POINT p) {
  const HookState& h = hooks();
  const double x = static_cast<double>(p.x - h.pressPoint.x) / h.dragHorzLength;
  const double y = static_cast<double>(p.y - h.pressPoint.y) / h.dragVertLength;
  return x * x + y * y >= 1.0;
}

void rightClick(HWND window, POINT p) {
  if (nearPress(p) && inFrameArea(window)) sysCmdBackOrRepeat(1);
}

// The drag direction of an offset in screen pixels (y downwards): 0 up,
// 1 down, 2 left, 3 right, by the angle rounded to whole degrees.
int dragDirection(int dx, int dy) {
  int angle = static_cast<int>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * kDegreesPerRadian + 0.5);
  if (angle < 0) angle += 360;
  if (angle < 46) return 3;
  if (angle < 136) return 1;
  if (angle < 226) return 2;
  if (angle < 316) return 0;
  return 3;
}

void showDragMenu(POINT p) {
  HookState& h = hooks();
  h.inDragMenu = true;
  sysKrnlTrackCommandPopup(dragDirection(p.x - h.pressPoint.x, p.y - h.pressPoint.y), p.x, p.y);
  h.inDragMenu = false;
}

// While a gesture runs; true when the message was the gesture's release.
bool gestureMessage(WPARAM message, POINT p) {
  if (!nearPress(p)) stopGestureTimer();
  if (message == WM_RBUTTONUP) {
    endGesture();
    replayPress();
    rightClick(hooks().pressWindow, p);
    return true;
  }
  if (reachesDragLength(p)) {
    endGesture();
    showDragMenu(p);
  }
  return false;
}

// Timer 1020: a press held still past the double-click time reaches its
// window as an ordinary press.
void sysKrnlDragTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  HookState& h = hooks();
  if (!gestureRunning()) {
    stopGestureTimer();
    return;
  }
  if (GetTickCount() - h.pressTime < systemObjects().doubleClickTime) return;
  endGesture();
  replayPress();
}

void startGesture(HWND window, POINT p) {
  HookState& h = hooks();
  kernel().dragMode = kGestureDragMode;
  h.pressWindow = window;
  h.pressPoint = p;
  h.pressKeys = sysKrnlMouseKeyState();
  h.pressTime = GetTickCount();
  SetCapture(frame().frame);
  h.timerRunning = SetTimer(frame().frame, kGestureTimerId, systemObjects().doubleClickTime, sysKrnlDragTimerProc) != 0;
}

void clearPointer() {
  sysCurDrawCursor(0);
  sysKrnlStatusPointer(nullptr, nullptr);
}

// A move over a client area: the drawn cursor follows it in a drawing
// window that may give input, with the orthogonal constraint under Control.
void clientMove(HWND window, POINT p) {
  FrameState& f = frame();
  if (f.skipNextMouseMove) {
    f.skipNextMouseMove = false;
    return;
  }
  clearPointer();
  if (sysKrnlZoomWindowMouseMove(p)) return;
  DrawWindowRecord* record = recordOfWindow(window);
  if (!record || !sysCmdIsInputWindow(record) || dialogStackDepth() > 0) return;
  POINT client = p;
  ScreenToClient(window, &client);
  Vector point{};
  if (!tvsWndConvDevToLog(record, client, &point)) return;
  Vector last{};
  if (down(VK_CONTROL) && sysDbGetLastPoint(sysWndGetDrawingId(record), &last)) sysCmdOrthogonalPoint(&point, last);
  sysCurMoveCursor(record, &point);
  sysKrnlStatusPointer(record, &point);
}

// The hook's steps for one retrieved mouse message; true swallows it.
bool mouseMessage(WPARAM message, const MOUSEHOOKSTRUCT& info) {
  if (message == WM_LBUTTONDOWN || message == WM_NCLBUTTONDOWN) tvsCmdResetDragZone();
  sysKrnlToolHelpMouseHook(static_cast<UINT>(message), info.pt);
  if (gestureRunning() && gestureMessage(message, info.pt)) return false;
  if (!sysKrnlIsIdle(nullptr)) return false;
  switch (message) {
    case WM_RBUTTONDOWN:
      if (!inFrameArea(info.hwnd)) return false;
      startGesture(info.hwnd, info.pt);
      return true;
    case WM_NCMOUSEMOVE: clearPointer(); return false;
    case WM_MOUSEMOVE: clientMove(info.hwnd, info.pt); return false;
    case WM_RBUTTONUP: rightClick(info.hwnd, info.pt); return false;
    default: return false;
  }
}

bool plainF1(const MSG& m) {
  return m.message == WM_KEYDOWN && m.wParam == VK_F1 && (m.lParam & 0xFFFF) <= 1 && !down(VK_MENU) &&
         !down(VK_CONTROL) && !down(VK_SHIFT);
}

}  // namespace

}  // namespace krnl

using namespace krnl;

RK_API LRESULT MouseHookProc(int code, WPARAM message, LPARAM hookData) {
  HookState& h = hooks();
  const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(hookData);
  // A message only looked at (HC_NOREMOVE) is seen again when it is taken.
  if (code != HC_ACTION || !info || h.inDragMenu) return CallNextHookEx(h.mouse, code, message, hookData);
  if (mouseMessage(message, *info)) return 1;
  return CallNextHookEx(h.mouse, code, message, hookData);
}

RK_API LRESULT MsgFilterHookProc(int code, WPARAM filterKind, LPARAM message) {
  HookState& h = hooks();
  const auto* m = reinterpret_cast<const MSG*>(message);
  if (code >= 0 && (code == MSGF_DIALOGBOX || code == MSGF_MENU) && m && plainF1(*m)) {
    tvsHelpCallCommand(code == MSGF_MENU ? statusPointedCommand() : nullptr);
    return 1;
  }
  return CallNextHookEx(h.filter, code, filterKind, message);
}

RK_API int sysKrnlInstallHookProc(void) {
  HookState& h = hooks();
  // A length below one pixel would divide by zero: one pixel is the least.
  h.dragHorzLength = std::max(1, sysKrnlGetProfileInt("General", "DragHorzLength", kDefaultDragHorzLength));
  h.dragVertLength = std::max(1, sysKrnlGetProfileInt("General", "DragVertLength", kDefaultDragVertLength));
  if (!h.mouse) h.mouse = install(WH_MOUSE, MouseHookProc);
  if (!h.filter) h.filter = install(WH_MSGFILTER, MsgFilterHookProc);
  return h.mouse && h.filter ? 1 : 0;
}

RK_API int sysKrnlUninstallHookProc(void) {
  HookState& h = hooks();
  if (gestureRunning()) endGesture();
  if (h.filter) UnhookWindowsHookEx(h.filter);
  h.filter = nullptr;
  if (!h.mouse) return 0;
  BOOL removed = UnhookWindowsHookEx(h.mouse);
  h.mouse = nullptr;
  return removed ? 1 : 0;
}
