// Showing the frame: the first showing loads the interactive user interface
// (command libraries, macro commands, menus, the zoom window, the icon bar,
// the auto-save timer) once; every showing shows the tool windows with the frame and lays
// it out. Also the frame's show state, full screen, the activation of the
// top dialog and the idle refresh of the bars.
#include "RkDB32/system_colours.h"
#include "RkSys32.h"
#include "bars/bars.h"
#include "commands/command_links.h"
#include "commands/command_stack.h"
#include "frame_window.h"
#include "mdi_windows.h"
#include "system_objects.h"
#include "window_links.h"

namespace krnl {

namespace {

constexpr UINT kWindowMenuString = 113;
constexpr int kStateNormal = 0;
constexpr int kStateMinimised = 1;
constexpr int kStateMaximised = 2;

// The steps of the first showing; false when it failed (steps 3 and 4
// destroy the frame then).
bool firstShowing(HWND window) {
  FrameState& f = frame();
  sysKrnlLoadCommandLibraries();
  setRibbonCommandTexts();
  if (!sysKrnlRegisterMacroCommands() || !sysKrnlLoadDefMenus()) {
    // A frame never shown unregisters nothing at its destruction: the
    // kernel's own and the macro commands (with their scripts) go here.
    sysCmdUnregisterKernelCommands();
    DestroyWindow(window);
    return false;
  }
  if (!createZoomWindow(window) || !createIconBarAtFirstShow()) return false;
  if (f.autoSaveInterval != 0) startAutoSaveTimer();
  f.maximizeOnShow = sysKrnlGetProfileInt("Window", "Maximize", 0) != 0;
  f.fullScreenOnShow = sysKrnlGetProfileInt("Window", "FullScreen", 0) != 0;
  sysGdiRebuildSysColors(systemObjects().backgroundColour);
  return true;
}

void showToolWindows(int show) {
  sysKrnlShowIconBarWithFrame(show);
  sysKrnlShowAllToolBoxes(show);
  showZoomWindowWithFrame(show);
}

HWND activeDrawingChild() {
  HWND client = mdiClient();
  return client ? reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) : nullptr;
}

int showCommandOfState(const FrameState& f) {
  if (f.iconic) return SW_SHOWMINIMIZED;
  return f.maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
}

void setCaptionStyle(HWND window, bool caption) {
  LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
  SetWindowLongPtrA(window, GWL_STYLE, caption ? (style | WS_CAPTION) : (style & ~static_cast<LONG_PTR>(WS_CAPTION)));
}

}  // namespace

}  // namespace krnl

using namespace krnl;

RK_API int sysKrnlShowTopWindow(int show) {
  FrameState& f = frame();
  HWND window = f.frame;
  if (!IsWindow(window)) return 0;
  bool first = show != 0 && !f.shownOnce;
  if (first && !firstShowing(window)) return 0;
  if (!IsWindow(window)) return 0;
  ShowWindow(window, show != 0 && f.maximizeOnShow ? SW_SHOWMAXIMIZED : show);
  if (show != 0) {
    // The MDI client is made hidden; without showing it no drawing window
    // could ever be seen or painted.
    if (HWND client = mdiClient()) ShowWindow(client, SW_SHOWNA);
    showToolWindows(1);
    sysKrnlLayoutFrame(true);
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    UpdateWindow(window);
    sysCmdSetFocusCommandLine();
  }
  if (first) {
    f.shownOnce = true;
    if (f.fullScreenOnShow) sysKrnlToggleFullScreen();
    sysKrnlRunAutoExecMacro();
    f.refreshEnableState = true;
  }
  return show != 0 ? 1 : 0;
}

RK_API int sysKrnlGetTopWindowState(void) {
  HWND window = frame().frame;
  if (!IsWindow(window)) return -1;
  if (IsIconic(window)) return kStateMinimised;
  return IsZoomed(window) ? kStateMaximised : kStateNormal;
}

RK_API int sysKrnlSetTopWindowState(int state) {
  int previous = sysKrnlGetTopWindowState();
  if (previous < 0 || state < 0) return -1;
  if (state == previous) return previous;
  switch (state) {
    case kStateNormal: ShowWindow(frame().frame, SW_SHOWNORMAL); break;
    case kStateMinimised: ShowWindow(frame().frame, SW_MINIMIZE); break;
    case kStateMaximised: ShowWindow(frame().frame, SW_SHOWMAXIMIZED); break;
    default: break;
  }
  return previous;
}

RK_API int sysKrnlToggleFullScreen(void) {
  FrameState& f = frame();
  HWND window = f.frame;
  if (!IsWindow(window)) return f.fullScreen ? 1 : 0;
  ShowWindow(window, SW_HIDE);
  HWND child = activeDrawingChild();
  bool childMaximised = child && IsZoomed(child);
  if (childMaximised) SendMessageA(mdiClient(), WM_MDIRESTORE, reinterpret_cast<WPARAM>(child), 0);
  int show;
  if (!f.fullScreen) {
    f.rememberedMenu = GetMenu(window);
    SetMenu(window, nullptr);
    setCaptionStyle(window, false);
    show = SW_SHOWMAXIMIZED;
  } else {
    HMENU menu = f.rememberedMenu;
    SendMessageA(mdiClient(), WM_MDISETMENU, reinterpret_cast<WPARAM>(menu),
                 reinterpret_cast<LPARAM>(sysKrnlFindMenuPopup(menu, kWindowMenuString)));
    sysWndRefreshMenu();
    sysWndResetWindowTitles();
    setCaptionStyle(window, true);
    show = showCommandOfState(f);
  }
  if (childMaximised) SendMessageA(mdiClient(), WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child), 0);
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  f.fullScreen = !f.fullScreen;
  ShowWindow(window, show);
  sysCmdSetFocusCommandLine();
  return f.fullScreen ? 1 : 0;
}

RK_API void sysKrnlSetActiveApp(void) {
  if (HWND owner = sysDlgGetParentWindow()) SetActiveWindow(owner);
}

RK_API void sysKrnlUpdateIcon(void) {
  FrameState& f = frame();
  if (!f.refreshEnableState && !f.refreshZoom) return;
  MSG waiting;
  if (!PeekMessageA(&waiting, nullptr, 0, 0, PM_NOREMOVE)) return;
  f.refreshing = true;
  if (f.refreshEnableState) {
    updateRibbonState();
    updateStatusBarState();
    sysKrnlUpdateToolBoxState();
    sysKrnlUpdateIconBarState();
    f.refreshEnableState = false;
  }
  if (f.refreshZoom) {
    updateZoomWindow();
    f.refreshZoom = false;
  }
  f.refreshing = false;
  sysCmdStartIdleCommand();
}
