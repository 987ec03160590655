// The renderer's part of creation, erasing, undo and redo until entity
// drawing and display lists are built: there is nothing on screen to keep
// in step, so every call succeeds without drawing or listing anything.
#include "RkDB32/render.h"
#include "render/render_seams.h"

// Each succeeds without a display list until display lists are built.
int dbDispListAddBlock(ViewRecord*) { return 1; }
void dbDispListFree(ViewRecord*) {}
void dbLoadDisplayListSw() {}
RK_API int sysDbAddToDisplayList(DbCtrl*, EntRecord*) { return 1; }
RK_API int sysDbRemakeAllDisplayList(DbCtrl*) { return 1; }
RK_API int sysDbRemakeDisplayList(DbCtrl*, HWND, int) { return 1; }

// Each succeeds without drawing until entity drawing is built.
int dbDrawViewWalk(DbCtrl*, EntRecord*) { return 1; }
RK_API int sysDbDrawEnt(DbCtrl*, EntRecord*) { return 1; }
RK_API int sysDbDrawAll(DbCtrl*) { return 1; }
RK_API int sysDbDrawSymb(DbCtrl*, EntRecord*, int) { return 1; }
RK_API int sysDbUndoRedraw(DbCtrl*, uint32_t, int) { return 1; }
RK_API int sysDbRedoRedraw(DbCtrl*, uint32_t, int) { return 1; }
