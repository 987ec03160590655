// The kernel's view of input: the mouse cursor shape it sets, the input
// method of a window, and the cancel key long loops poll.
#include <cstring>

#include "RkSys32.h"

namespace {

constexpr int kLastShape = 3;

struct InputState {
  int shape = 0;  // 0 arrow, 1 I-beam, 2 hour-glass, 3 arrow
  int cancelCount = 0;
};

InputState& input() {
  static InputState s;
  return s;
}

const char* cursorOf(int shape) {
  switch (shape) {
    case 1: return IDC_IBEAM;
    case 2: return IDC_WAIT;
    default: return IDC_ARROW;
  }
}

}  // namespace

RK_API int sysKrnlChangeCursor(int shape) {
  InputState& s = input();
  int previous = s.shape;
  if (shape < 0 || shape > kLastShape || shape == s.shape) return previous;
  SetCursor(LoadCursorA(nullptr, cursorOf(shape)));
  s.shape = shape;
  return previous;
}

// The block is an IMESTRUCT of this platform's pointer width.
RK_API LRESULT sysKrnlSetIMEOpen(HWND window, int open) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, sizeof(IMESTRUCT));
  if (!block) return 0;
  IMESTRUCT* ime = static_cast<IMESTRUCT*>(GlobalLock(block));
  if (!ime) {
    GlobalFree(block);
    return 0;
  }
  ime->fnc = IME_SETOPEN;
  ime->wParam = static_cast<WPARAM>(open);
  GlobalUnlock(block);
  LRESULT result = SendIMEMessageExA(window, reinterpret_cast<LPARAM>(block));
  GlobalFree(block);
  return result;
}

RK_API void sysKrnlResetCancelKey(void) {
  input().cancelCount = 0;
  GetAsyncKeyState(VK_ESCAPE);  // forgets a press not yet asked for
}

RK_API int sysKrnlIsCancelKeyDown(void) {
  if (!(GetAsyncKeyState(VK_ESCAPE) & 1)) return 0;
  ++input().cancelCount;
  return 1;
}
