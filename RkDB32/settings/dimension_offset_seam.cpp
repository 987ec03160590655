// The dimension entities' text offset pass until dimension entities are
// built: no dimension can be rebuilt, so the pass reports failure.
#include "RkDB32/dimension.h"

// Answers 0 (not moved) until dimension rebuilds exist.
RK_API int sysEnthResetDimnOffset(const EntityHndl*, double) { return 0; }
