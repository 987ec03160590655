// The kernel's input hooks on the frame's thread: the mouse hook and the
// message-filter hook with the drag lengths read at installation. The
// mouse hook tells the tool help of every mouse message and lets the zoom
// window's crosshair follow the mouse; the gestures and the help key are
// not handled yet: both hooks pass every message on to the next hook.
#include "RkSys32.h"
#include "RkSys32/hooks.h"
#include "bars/bars.h"

namespace krnl {

namespace {

constexpr int kDefaultDragHorzLength = 80;
constexpr int kDefaultDragVertLength = 60;
constexpr const char* kKernelModuleName = "rksys32.dll";

struct HookState {
  HHOOK mouse = nullptr;
  HHOOK filter = nullptr;
  int dragHorzLength = kDefaultDragHorzLength;
  int dragVertLength = kDefaultDragVertLength;
};

HookState& hooks() {
  static HookState h;
  return h;
}

HHOOK install(int kind, HOOKPROC proc) {
  return SetWindowsHookExA(kind, proc, GetModuleHandleA(kKernelModuleName), GetCurrentThreadId());
}

}  // namespace

}  // namespace krnl

using namespace krnl;

RK_API LRESULT MouseHookProc(int code, WPARAM message, LPARAM hookData) {
  if (code == HC_ACTION && hookData) {
    const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(hookData);
    sysKrnlToolHelpMouseHook(static_cast<UINT>(message), info->pt);
    if (message == WM_MOUSEMOVE && sysKrnlIsIdle(nullptr)) sysKrnlZoomWindowMouseMove(info->pt);
  }
  return CallNextHookEx(hooks().mouse, code, message, hookData);
}

RK_API LRESULT MsgFilterHookProc(int code, WPARAM filterKind, LPARAM message) {
  return CallNextHookEx(hooks().filter, code, filterKind, message);
}

RK_API int sysKrnlInstallHookProc(void) {
  HookState& h = hooks();
  h.dragHorzLength = sysKrnlGetProfileInt("General", "DragHorzLength", kDefaultDragHorzLength);
  h.dragVertLength = sysKrnlGetProfileInt("General", "DragVertLength", kDefaultDragVertLength);
  if (!h.mouse) h.mouse = install(WH_MOUSE, MouseHookProc);
  if (!h.filter) h.filter = install(WH_MSGFILTER, MsgFilterHookProc);
  return h.mouse && h.filter ? 1 : 0;
}

RK_API int sysKrnlUninstallHookProc(void) {
  HookState& h = hooks();
  if (h.filter) UnhookWindowsHookEx(h.filter);
  h.filter = nullptr;
  if (!h.mouse) return 0;
  BOOL removed = UnhookWindowsHookEx(h.mouse);
  h.mouse = nullptr;
  return removed ? 1 : 0;
}
