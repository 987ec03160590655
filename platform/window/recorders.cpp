// Services with nothing to show headless, recorded for tests: WinHelp
// calls, input-method messages (with each window's open state) and the
// error mode.
#include <cstring>

#include "window_internal.h"

namespace rk::win {

// Keeps what was asked of these services in one shared Recorders object, which is created on first
// use and not freed, and answers callers with simple stored state.
Recorders& recorders() {
  static Recorders* r = new Recorders;
  return *r;
}

void resetRecorders() {
  // Assigning a fresh object also closes each window's input method and sets the error mode back
  // to its initial value.
  recorders() = Recorders();
  sys().currentCursor = nullptr;
  sys().cursorCount = 0;
}

}  // namespace rk::win

using namespace rk::win;

namespace {

bool textData(UINT command) { return command == HELP_KEY || command == HELP_PARTIALKEY || command == HELP_COMMAND; }

}  // namespace

RK_PLAT_API BOOL WinHelpA(HWND window, const char* helpFile, UINT command, ULONG_PTR data) {
  rk::wintest::HelpCall call{window, helpFile ? helpFile : "", command, {}, data};
  // For these commands data is the address of a text, copied now; for others it stays a plain
  // number.
  if (textData(command) && data) call.key = reinterpret_cast<const char*>(data);
  recorders().help.push_back(call);
  return TRUE;
}

RK_PLAT_API LRESULT SendIMEMessageExA(HWND window, LPARAM block) {
  HGLOBAL memory = reinterpret_cast<HGLOBAL>(block);
  const IMESTRUCT* ime = static_cast<const IMESTRUCT*>(GlobalLock(memory));
  if (!ime) return 0;
  IMESTRUCT copy;
  std::memcpy(&copy, ime, sizeof copy);
  GlobalUnlock(memory);
  recorders().ime.push_back({window, copy.fnc, copy.wParam});
  // A window seen for the first time gets an entry here that starts as closed, even for a function
  // other than the two handled below.
  bool& open = recorders().imeOpen[window];
  switch (copy.fnc) {
    case IME_SETOPEN: {
      bool previous = open;
      open = copy.wParam != 0;
      return previous ? 1 : 0;
    }
    case IME_GETOPEN: return open ? 1 : 0;
    default: return 0;
  }
}

RK_PLAT_API UINT SetErrorMode(UINT mode) {
  UINT previous = recorders().errorMode;
  recorders().errorMode = mode;
  return previous;
}
