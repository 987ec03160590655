// The frame window: its class Rakfel32Frame, its creation with the MDI
// client and the bars, and its window procedure, one handler per message;
// the command share (ids, closing, remote control, drops, the auto-save
// tick) is frame_commands.cpp. Everything else goes to the default MDI
// frame processing.
#include "frame_window.h"

#include <cstdio>

#include "RkSrvc32.h"
#include "RkSys32.h"
#include "bar_font.h"
#include "bars/bars.h"
#include "commands/command_links.h"
#include "frame_commands.h"
#include "help.h"
#include "kernel_resources.h"
#include "kernel_state.h"
#include "mdi_windows.h"
#include "system_objects.h"
#include "window_links.h"

namespace krnl {

namespace {

// Keeps one process-wide FrameState in step with a top-level MDI window. Creation fills the state
// from the profile, the activation and position messages keep it current, and destruction writes
// the placement back for the next run. The class has to be registered before
// sysKrnlCreateFrameWindow runs; that call enters onCreate through WM_CREATE, so the frame handle
// is already stored when the MDI client and the bars are made. Layout follows last, and the window
// stays hidden until it is shown elsewhere.
constexpr int kPositionTextSize = 64;
constexpr int kIconBarDragMode = 2;
constexpr UINT kEditMenuString = 114;  // the popup that ends in the object submenu
const char* const kWindowSection = "Window";

// Icon-bar button metrics by the size of the dialog base unit.
constexpr int kLargeUnit = 16;
constexpr int kLargeButton[4] = {33, 31, 5, 4};
constexpr int kSmallButton[4] = {31, 29, 4, 3};

// The RECT returned here is not a rectangle of edges: right and bottom carry a size. A window
// spanning (100, 50) to (900, 650) gives {100, 50, 800, 600}, the same form as FrameState::normal.
RECT placementOf(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};  // x, y, width, height
}

// Runs inside CreateWindowExA, so the handle is stored before the creating call has it.
LRESULT onCreate(HWND window) {
  FrameState& f = frame();
  f.frame = window;
  f.redraw = 1;
  f.appActive = true;
  f.lock = 0;
  f.frameActive = false;
  f.iconic = f.maximized = f.fullScreen = false;
  RECT now = placementOf(window);
  char text[kPositionTextSize] = "";
  sysKrnlGetProfileString(kWindowSection, "Position", "", text, sizeof text);
  RECT p{sysKrnlGetStringIntValue(text, 1, now.left), sysKrnlGetStringIntValue(text, 2, now.top),
         sysKrnlGetStringIntValue(text, 3, now.right), sysKrnlGetStringIntValue(text, 4, now.bottom)};
  // Stored before the move, because MoveWindow sends WM_WINDOWPOSCHANGED back into onPosChanged at
  // once when the placement changes. The layout asked for there ends early, as there is no MDI
  // client yet.
  f.normal = p;
  MoveWindow(window, p.left, p.top, p.right, p.bottom, FALSE);
  // Only read here; the timer starts at the first showing, and an interval of 0 means that it is
  // not started at all.
  f.autoSaveInterval = sysKrnlGetProfileInt("System Generation", "AutoSave", kDefaultAutoSaveMinutes);
  f.shownOnce = false;
  f.autoSaveEnabled = true;
  f.refreshEnableState = f.refreshZoom = false;
  return 0;
}

// f.normal is not touched while the frame is maximised, minimised or full screen, so a frame
// closed maximised still saves the size it would be restored to. The four numbers go out in the
// order onCreate reads them, for example "100 50 800 600".
void writePlacement(const FrameState& f) {
  sysKrnlWriteProfileInt(kWindowSection, "Maximize", f.maximized ? 1 : 0);
  sysKrnlWriteProfileInt(kWindowSection, "FullScreen", f.fullScreen ? 1 : 0);
  char text[kPositionTextSize];
  // Four ints of at most 11 characters, three blanks and the terminator need 48 bytes, so the text
  // fits.
  std::snprintf(text, sizeof text, "%d %d %d %d", static_cast<int>(f.normal.left), static_cast<int>(f.normal.top),
                static_cast<int>(f.normal.right), static_cast<int>(f.normal.bottom));
  sysKrnlWriteProfileString(kWindowSection, "Position", text);
}

LRESULT onDestroy() {
  FrameState& f = frame();
  closeKernelHelp();
  // Undoes only what the first showing set up; shownOnce turns true only after that showing has
  // succeeded.
  if (f.shownOnce) {
    if (f.autoSaveInterval) stopAutoSaveTimer();
    sysKrnlFreeDefMenus();
    sysCmdUnregisterKernelCommands();
  }
  writePlacement(f);
  PostQuitMessage(0);
  // WM_DESTROY reaches the frame before its child windows are destroyed, so from here on
  // mdiClient() already answers null to them.
  f.frame = nullptr;
  f.mdiClient = nullptr;
  return 0;
}

// The tool windows follow the activation of the whole application. A minimised frame leaves their
// show state alone.
LRESULT onActivateApp(HWND window, WPARAM active) {
  FrameState& f = frame();
  f.appActive = f.frameActive = active != 0;
  if (!IsIconic(window)) {
    int show = active ? 1 : 0;
    sysKrnlShowIconBarWithFrame(show);
    sysKrnlShowAllToolBoxes(show);
    showZoomWindowWithFrame(show);
    sysKrnlCloseToolHelp();
  }
  if (active) {
    sysCmdSetFocusCommandLine();
    sysKrnlSetActiveApp();
    f.skipNextMouseMove = f.fullScreen;
  } else {
    sysCurDrawCursor(0);
  }
  return 0;
}

// The missing NOSIZE and NOMOVE flags alone do not prove a change, so the new values are compared
// with the present rectangle. A move from x 100 to x 120 at the same size closes the popups but
// does not erase the cursor.
LRESULT onPosChanging(HWND window, WINDOWPOS* wp) {
  if (wp) {
    RECT r;
    GetWindowRect(window, &r);
    bool sized = !(wp->flags & SWP_NOSIZE) && (wp->cx != r.right - r.left || wp->cy != r.bottom - r.top);
    bool moved = !(wp->flags & SWP_NOMOVE) && (wp->x != r.left || wp->y != r.top);
    if (sized && IsWindowVisible(window) && !IsIconic(window)) sysCurDrawCursor(0);
    if (moved) {
      sysCmdCloseSubCommandMenus();
      closeRibbonPopups();
    }
  }
  return DefFrameProcA(window, mdiClient(), WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(wp));
}

LRESULT onPosChanged(HWND window, const WINDOWPOS* wp) {
  FrameState& f = frame();
  if (!wp) return 0;
  // In full screen both flags keep their earlier values, which sysKrnlToggleFullScreen needs to
  // choose the show state to return to.
  if (!f.fullScreen) {
    f.iconic = IsIconic(window);
    f.maximized = IsZoomed(window);
  }
  // Leaves before the placement is recorded, so the position of a minimised window never becomes
  // the normal one.
  if (f.iconic) return 0;
  if (!f.fullScreen && !f.maximized) {
    if (!(wp->flags & SWP_NOMOVE)) {
      f.normal.left = wp->x;
      f.normal.top = wp->y;
    }
    if (!(wp->flags & SWP_NOSIZE)) {
      f.normal.right = wp->cx;
      f.normal.bottom = wp->cy;
    }
  }
  // A pure move keeps the client area as it was. A changed frame style, such as the caption taken
  // away for full screen, alters it even at the same size, so SWP_FRAMECHANGED forces a layout. As
  // the default procedure is not called, no WM_SIZE follows that could do this instead.
  bool keepsLayout = (wp->flags & SWP_NOSIZE) && !(wp->flags & SWP_FRAMECHANGED);
  if (!keepsLayout) sysKrnlLayoutFrame(true);
  return 0;
}

// Returning 0 to a deactivation stops the title bar from being redrawn as inactive while the icon
// bar is being dragged.
LRESULT onNcActivate(HWND window, WPARAM active, LPARAM lParam) {
  if (!active && kernel().dragMode == kIconBarDragMode && iconBarMode() != 0) return 0;
  return DefFrameProcA(window, mdiClient(), WM_NCACTIVATE, active, lParam);
}

LRESULT onInitMenuPopup(HWND window, HMENU popup, LPARAM lParam) {
  sysCurDrawCursor(0);
  // The high word is nonzero for the system menu, where only Close needs its state set.
  if (!HIWORD(lParam)) {
    if (popup == findTitledPopup(GetMenu(window), kEditMenuString)) sysKrnlUpdateObjectMenu(popup);
    sysKrnlUpdateMenuState(popup);
  } else {
    EnableMenuItem(GetSystemMenu(window, FALSE), SC_CLOSE, MF_BYCOMMAND | (frameCloseAllowed() ? MF_ENABLED : MF_GRAYED));
  }
  return 0;
}

LRESULT onMenuSelect(HWND window, WPARAM wParam, LPARAM lParam) {
  if (IsIconic(window)) return 0;
  HMENU menu = reinterpret_cast<HMENU>(lParam);
  UINT flags = HIWORD(wParam);
  UINT item = LOWORD(wParam);
  HMENU submenu = nullptr;
  // 0xFFFF marks a closed menu and also contains the MF_POPUP bit, so it must be ruled out first.
  // For a popup the low word is a position, not a command id, hence the lookup of the submenu.
  if (flags != 0xFFFF && (flags & MF_POPUP)) {
    submenu = GetSubMenu(menu, static_cast<int>(item));
    item = 0;
  }
  statusMenuHelp(0, menu, item, submenu, flags == 0xFFFF ? static_cast<UINT>(-1) : flags);
  return 0;
}

// Windows sends this message to the owner of a dialog; it is handed on to the dialog itself, whose
// handle is in lParam.
LRESULT onEnterIdle(WPARAM kind, LPARAM window) {
  if (kind == MSGF_DIALOGBOX && frame().appActive && window) {
    SendMessageA(reinterpret_cast<HWND>(window), WM_ENTERIDLE, kind, window);
  }
  return 0;
}

LRESULT onSettingChange(LPARAM section) {
  systemSettingsChanged();
  sysOutWinIniChange(reinterpret_cast<const char*>(section));
  return 0;
}

LRESULT FrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Tested ahead of the switch; both ends belong to the range, so WM_USER + 10 is taken and
  // WM_USER + 11 goes to the default processing.
  if (message >= kFirstPrivateMessage && message <= kLastPrivateMessage) {
    return framePrivateMessage(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_CREATE: return onCreate(window);
    case WM_DESTROY: return onDestroy();
    case WM_ACTIVATE: frame().frameActive = LOWORD(wParam) != WA_INACTIVE; return 0;
    case WM_SETFOCUS: sysCmdSetFocusCommandLine(); return 0;
    case WM_CLOSE: return frameClose(window);
    case WM_QUERYENDSESSION: return frameQueryEndSession(window);
    case WM_ENDSESSION: return frameEndSession(window, wParam);
    case WM_SYSCOLORCHANGE: systemColoursChanged(); return 0;
    case WM_SETTINGCHANGE: return onSettingChange(lParam);
    case WM_ACTIVATEAPP: return onActivateApp(window, wParam);
    case WM_WINDOWPOSCHANGING: return onPosChanging(window, reinterpret_cast<WINDOWPOS*>(lParam));
    case WM_WINDOWPOSCHANGED: return onPosChanged(window, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_NCACTIVATE: return onNcActivate(window, wParam, lParam);
    case WM_COMMAND: return frameCommand(window, wParam, lParam);
    case WM_TIMER: return frameTimer(window, wParam);
    case WM_INITMENUPOPUP: return onInitMenuPopup(window, reinterpret_cast<HMENU>(wParam), lParam);
    case WM_MENUSELECT: return onMenuSelect(window, wParam, lParam);
    case WM_ENTERIDLE: return onEnterIdle(wParam, lParam);
    case WM_DROPFILES: return frameDropFiles(window, reinterpret_cast<HDROP>(wParam));
    default: return DefFrameProcA(window, mdiClient(), message, wParam, lParam);
  }
}

}  // namespace

// Made at the first call and never deleted, so the reference stays valid even while static objects
// are being destroyed at exit.
FrameState& frame() {
  static FrameState* f = new FrameState;
  return *f;
}

// A stored handle whose window is gone counts as no client, so callers need only test for null.
HWND mdiClient() {
  HWND client = frame().mdiClient;
  return IsWindow(client) ? client : nullptr;
}

bool registerFrameClass() {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_BYTEALIGNWINDOW;
  wc.lpfnWndProc = FrameWndProc;
  wc.hInstance = kernel().instance;
  wc.hIcon = LoadIconA(kernel().instance, MAKEINTRESOURCEA(kIconFrame));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "Rakfel32Frame";
  return RegisterClassA(&wc) != 0;
}

}  // namespace krnl

using namespace krnl;

namespace {

// Stops at the first failure, so later bars are not attempted.
bool createChildren(HWND window) {
  if (!sysWndCreateMDIClient()) return false;
  if (!sysCmdCreateCommandBar(window)) return false;
  if (!createRibbonBar(window)) return false;
  return createStatusBar(window) != nullptr;
}

void setIconBarMetrics() {
  int barType = sysKrnlGetProfileInt("IconBar", "BarType", 0);
  // A base unit of 16 or more takes the large set, 15 or less the small one.
  const int* m = systemObjects().baseUnitY >= kLargeUnit ? kLargeButton : kSmallButton;
  setIconBarButtonMetrics(barType, m[0], m[1], m[2], m[3]);
}

}  // namespace

// A failed start-up leaves no frame to make: the system library must have
// reached its last step.
RK_API HWND sysKrnlCreateFrameWindow(uint32_t) {
  // Keeps C++ exceptions from leaving the exported function; the caller sees null instead.
  try {
    FrameState& f = frame();
    if (!kernel().systemReady) return nullptr;
    // A repeated call returns the living frame and creates nothing.
    if (IsWindow(f.frame)) return f.frame;
    LoadStringA(kernel().instance, kStringFrameCaption, f.caption, sizeof f.caption);
    HWND window = CreateWindowExA(WS_EX_ACCEPTFILES, "Rakfel32Frame", f.caption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                  CW_USEDEFAULT, 0, CW_USEDEFAULT, 0, nullptr, nullptr, kernel().instance, nullptr);
    if (!window) return nullptr;
    if (!createChildren(window)) return nullptr;
    setIconBarMetrics();
    // Must wait until all children exist; no repaint is asked for, as the frame is not visible
    // yet.
    sysKrnlLayoutFrame(false);
    return window;
  } catch (...) {
    return nullptr;
  }
}

RK_API HWND sysKrnlGetTopWindow(void) { return IsWindow(frame().frame) ? frame().frame : nullptr; }
