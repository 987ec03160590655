// The drag menus (UP, LEFT, RIGHT, DOWN of the drag-menu file) and the
// popups shown at the mouse by the drag gestures and the kernel keys: the
// command bar's popup for direction 0, the drag menus for 1 to 3, centred on
// the point with their middle at it.
#include <cstdio>
#include <cstring>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "RkSys32/sub_commands.h"
#include "bars/bars.h"
#include "frame_window.h"
#include "menu_tree.h"
#include "window_links.h"

namespace krnl {

namespace {

constexpr int kDirections = 4;
constexpr const char* kDirectionTitles[kDirections] = {"UP", "DOWN", "LEFT", "RIGHT"};

struct DragMenus {
  HANDLE heap = nullptr;
  MenuPopupNode* root = nullptr;
  HMENU bar = nullptr;
  HMENU popups[kDirections] = {};  // by direction: 0 UP, 1 DOWN, 2 LEFT, 3 RIGHT
  int halfHeights[kDirections] = {};
};

DragMenus& dragMenus() {
  static DragMenus d;
  return d;
}

// Half the height of the popup's first column: 5/4 of the dialog base
// height per enabled item, 2/3 per separator.
int halfHeight(HMENU popup) {
  const int base = HIWORD(GetDialogBaseUnits());
  int height = 0;
  int count = GetMenuItemCount(popup);
  for (int i = 0; i < count; ++i) {
    UINT state = GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
    if (i > 0 && (state & (MF_MENUBARBREAK | MF_MENUBREAK))) break;
    if (state & MF_SEPARATOR) {
      height += 2 * base / 3;
    } else if (!(state & (MF_GRAYED | MF_DISABLED))) {
      height += 5 * base / 4;
    }
  }
  return height / 2;
}

int directionOfTitle(HMENU bar, int position) {
  char title[kMenuItemTextSize * 2] = "", plain[kMenuItemTextSize * 2] = "";
  GetMenuStringA(bar, static_cast<UINT>(position), title, sizeof title, MF_BYPOSITION);
  sysKrnlRemoveMnemonic(title, plain, sizeof plain);
  for (int d = 0; d < kDirections; ++d) {
    if (lstrcmpiA(plain, kDirectionTitles[d]) == 0) return d;
  }
  return -1;
}

void showPopup(HMENU popup, HWND owner, int x, int y, int half) {
  if (popup && owner) TrackPopupMenu(popup, TPM_CENTERALIGN | TPM_RIGHTBUTTON, x, y - half, 0, owner, nullptr);
}

}  // namespace

}  // namespace krnl

using namespace krnl;

RK_API int sysKrnlInitDragMenu() {
  sysKrnlFreeDragMenu();
  DragMenus& d = dragMenus();
  d.heap = HeapCreate(0, 0, 0);
  d.root = d.heap ? newMenuPopup(d.heap, nullptr, 0, 0, nullptr) : nullptr;
  if (!d.root || !sysKrnlLoadMenuFile(d.heap, d.root, kMenuFileDrag, kMenuFileTokens)) {
    std::fprintf(stderr, "the drag menu file cannot be read\n");
    return false;
  }
  d.bar = sysKrnlBuildMenuBar(d.root);
  if (!d.bar) return false;
  int count = GetMenuItemCount(d.bar);
  for (int i = 0; i < count; ++i) {
    HMENU popup = GetSubMenu(d.bar, i);
    int direction = popup ? directionOfTitle(d.bar, i) : -1;
    if (direction < 0 || d.popups[direction]) continue;
    d.popups[direction] = popup;
    d.halfHeights[direction] = halfHeight(popup);
  }
  return true;
}

RK_API void sysKrnlFreeDragMenu() {
  DragMenus& d = dragMenus();
  if (d.bar) DestroyMenu(d.bar);
  if (d.heap) HeapDestroy(d.heap);
  d = DragMenus();
}

RK_API void sysKrnlTrackCommandPopup(int direction, int x, int y) {
  sysCurDrawCursor(0);
  if (direction == 0) {
    HMENU popup = sysCmdGetRunningCommand(0) ? sysCmdCreateSubCommandPopup() : sysCmdCreateStandardPopup();
    if (!popup) return;
    showPopup(popup, sysCmdGetCommandBarWindow(), x, y, halfHeight(popup));
    DestroyMenu(popup);
    return;
  }
  if (direction < 1 || direction >= kDirections) return;
  DragMenus& d = dragMenus();
  showPopup(d.popups[direction], frame().frame, x, y, d.halfHeights[direction]);
}
