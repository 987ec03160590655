// The hidden child windows that stand for the bars until their own code is
// built: registered with the class styles their bars use, made as hidden
// children of the frame one bar-line high, moved by the frame's layout,
// shown or hidden by their flag.
#include "bar_window.h"

#include "RkSys32.h"
#include "kernel_state.h"
#include "windows/frame_window.h"

namespace krnl {

bool registerBarClass(const char* className, UINT style, HBRUSH background, int windowExtra) {
  WNDCLASSA wc{};
  wc.style = style;
  wc.lpfnWndProc = DefWindowProcA;
  wc.cbWndExtra = windowExtra;
  wc.hInstance = kernel().instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = background;
  wc.lpszClassName = className;
  return RegisterClassA(&wc) != 0;
}

HWND createBar(SimpleBar& bar, HWND frame) {
  RECT client{};
  GetClientRect(frame, &client);
  bar.window = CreateWindowExA(0, bar.className, nullptr, WS_CHILD | WS_CLIPSIBLINGS, 0, 0, client.right,
                               sysKrnlGetBarHeight(1, 0), frame, reinterpret_cast<HMENU>(static_cast<intptr_t>(bar.id)),
                               kernel().instance, nullptr);
  bar.shown = false;
  return bar.window;
}

int moveBar(SimpleBar& bar, const RECT& area, bool atBottom, bool repaint) {
  if (!IsWindow(bar.window)) return 0;
  RECT r;
  GetWindowRect(bar.window, &r);
  int height = r.bottom - r.top;
  int top = atBottom ? area.bottom - height : area.top;
  MoveWindow(bar.window, area.left, top, area.right - area.left, height, repaint ? TRUE : FALSE);
  return height;
}

int showBarWindow(HWND window, bool* shown, int flag) {
  int previous = *shown ? 1 : 0;
  *shown = flag != 0;
  if (IsWindow(window)) {
    ShowWindow(window, *shown ? SW_SHOWNA : SW_HIDE);
    sysKrnlLayoutFrame(true);
  }
  return previous;
}

int showBar(SimpleBar& bar, int flag) { return showBarWindow(bar.window, &bar.shown, flag); }

}  // namespace krnl
