// The head of a stacked dimension's set until dimension chains are built:
// no dimension is known to belong to a stack, so a stacked dimension keeps
// its span.
#include "RkDB32/dimension_blocks.h"

// Answers 0 (no head) until dimension chains exist.
RK_API int sysEnthGetDstdTop(const EntityHndl*, EntityHndl*) { return 0; }
