// The abort dialog and the message pump of long jobs: while the dialog is
// open the pump takes the thread's waiting messages (the dialog's keys
// first) and reports the user's cancel; without it the pump answers at
// once. A cancel asked for by a signal counts as the user's. The dialog
// disables its parent while it is open.
#include <cstring>

#include "RkConsole.h"
#include "RkSys32.h"
#include "bar_font.h"
#include "kernel_resources.h"
#include "kernel_state.h"
#include "system_objects.h"
#include "windows/frame_window.h"

namespace krnl {

namespace {

struct AbortState {
  HWND dialog = nullptr;
  bool cancelled = false;
  HWND parent = nullptr;
};

AbortState& abortState() {
  static AbortState s;
  return s;
}

void setCaption(HWND dialog) {
  const char* caption = frame().caption;
  char loaded[kCaptionSize] = "";
  if (!*caption) {
    LoadStringA(kernel().instance, kStringFrameCaption, loaded, sizeof loaded);
    caption = loaded;
  }
  SetWindowTextA(dialog, caption);
}

// Widens the text and the dialog by what the text needs beyond the text's
// present width (measured in the bar font), never narrows them.
void fitText(HWND dialog, const char* text) {
  HWND label = GetDlgItem(dialog, kAbortTextId);
  if (!label) return;
  SetWindowTextA(label, text);
  int textWidth = LOWORD(sysKrnlGetBarTextExtent(label, text, static_cast<int>(std::strlen(text))));
  RECT labelRect, dialogRect;
  GetWindowRect(label, &labelRect);
  GetWindowRect(dialog, &dialogRect);
  int growth = textWidth + systemObjects().baseUnitX - (labelRect.right - labelRect.left);
  if (growth <= 0) return;
  SetWindowPos(label, nullptr, 0, 0, labelRect.right - labelRect.left + growth, labelRect.bottom - labelRect.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(dialog, nullptr, 0, 0, dialogRect.right - dialogRect.left + growth,
               dialogRect.bottom - dialogRect.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR onInitDialog(HWND dialog, const char* text) {
  AbortState& s = abortState();
  s.cancelled = false;
  s.dialog = dialog;
  sysDlgPushWindowHandle(dialog);
  setCaption(dialog);
  if (text && *text) fitText(dialog, text);
  EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  sysDlgMoveToCenter(dialog, FALSE);
  ShowWindow(dialog, SW_SHOW);
  if (s.parent) EnableWindow(s.parent, FALSE);
  return TRUE;
}

INT_PTR AbortDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  AbortState& s = abortState();
  switch (message) {
    case WM_INITDIALOG: return onInitDialog(dialog, reinterpret_cast<const char*>(lParam));
    case WM_COMMAND:
      if (LOWORD(wParam) == kAbortButtonId) s.cancelled = true;
      return TRUE;
    case WM_DESTROY:
      if (s.dialog == dialog) {
        s.dialog = nullptr;
        sysDlgPopWindowHandle();
      }
      return TRUE;
    default: return FALSE;
  }
}

// Takes every waiting message until the user cancels; a quit message is
// put back for the program's own loop.
void pumpMessages() {
  AbortState& s = abortState();
  MSG m;
  while (s.dialog && !s.cancelled && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    if (!IsDialogMessageA(s.dialog, &m)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
  }
}

}  // namespace

}  // namespace krnl

using namespace krnl;

// A second dialog while one is open is refused: the job that owns the
// first keeps its cancel state.
RK_API HWND sysAbortCreateDialogBox(const char* text) {
  AbortState& s = abortState();
  if (kernel().dragMode != 0 || kernel().menuOpen || s.dialog) return nullptr;
  s.parent = sysDlgGetParentWindow();
  HWND dialog = CreateDialogParamA(kernel().instance, MAKEINTRESOURCEA(kDialogAbort), s.parent, AbortDlgProc,
                                   reinterpret_cast<LPARAM>(text));
  if (!dialog && s.parent && !s.dialog) EnableWindow(s.parent, TRUE);
  return dialog;
}

// Without a dialog the poll costs one load unless a status line is on show
// or a signal asked for the cancel.
RK_API int sysAbortDispatchMessage(void) {
  AbortState& s = abortState();
  if (!s.dialog) return rkPollPending ? rkPoll() : 1;
  if (rkPollPending && !rkPoll()) s.cancelled = true;
  if (!s.cancelled) pumpMessages();
  return s.cancelled ? 0 : 1;
}

RK_API int sysAbortIsUserAbort(void) {
  AbortState& s = abortState();
  if (rkCancelRequested()) return 1;
  return s.dialog && s.cancelled ? 1 : 0;
}

RK_API int sysAbortDestroyDialogBox(void) {
  AbortState& s = abortState();
  if (!s.dialog) return 0;
  if (s.parent) EnableWindow(s.parent, TRUE);
  s.cancelled = true;
  return DestroyWindow(s.dialog) ? 1 : 0;
}
