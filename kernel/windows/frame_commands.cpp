// The frame's command share as it stands while the command registry is
// empty and no drawing window exists: command ids start nothing (those of
// the window menu and above get the default frame processing), closing
// destroys the frame, remote-control messages answer as with no command,
// dropped files are let go and the auto-save tick has nothing to save.
#include "frame_commands.h"

#include "RkSys32.h"
#include "windows/frame_window.h"

namespace krnl {

namespace {

constexpr UINT kFirstFrameId = 0xE800;
constexpr UINT kMenuSelectionMessage = WM_USER + 4;

}  // namespace

// Starts nothing until the registry is built.
LRESULT frameCommand(HWND frameWindow, WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) < kFirstFrameId) return 0;
  return DefFrameProcA(frameWindow, mdiClient(), WM_COMMAND, wParam, lParam);
}

// Without an Exit command, closing destroys the frame at once.
LRESULT frameClose(HWND frameWindow) {
  DestroyWindow(frameWindow);
  return 0;
}

// Without PictFileCloseAll the session may end whenever the kernel is idle.
LRESULT frameQueryEndSession(HWND) { return sysKrnlIsIdle(nullptr) ? 1 : 0; }

// Without an Exit command an ending session destroys the frame.
LRESULT frameEndSession(HWND frameWindow, WPARAM ending) {
  if (ending) DestroyWindow(frameWindow);
  return 0;
}

// Answers as with no running or registered command until the registry is built.
LRESULT framePrivateMessage(HWND, UINT message, WPARAM, LPARAM) {
  return message == kMenuSelectionMessage ? -1 : 0;
}

// Lets the drop go until _DropFileOpen can be registered.
LRESULT frameDropFiles(HWND, HDROP drop) {
  DragFinish(drop);
  return 0;
}

// Saves nothing until the drawing windows and their auto save are built.
LRESULT frameTimer(HWND, WPARAM) { return 0; }

// Close is enabled until an Exit command can be registered.
bool frameCloseAllowed() { return true; }

}  // namespace krnl
