// The system menus of the tool windows as the menus will trim them.
#include "bars.h"

// The tool windows keep the system menus the platform gives until the menus trim them.
RK_API void sysKrnlSetToolSysMenu(HWND, uint32_t) {}
