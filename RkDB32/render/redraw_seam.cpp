// The renderer's repaints as the kernel's windows call them until redrawing,
// marks and the grid are built: there is nothing drawn yet, so each call
// succeeds without drawing.
#include "RkDB32/redraw.h"

// Each succeeds without drawing until the redraw is built.
RK_API int sysDbRedraw(DrawWindowRecord*, int, const ExtBox*) { return 1; }
RK_API int sysDbDrawLastPnt(int) { return 1; }
RK_API int sysDbDrawGrid(DrawWindowRecord*, const EnvGrid*, const Vector*) { return 1; }
