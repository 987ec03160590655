// The kernel's push button of tool boxes and bars (class TVornToolButton):
// a face with an icon pair or a text, pressed while the left button is
// held over it, notifying its parent of the press (code 2), the release
// (code 3) and the click (code 1); a command button runs its command.
#include "RkSys32/draw_helpers.h"
#include "RkSys32/sub_commands.h"
#include <cstring>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "bars.h"
#include "kernel_state.h"

namespace krnl {

namespace {

// Keeps a button's look and press state in a record hung on its window from WM_CREATE to
// WM_NCDESTROY. A press claims the kernel-wide drag mode and the mouse capture, moves switch the
// pressed look as the pointer crosses the edge, and the release gives both back before it reports
// a click and starts the command. Painting works the look out afresh from the press, the check and
// the running command, so a state change merely invalidates the window.
constexpr int kTextSize = 41;
// Marks a held button in kernel().dragMode; the sizing of a box uses another value, so neither
// reacts to the other's drag.
constexpr int kDragToolButton = 3;
constexpr uint32_t kExecute = 3;

// The bitmap and font handles are borrowed: they are stored and handed out here but not deleted.
struct ToolButton {
  uint32_t style;
  ToolIconPair pair;
  HFONT font;
  char text[kTextSize];
  int pressed;
  int checked;
};

ToolButton* record(HWND window) { return reinterpret_cast<ToolButton*>(GetWindowLongPtrA(window, 0)); }

// The low 16 bits of a window style belong to the class; the WS_ flags lie above them.
uint32_t styleOf(HWND window) { return static_cast<uint32_t>(GetWindowLongPtrA(window, GWL_STYLE)) & 0xFFFF; }

int buttonId(HWND window) { return GetDlgCtrlID(window); }

// Sent, not posted, so the parent has finished with the notice before the button goes on.
void notify(HWND window, int code) {
  if (HWND parent = GetParent(window))
    SendMessageA(parent, WM_COMMAND, MAKEWPARAM(buttonId(window), code), reinterpret_cast<LPARAM>(window));
}

bool inside(HWND window, LPARAM lParam) {
  RECT r;
  GetClientRect(window, &r);
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return PtInRect(&r, p) != 0;
}

void showHelp(HWND window, bool on) {
  if (on)
    statusMenuHelp(6, nullptr, static_cast<UINT>(buttonId(window)), nullptr, 0);
  else
    statusMenuHelp(6, nullptr, 0, nullptr, static_cast<UINT>(-1));
}

void press(HWND window, ToolButton& b, bool pressed) {
  // Acts on a change alone, so dragging across the edge gives one notice per crossing, however
  // many moves arrive.
  if ((b.pressed != 0) == pressed) return;
  b.pressed = pressed ? 1 : 0;
  InvalidateRect(window, nullptr, FALSE);
  if (b.style & kToolNotify) notify(window, pressed ? kToolPressed : kToolReleased);
  if (b.style & kToolCommand) showHelp(window, pressed);
}

// Each reason flips the look instead of setting it. A checked button at rest looks pressed, and
// holding it down makes it look raised.
bool drawnPressed(HWND window, const ToolButton& b) {
  bool pressed = b.pressed != 0;
  if ((b.style & kToolCommand) && (kernel().settings.dentedIcon & 4)) {
    CommandRecord* running = sysCmdGetRunningCommand(0);
    if (running && sysCmdGetCommandId(running) == static_cast<uint32_t>(buttonId(window))) pressed = !pressed;
  }
  // Kinds 2 and 3 show their check mark state; BM_GETCHECK answers for other kinds too, but their
  // look ignores it.
  uint32_t kind = b.style & 0xF;
  if ((kind == 2 || kind == 3) && b.checked) pressed = !pressed;
  return pressed;
}

void paint(HWND window, const ToolButton& b) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT r;
  GetClientRect(window, &r);
  const bool pressed = drawnPressed(window, b);
  const bool disabled = !IsWindowEnabled(window);
  sysKrnlDrawButtonFace(dc, r.left, r.top, r.right - 1, r.bottom - 1, 1, pressed ? 1 : 0,
                        (b.style & kToolHighlight) ? 1 : 0);
  // Icon and text move one pixel right and down with the pressed face.
  const int shift = pressed ? 1 : 0;
  if (b.style & kToolBitmap) {
    BITMAP bm;
    if (b.pair.image && GetObjectA(b.pair.image, sizeof bm, &bm)) {
      HBITMAP pair[2] = {b.pair.image, b.pair.mask};
      // Centred in the client area: a 24-pixel icon in a 31-pixel button starts at 3, or at 4 when
      // pressed.
      int x = (r.right - bm.bmWidth) / 2 + shift, y = (r.bottom - bm.bmHeight) / 2 + shift;
      sysKrnlDrawIconImage(dc, x, y, pair, disabled ? kIconDisabled : 0);
    }
  } else {
    int bx = GetSystemMetrics(SM_CXBORDER) + 1, by = GetSystemMetrics(SM_CYBORDER) + 1;
    RECT t{r.left + bx + shift, r.top + by + shift, r.right - bx + shift, r.bottom - by + shift};
    HGDIOBJ old = b.font ? SelectObject(dc, b.font) : nullptr;
    int mode = SetBkMode(dc, TRANSPARENT);
    COLORREF colour = SetTextColor(dc, disabled ? RGB(128, 128, 128) : RGB(0, 0, 0));
    DrawTextA(dc, b.text, -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, colour);
    SetBkMode(dc, mode);
    if (old) SelectObject(dc, old);
  }
  EndPaint(window, &ps);
}

bool onCreate(HWND window, const CREATESTRUCTA* cs) {
  auto* b = static_cast<ToolButton*>(sysKrnlGlobalAllocPtr(0, sizeof(ToolButton)));
  if (!b) return false;
  b->style = static_cast<uint32_t>(cs->style) & 0xFFFF;
  // The pair is copied, because makeButtons passes the address of a local variable.
  if (const auto* pair = static_cast<const ToolIconPair*>(cs->lpCreateParams)) b->pair = *pair;
  rkSjisCopy(b->text, kTextSize, cs->lpszName ? cs->lpszName : "");
  SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(b));
  return true;
}

LRESULT onButtonDown(HWND window, ToolButton& b) {
  if (b.style & kToolCommand) {
    // An unavailable command is refused with a beep before the drag mode or the capture is taken,
    // so there is nothing to undo.
    if (!sysKrnlCanStartCommand(static_cast<uint32_t>(buttonId(window)), kExecute, 0)) {
      MessageBeep(0);
      return 0;
    }
  }
  if (kernel().dragMode != 0) return 0;
  kernel().dragMode = kDragToolButton;
  // Keeps moves and the release coming while the pointer is off the button.
  SetCapture(window);
  SetFocus(window);
  press(window, b, true);
  return 0;
}

LRESULT onButtonUp(HWND window, ToolButton& b, LPARAM lParam) {
  // Takes the release only if this button began the press and still holds the capture.
  if (kernel().dragMode != kDragToolButton || GetCapture() != window) return 0;
  kernel().dragMode = 0;
  ReleaseCapture();
  // Read again from the window, so style changes made after creation count from here on.
  b.style = styleOf(window);
  // Set directly, not through press(), which does nothing if the pointer has already left. The
  // parent then hears of the release once on leaving and again here.
  b.pressed = 0;
  InvalidateRect(window, nullptr, FALSE);
  if (b.style & kToolNotify) notify(window, kToolReleased);
  if (b.style & kToolCommand) showHelp(window, false);
  // Letting go outside the button cancels the click.
  if (!inside(window, lParam)) return 0;
  // Kind 3 flips its own check before the click is reported, so the parent can read the new state;
  // kind 2 leaves that to BM_SETCHECK.
  if ((b.style & 3) == 3) b.checked = !b.checked;
  const int id = buttonId(window);
  notify(window, kToolClicked);
  if (b.style & kToolCommand) {
    // The press moved the focus to the button; it goes back to the command line before the command
    // starts.
    sysCmdSetFocusCommandLine();
    if (CommandRecord* c = sysCmdFindCommandById(static_cast<uint32_t>(id))) sysKrnlDispatchCommand(c, kExecute, nullptr, 0, 0);
  }
  return 0;
}

LRESULT answer(HWND window, ToolButton& b, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kToolGetPair:
      if (!lParam) return 0;
      *reinterpret_cast<ToolIconPair*>(lParam) = b.pair;
      return 1;
    case kToolSetPair:
      if (lParam) b.pair = *reinterpret_cast<const ToolIconPair*>(lParam);
      if (wParam) InvalidateRect(window, nullptr, FALSE);
      return 1;
    case kToolHelpHit: {
      RECT r;
      GetWindowRect(window, &r);
      // The point is in screen coordinates here, unlike in the mouse messages.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      return PtInRect(&r, p) ? 1 : 0;
    }
    case kToolHelpText: {
      char* out = reinterpret_cast<char*>(lParam);
      int size = static_cast<int>(wParam);
      if (!out || size < 1) return 0;
      if (b.style & kToolCommand) {
        return sysKrnlGetCommandMenuText(static_cast<uint32_t>(buttonId(window)), out, size);
      }
      rkSjisCopy(out, static_cast<size_t>(size), b.text);
      return static_cast<LRESULT>(std::strlen(out));
    }
    case kToolHelpCommand: return (b.style & kToolCommand) ? buttonId(window) : 0;
    default: return 0;
  }
}

}  // namespace

LRESULT ToolButtonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return onCreate(window, reinterpret_cast<const CREATESTRUCTA*>(lParam)) ? 0 : -1;
  ToolButton* b = record(window);
  if (!b) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_NCDESTROY:
      SetWindowLongPtrA(window, 0, 0);
      sysKrnlGlobalFreePtr(b);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_PAINT: paint(window, *b); return 0;
    // paint covers the button with its face, so skipping the erase avoids flicker.
    case WM_ERASEBKGND: return 1;
    case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return onButtonDown(window, *b);
    case WM_MOUSEMOVE:
      if (kernel().dragMode == kDragToolButton && GetCapture() == window) {
        // While held, the button follows the pointer: up when it leaves, down when it comes back.
        press(window, *b, inside(window, lParam));
      } else if (b->style & kToolShowsHelp) {
        sysKrnlTrackToolHelp(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      }
      return 0;
    case WM_LBUTTONUP: return onButtonUp(window, *b, lParam);
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      // Only WM_CANCELMODE ends the press, and without a click; a mere change of capture is
      // swallowed.
      if (kernel().dragMode == kDragToolButton && message == WM_CANCELMODE) {
        kernel().dragMode = 0;
        ReleaseCapture();
        press(window, *b, false);
      }
      return 0;
    case WM_SETTEXT:
      rkSjisCopy(b->text, kTextSize, lParam ? reinterpret_cast<const char*>(lParam) : "");
      // Windows gets the shortened copy, so the window text matches what is drawn.
      DefWindowProcA(window, message, wParam, reinterpret_cast<LPARAM>(b->text));
      InvalidateRect(window, nullptr, FALSE);
      return 1;
    case WM_SETFONT:
      b->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(b->font);
    case BM_GETCHECK: return b->checked;
    case BM_SETCHECK:
      b->checked = wParam ? 1 : 0;
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case kToolGetPair:
    case kToolSetPair:
    case kToolHelpHit:
    case kToolHelpText:
    case kToolHelpCommand: return answer(window, *b, message, wParam, lParam);
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace krnl
