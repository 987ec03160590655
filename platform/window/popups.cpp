// The last active pop-up of an owner window: the window last activated
// among those the owner owns (directly or through other owned windows), or
// else the uppermost visible one of them, so that bringing an application
// back also brings back its open dialog.
#include "RkWin.h"
#include "window_internal.h"

using namespace rk::win;

RK_PLAT_API HWND GetLastActivePopup(HWND owner) {
  if (!find(owner)) return nullptr;
  HWND last = sys().lastActive;
  if (last && last != owner && ownedBy(last, owner)) return last;
  for (HWND top : sys().topLevel) {
    std::shared_ptr<Window> w = find(top);
    if (w && top != owner && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && ownedBy(top, owner)) return top;
  }
  return owner;
}
