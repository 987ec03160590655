// The coordinate input dialog as the ribbon's coordinate button sees it
// until the dialog is built: nothing is typed, so no point is given. The
// dialog's own definition takes the place of this one.
#include "RkSys32/cursor.h"

RK_API __attribute__((weak)) int sysKrnlInputCoordPoint(Vector*) { return 0; }
