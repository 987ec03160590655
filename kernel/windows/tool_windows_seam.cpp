// The tool boxes, the icon menu, the tool help's view of the mouse and the
// zoom window's crosshair as the menus and the mouse hook ask for them
// until the tool windows are built: nothing to load or free, no box to
// name, and every mouse message goes on unclaimed.
#include "window_seams.h"

// Load nothing and succeed until the tool boxes and the icon menu are built.
bool sysKrnlInitToolBoxes() { return true; }
void sysKrnlTermToolBoxes() {}
bool sysKrnlInitIconMenu() { return true; }
void sysKrnlTermIconMenu() {}
// There is no tool box to name until the tool boxes are built.
krnl::MenuPopupNode* sysKrnlGetToolBoxNode(int) { return nullptr; }
// Neither the tool help nor the zoom window sees the mouse until they are built.
void sysKrnlToolHelpMouseHook(UINT, POINT) {}
bool sysKrnlZoomWindowMouseMove(POINT) { return false; }
