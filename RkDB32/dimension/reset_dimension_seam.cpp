// The regeneration of dimension entities until dimension rebuilds are
// built: no dimension can be regenerated, so the call reports failure and
// a transformed dimension keeps the geometry the transform gave it.
#include "RkDB32/dimension.h"

// Answers 0 (not regenerated) until dimension rebuilds exist.
RK_API int tvsEnthResetDimnData(const EntityHndl*) { return 0; }
