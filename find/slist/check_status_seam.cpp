// The selection-list state as the kernel's start checks ask it until the
// selection lists are built: no drawing holds a selected entity.
#include "RkFind32/slist.h"

// Reports no selection until selection lists exist.
RK_API int tvsSlistCheckStatus(DrawingId, uint32_t) { return 0; }
