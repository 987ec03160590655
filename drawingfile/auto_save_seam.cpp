// The frame's auto save until crash-recovery saving is built: there is no
// drawing file to write, so the save succeeds with nothing done.
#include "RkFile32/drawing_files.h"

// Saves nothing until the crash-recovery files exist.
RK_API int sysFileAutoSave(void) { return 1; }
