// The frame's MDI client: made with the frame, hidden, id 1000, covering
// the frame's client area, its window menu the popup "Dummy" of a
// placeholder menu bar set on the frame until the real menus are loaded;
// subclassed to forget its handle, pass the focus on and rebuild the file
// history in a new menu.
#include "mdi_windows.h"

#include "bars/bars.h"
#include "kernel_state.h"
#include "window_links.h"
#include "windows/frame_window.h"

namespace krnl {

namespace {

constexpr int kMdiClientId = 1000;
constexpr UINT kFirstChildId = 0xE800;

WNDPROC& clientProc() {
  static WNDPROC proc = nullptr;
  return proc;
}

LRESULT MDIClientSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC own = clientProc();
  switch (message) {
    case WM_DESTROY: {
      LRESULT r = CallWindowProcA(own, window, message, wParam, lParam);
      if (frame().mdiClient == window) frame().mdiClient = nullptr;
      return r;
    }
    case WM_SETFOCUS: sysCmdSetFocusCommandLine(); return 0;
    case WM_MDISETMENU: {
      LRESULT r = CallWindowProcA(own, window, message, wParam, lParam);
      sysKrnlUpdateHistoryMenu();
      return r;
    }
    default: return CallWindowProcA(own, window, message, wParam, lParam);
  }
}

}  // namespace

}  // namespace krnl

using namespace krnl;

RK_API HWND sysWndCreateMDIClient() {
  HWND frameWindow = frame().frame;
  if (!frameWindow) return nullptr;
  HMENU bar = CreateMenu();
  HMENU dummy = CreatePopupMenu();
  if (!bar || !dummy || !AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(dummy), "Dummy")) {
    if (dummy) DestroyMenu(dummy);
    if (bar) DestroyMenu(bar);
    return nullptr;
  }
  SetMenu(frameWindow, bar);
  RECT area;
  GetClientRect(frameWindow, &area);
  CLIENTCREATESTRUCT ccs{dummy, kFirstChildId};
  HWND client = CreateWindowExA(0, "MDIClient", nullptr,
                                WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0,
                                area.right, area.bottom, frameWindow,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(kMdiClientId)), kernel().instance, &ccs);
  if (client) {
    clientProc() = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(client, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(MDIClientSubclassProc)));
  }
  frame().mdiClient = client;
  readDragTrackSettings();
  return client;
}

RK_API void sysWndRefreshMenu() {
  if (HWND client = mdiClient()) SendMessageA(client, WM_MDIREFRESHMENU, 0, 0);
}
