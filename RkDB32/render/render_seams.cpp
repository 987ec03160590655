// The renderer's part of creation, undo and redo until display lists and
// redraws are built: there is nothing listed to keep in step, so every
// call succeeds without listing or redrawing anything.
#include "RkDB32/render.h"
#include "render/render_seams.h"

// Each succeeds without a display list until display lists are built.
int dbDispListAddBlock(ViewRecord*) { return 1; }
void dbDispListFree(ViewRecord*) {}
void dbLoadDisplayListSw() {}
RK_API int sysDbAddToDisplayList(DbCtrl*, EntRecord*) { return 1; }
RK_API int sysDbRemakeAllDisplayList(DbCtrl*) { return 1; }
RK_API int sysDbRemakeDisplayList(DbCtrl*, HWND, int) { return 1; }

// Each succeeds without drawing until the undo and redo redraws are built.
RK_API int sysDbUndoRedraw(DbCtrl*, uint32_t, int) { return 1; }
RK_API int sysDbRedoRedraw(DbCtrl*, uint32_t, int) { return 1; }
