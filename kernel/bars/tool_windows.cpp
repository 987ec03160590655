// What the floating tool windows (tool boxes, icon bar, zoom window) do
// alike: a key press closes the tip and F1 asks for help on the command of
// the last help text, menu selections in their system menus go to the
// status bar, the mouse over them feeds the tool help of the child under
// it, and the commands of their system menus run as commands.
#include "tool_windows.h"

#include "RkSys32.h"
#include "RkSys32/utilities.h"
#include "bars.h"

namespace krnl {

namespace {

constexpr uint32_t kExecute = 3;

bool modifierHeld() {
  return (GetKeyState(VK_SHIFT) & 0x8000) || (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000);
}

}  // namespace

void toolWindowKey(WPARAM key, LPARAM flags) {
  // The tip's command is taken before the tip closes, which forgets it.
  CommandRecord* command = statusPointedCommand();
  sysKrnlCloseToolHelp();
  const bool firstPress = (flags & (1L << 30)) == 0;
  if (key != VK_F1 || !firstPress || modifierHeld()) return;
  tvsHelpCallCommand(command);
}

void toolWindowMenuSelect(int source, WPARAM wParam, LPARAM lParam) {
  HMENU menu = reinterpret_cast<HMENU>(lParam);
  UINT flags = HIWORD(wParam);
  UINT item = LOWORD(wParam);
  if (flags == 0xFFFF && !menu) {
    statusMenuHelp(source, nullptr, 0, nullptr, static_cast<UINT>(-1));
    return;
  }
  HMENU submenu = (flags & MF_POPUP) ? GetSubMenu(menu, static_cast<int>(item)) : nullptr;
  statusMenuHelp(source, menu, item, submenu, flags);
}

void toolWindowTrackChild(HWND window, LPARAM clientPoint) {
  POINT p{GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint)};
  HWND child = ChildWindowFromPoint(window, p);
  if (!child || child == window || !IsWindowVisible(child)) return;
  MapWindowPoints(window, child, &p, 1);
  sysKrnlTrackToolHelp(child, p.x, p.y);
}

bool followPlacement(HWND window, const WINDOWPOS& wp, int& x, int& y, int& width, int& height) {
  RECT wr;
  GetWindowRect(window, &wr);
  if (!(wp.flags & SWP_NOMOVE)) {
    x = wr.left;
    y = wr.top;
  }
  if (wp.flags & SWP_NOSIZE) return false;
  width = wr.right - wr.left;
  height = wr.bottom - wr.top;
  return true;
}

void runKernelCommand(uint32_t id) {
  if (CommandRecord* c = sysCmdFindCommandById(id)) sysKrnlDispatchCommand(c, kExecute, nullptr, 0, 0);
}

int screenWidth() { return GetSystemMetrics(SM_CXSCREEN); }

int screenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

}  // namespace krnl
