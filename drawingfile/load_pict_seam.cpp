// Opening drawing files as documents until the drawing files and the
// document manager are built: nothing is opened and the answer is 0.
#include "RkFile32.h"

// Opens nothing until the drawing files exist.
RK_API int tvsFileLoadPict(const char*, DocIoInfo*, int) { return 0; }
