// Exports of the kernel's input hooks: the mouse hook and the message-filter
// hook on the frame's thread, installed last at start-up and removed first.
#pragma once

#include "RkExport.h"
#include "RkWin.h"

// 1 when both hooks are installed, else 0 (one that was installed stays
// until sysKrnlUninstallHookProc).
RK_API int sysKrnlInstallHookProc(void);
// Removes the hooks that exist; the result of removing the mouse hook, 0
// when there was none.
RK_API int sysKrnlUninstallHookProc(void);
RK_API LRESULT MouseHookProc(int code, WPARAM message, LPARAM hookData);
RK_API LRESULT MsgFilterHookProc(int code, WPARAM filterKind, LPARAM message);
