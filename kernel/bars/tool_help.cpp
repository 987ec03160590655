// The tool help: the kernel's yellow tip over the tool windows. A window
// that has something with a tip under the mouse answers the tool-help
// questions (on it, its text, its command); the tip shows after the first
// delay, moves at once to a neighbour within the second, and closes when
// the mouse stays away for the second delay or a button is pressed.
#include <algorithm>
#include <cstring>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "RkSys32/draw_helpers.h"
#include "bar_metrics.h"
#include "bars.h"
#include "kernel_state.h"
#include "windows/draw_windows.h"
#include "system_objects.h"
#include "windows/frame_window.h"

namespace krnl {

namespace {

// Keeps one tip window and one ToolHelp record for whichever tool window the mouse is over. Mouse
// moves reach sysKrnlTrackToolHelp, which arms the timer or, while a tip window exists, shows the
// new text at once; the mouse hook hides or closes the tip when the mouse leaves or a button goes
// down. tipTimerProc serves both delays and tells them apart by whether the tip window exists.
// Text and command are asked of the owner by messages, so the owner has to be stored before the
// timer fires or the tip is created.
constexpr UINT_PTR kTipTimer = 1040;
constexpr int kTipTextSize = 41;
constexpr int kCursorGap = 16;
constexpr COLORREF kTipFace = RGB(255, 255, 0);

struct ToolHelp {
  HWND tip = nullptr;
  HWND owner = nullptr;
  // KillTimer needs the window the timer was set on, which can differ from the owner: the second
  // delay may run on the top window.
  HWND timerWindow = nullptr;
  char text[kTipTextSize] = "";
  int firstDelay = 600;
  int secondDelay = 800;
  int marginX = 2;
  int marginY = 2;
  int background = 0;  // the drawing windows' background saved under the tip
};

ToolHelp& help() {
  static ToolHelp h;
  return h;
}

// The casts keep the low 16 bits, so a negative screen coordinate survives: -5 travels as 0xFFFB
// and GET_X_LPARAM reads it back as -5.
LPARAM packed(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

bool ownerHits(HWND owner, POINT screen) {
  return IsWindow(owner) && SendMessageA(owner, kToolHelpHit, 0, packed(screen)) != 0;
}

void tipTimerProc(HWND, UINT, UINT_PTR, DWORD);

void stopTimer() {
  ToolHelp& h = help();
  if (h.timerWindow) KillTimer(h.timerWindow, kTipTimer);
  h.timerWindow = nullptr;
}

// The count restarts at each call, so the first delay runs from the last tracked move: at 600 the
// mouse has to rest for 600 ms. For a dead window the old timer is stopped and none is started.
void startTimer(HWND window, int delay) {
  ToolHelp& h = help();
  stopTimer();
  if (!IsWindow(window)) return;
  if (SetTimer(window, kTipTimer, static_cast<UINT>(delay), tipTimerProc)) h.timerWindow = window;
}

// The extra 4 pixels hold the frame line and the 3 pixel shadow of paintTip. With margins of 2, a
// horizontal unit of 5 and a text of 60 by 14 the tip is 60 + 5 + 4 + 4 = 73 wide and 14 + 4 + 4 =
// 22 high.
SIZE tipSize(const char* text) {
  const ToolHelp& h = help();
  const uint32_t extent = sysKrnlGetBarTextExtent(sysKrnlGetTopWindow(), text, static_cast<int>(std::strlen(text)));
  const BarUnits units = barFontUnits(sysKrnlGetTopWindow());
  return {static_cast<LONG>(LOWORD(extent) + units.horizontal + 2 * h.marginX + 4),
          static_cast<LONG>(HIWORD(extent) + 2 * h.marginY + 4)};
}

POINT tipPlace(SIZE size) {
  POINT cursor{};
  GetCursorPos(&cursor);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  POINT at;
  at.x = std::clamp(static_cast<int>(cursor.x), 0, std::max(0, screenWidth - static_cast<int>(size.cx)));
  at.y = std::max(0, static_cast<int>(cursor.y) + kCursorGap);
  // A tip that would reach the screen's bottom goes above the cursor instead: on a screen 1080
  // high with the cursor at 1050 and a height of 22, 1066 + 22 is too low, so the top becomes 1050
  // - 16 - 22 = 1012.
  if (at.y + size.cy >= screenHeight) at.y = cursor.y - kCursorGap - size.cy;
  return at;
}

void showTip(HWND owner) {
  ToolHelp& h = help();
  char text[kTipTextSize] = "";
  if (!IsWindow(owner)) return;
  SendMessageA(owner, kToolHelpText, sizeof text, reinterpret_cast<LPARAM>(text));
  text[kTipTextSize - 1] = 0;
  // The same text for the same owner is left alone, so moves within one button neither flicker the
  // tip nor drag it along.
  if (IsWindow(h.tip) && owner == h.owner && std::strcmp(text, h.text) == 0 && IsWindowVisible(h.tip)) return;
  // Stored before the window is created, because WM_CREATE asks h.owner for its command.
  h.owner = owner;
  rkSjisCopy(h.text, sizeof h.text, text);
  if (!text[0]) {
    if (IsWindow(h.tip)) ShowWindow(h.tip, SW_HIDE);
    return;
  }
  const SIZE size = tipSize(text);
  const POINT at = tipPlace(size);
  if (IsWindow(h.tip)) {
    // Hiding first puts back the background saved at the old place; the show after the move then
    // saves the one at the new place.
    ShowWindow(h.tip, SW_HIDE);
    SetWindowTextA(h.tip, text);
    SetWindowPos(h.tip, nullptr, at.x, at.y, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(h.tip, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(h.tip, nullptr, TRUE);
    UpdateWindow(h.tip);
    return;
  }
  // Created without WS_VISIBLE, so that the SWP_SHOWWINDOW below reaches WM_WINDOWPOSCHANGED and
  // the background is saved there.
  h.tip = CreateWindowExA(0, "TVornToolHelp", text, WS_POPUP, at.x, at.y, size.cx, size.cy, sysKrnlGetTopWindow(),
                          nullptr, kernel().instance, nullptr);
  if (h.tip) SetWindowPos(h.tip, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void tipTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  ToolHelp& h = help();
  POINT cursor{};
  GetCursorPos(&cursor);
  // Without a tip window the first delay has run out, and the tip shows if the mouse is still on
  // the owner and no drag is on. With one, hidden by the mouse hook, the second delay has run out
  // and the tip closes.
  if (kernel().dragMode == 0 && ownerHits(h.owner, cursor) && !IsWindow(h.tip)) {
    // SetTimer repeats until it is killed, so the timer is stopped here to fire once.
    stopTimer();
    showTip(h.owner);
  } else {
    sysKrnlCloseToolHelp();
  }
}

void paintTip(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT r;
  GetClientRect(window, &r);
  const ToolHelp& h = help();
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  HBRUSH face = CreateSolidBrush(kTipFace);
  HGDIOBJ oldBrush = SelectObject(dc, face);
  // Rectangle leaves out its right and bottom edge, so the frame ends just where the 3 pixel
  // shadow strips begin.
  Rectangle(dc, 0, 0, r.right - 3, r.bottom - 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(face);
  HBRUSH shadow = systemObjects().darkGreyBrush;
  RECT right{r.right - 3, 4, r.right, r.bottom}, bottom{4, r.bottom - 3, r.right, r.bottom};
  FillRect(dc, &right, shadow);
  FillRect(dc, &bottom, shadow);
  RECT text{h.marginX, h.marginY - 1, r.right - 4 - h.marginX, r.bottom - 3 - h.marginY};
  sysKrnlDrawTextBox(dc, &text, h.text, RGB(0, 0, 0), kTipFace, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, 1);
  EndPaint(window, &ps);
}

// h.background is nonzero only while a saved background is held. Showing saves once, hiding
// restores, and a move with a size change drops it, since the pixels belong to the old place.
void backgroundOnPositionChange(HWND window, const WINDOWPOS* wp) {
  ToolHelp& h = help();
  if (wp->flags & SWP_SHOWWINDOW) {
    if (!h.background) h.background = sysWndSaveBackground(window);
  } else if (wp->flags & SWP_HIDEWINDOW) {
    if (h.background) sysWndRestoreBackground(h.background);
    h.background = 0;
  } else if (!(wp->flags & SWP_NOMOVE) && !(wp->flags & SWP_NOSIZE) && h.background) {
    sysWndDiscardBackground(h.background);
    h.background = 0;
  }
}

LRESULT ToolHelpProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ToolHelp& h = help();
  switch (message) {
    case WM_CREATE: {
      const LRESULT id = IsWindow(h.owner) ? SendMessageA(h.owner, kToolHelpCommand, 0, 0) : 0;
      statusSetPointedCommand(static_cast<uint32_t>(id));
      return 0;
    }
    case WM_DESTROY:
      statusSetPointedCommand(0);
      if (h.background) sysWndDiscardBackground(h.background);
      h.background = 0;
      return 0;
    case WM_WINDOWPOSCHANGED:
      if (lParam) backgroundOnPositionChange(window, reinterpret_cast<const WINDOWPOS*>(lParam));
      return 0;
    case WM_PAINT: paintTip(window); return 0;
    // The class has no background brush and paintTip fills the face, so erasing is skipped.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool isPress(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK: return true;
    default: return false;
  }
}

}  // namespace

bool registerToolHelpClass() {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ToolHelpProc;
  wc.hInstance = kernel().instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "TVornToolHelp";
  return RegisterClassA(&wc) != 0;
}

}  // namespace krnl

using namespace krnl;

RK_API void sysKrnlInitToolHelp() {
  ToolHelp& h = help();
  char delays[64] = "";
  sysKrnlGetProfileString("System Generation", "ToolHelp", "600 800", delays, sizeof delays);
  // Negative delays become 0, and a first delay of 0 turns the tool help off in
  // sysKrnlTrackToolHelp.
  h.firstDelay = std::max(0, sysKrnlGetStringIntValue(delays, 1, 600));
  h.secondDelay = std::max(0, sysKrnlGetStringIntValue(delays, 2, 800));
  const BarUnits units = barFontUnits(nullptr);
  h.marginX = (units.horizontal + 1) / 2;
  // Rounds up to whole sixths with at least 2 pixels: 16 units give 21 / 6 = 3, 8 units give 13 /
  // 6 = 2.
  h.marginY = std::max(2, (units.vertical + 5) / 6);
}

RK_API void sysKrnlTrackToolHelp(HWND window, int x, int y) {
  ToolHelp& h = help();
  if (h.firstDelay == 0 || !frame().appActive || (GetKeyState(VK_LBUTTON) & 0x8000)) return;
  POINT p{x, y};
  ClientToScreen(window, &p);
  if (!ownerHits(window, p)) return;
  if (IsWindow(h.tip)) {
    showTip(window);
  } else {
    startTimer(window, h.firstDelay);
  }
  // Set only after showTip, which compares against the former owner: set earlier, a neighbour with
  // the same text would leave the tip at the old place.
  h.owner = window;
}

RK_API void sysKrnlCloseToolHelp() {
  ToolHelp& h = help();
  stopTimer();
  // WM_DESTROY clears the status bar's command, so a caller that still needs it has to read it
  // before closing.
  if (IsWindow(h.tip)) DestroyWindow(h.tip);
  h.tip = nullptr;
  h.owner = nullptr;
  h.text[0] = 0;
}

RK_API void sysKrnlToolHelpMouseHook(UINT message, POINT screen) {
  ToolHelp& h = help();
  if (!h.owner) return;
  if (isPress(message)) {
    sysKrnlCloseToolHelp();
    return;
  }
  if (ownerHits(h.owner, screen)) return;
  if (!IsWindow(h.tip)) {
    stopTimer();
  } else if (IsWindowVisible(h.tip)) {
    // The tip is hidden, not destroyed: while its window exists, the next tracked button shows its
    // text without the first delay.
    ShowWindow(h.tip, SW_HIDE);
    startTimer(IsWindow(h.owner) ? h.owner : sysKrnlGetTopWindow(), h.secondDelay);
  }
}
