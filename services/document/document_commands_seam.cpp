// What the drawing windows ask of the document manager's object menus
// until they are built: no embedded object offers verbs.
#include "RkSrvc32/document.h"

// No object has verbs until the object menus exist.
RK_API int sysOleGetObjectMenuCount(void) { return 0; }
