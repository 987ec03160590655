// The output settings until printing and plotting are built: there are no
// output settings to read again.
#include "RkSrvc32/output.h"

// Reads nothing until the output devices exist.
RK_API void sysOutWinIniChange(const char*) {}
