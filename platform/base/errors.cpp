// The last-error code of the calling thread, as Win32-shaped calls report it.
#include "RkWin.h"

namespace {
thread_local DWORD g_lastError = ERROR_SUCCESS;
}

RK_PLAT_API DWORD GetLastError(void) { return g_lastError; }

RK_PLAT_API void SetLastError(DWORD code) { g_lastError = code; }
