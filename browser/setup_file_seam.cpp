// The set-up file dialog until the browser's dialogs are built: it cannot be
// set up, so it answers 0 and chooses nothing.
#include "RkFlBr32/setup_file.h"

RK_API int sysFilebGetSetUpFile(const char*, const char*, const char*, const char*, char*, uint16_t) { return 0; }
