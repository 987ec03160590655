// What the drawing windows and the menus ask of the document manager's
// object menus until they are built: no embedded object offers verbs.
#include "RkSrvc32/document.h"

// No object has verbs, a class name or verb texts until the object menus exist.
RK_API int sysOleGetObjectMenuCount(void) { return 0; }
RK_API int sysOleGetObjectMenuName(char* buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
  return 0;
}
RK_API int sysOleGetObjectMenuString(int, char* buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
  return 0;
}
