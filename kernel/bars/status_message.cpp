// Messages of other libraries on the status line. Until the status bar has
// its fields the bar's own text stands for its message field.
#include "RkSys32.h"
#include "bars.h"

RK_API int sysKrnlOutputStatusMessage(const char* text) {
  if (!text) return 0;
  HWND bar = GetDlgItem(sysKrnlGetTopWindow(), krnl::kStatusBarId);
  if (!bar) return 0;
  SetWindowTextA(bar, text);
  return 1;
}
