// The frame's share in the command machinery: command ids, closing and
// shutting down through the Exit and PictFileCloseAll commands, the private
// messages of remote control, dropped files and the auto-save tick.
#pragma once

#include "RkWin.h"

namespace krnl {

constexpr UINT kFirstPrivateMessage = WM_USER;
constexpr UINT kLastPrivateMessage = WM_USER + 10;

LRESULT frameCommand(HWND frame, WPARAM wParam, LPARAM lParam);
LRESULT frameClose(HWND frame);
LRESULT frameQueryEndSession(HWND frame);
LRESULT frameEndSession(HWND frame, WPARAM ending);
LRESULT framePrivateMessage(HWND frame, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT frameDropFiles(HWND frame, HDROP drop);
LRESULT frameTimer(HWND frame, WPARAM id);
bool frameCloseAllowed();  // the Close item of the system menu may be enabled

}  // namespace krnl
