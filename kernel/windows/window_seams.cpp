// The menus as the frame sees them until they are built; see
// window_seams.h (the command cursor is cursor.cpp).
#include "window_seams.h"

// Loads no menus until the definition files are built.
bool sysKrnlLoadDefMenus() { return true; }
void sysKrnlFreeDefMenus() {}
void sysKrnlUpdateMenuState(HMENU) {}
// The first popup of the menu stands for the titled one until menus are built.
HMENU sysKrnlFindMenuPopup(HMENU menu, UINT) { return GetSubMenu(menu, 0); }
// The file history is empty until it is read from the settings.
int sysKrnlGetHistoryFileName(int, char* buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
  return 0;
}
void sysKrnlUpdateHistoryMenu() {}
// The kernel keys do nothing until they are built.
int sysKrnlSystemKeyCommand(UINT) { return 0; }
