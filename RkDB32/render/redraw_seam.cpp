// The renderer's marks, grid and illustration tags as the redraw and the
// kernel's windows call them until they are built: each call succeeds
// without drawing.
#include "RkDB32/redraw.h"

// Each succeeds without drawing until marks, grid and tags are built.
RK_API int sysDbDrawLastPnt(int) { return 1; }
RK_API int sysDbDrawGrid(DrawWindowRecord*, const EnvGrid*, const Vector*) { return 1; }
RK_API int sysDbDrawMark(DrawWindowRecord*, int, const Vector*) { return 1; }
RK_API int sysDbDrawTillustPoints(DrawWindowRecord*) { return 1; }
