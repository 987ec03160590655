// The renderer's repaints as the kernel's windows call them until redrawing
// is built: there is nothing drawn yet, so the call succeeds without drawing.
#include "RkDB32/redraw.h"

// Each succeeds without drawing until the redraw is built.
RK_API int sysDbRedraw(DrawWindowRecord*, int, const ExtBox*) { return 1; }
