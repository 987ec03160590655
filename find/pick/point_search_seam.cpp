// Seam: the pick searches the point modes call answer "nothing found" (0, outputs unwritten) and the multi mode is only kept, until the pick search is built.
#include "RkFind32/pick.h"

namespace {
uint16_t gMultiMode = 0;
}  // namespace

RK_API uint16_t sysSrchSetMultiMode(uint16_t mode) { return gMultiMode = mode; }
RK_API uint16_t sysSrchGetMultiMode(void) { return gMultiMode; }

RK_API int tvsSrchLine(DrawWindowRecord*, uint16_t, uint16_t, Vector, Vector*, EntityHndl*) { return 0; }
RK_API int tvsSrchCarc(DrawWindowRecord*, uint16_t, uint16_t, Vector, Vector*, EntityHndl*) { return 0; }
RK_API int tvsSrchEllipse(DrawWindowRecord*, uint16_t, uint16_t, Vector, Vector*, EntityHndl*) { return 0; }
RK_API int tvsSrchLCE(DrawWindowRecord*, uint16_t, uint16_t, Vector, Vector*, EntityHndl*) { return 0; }
RK_API int sysSrchNoOverLapLineCE(DrawWindowRecord*, uint16_t, uint16_t, Vector, Vector*, EntityHndl*) { return 0; }
RK_API int tvsSrchLC(DrawWindowRecord*, uint16_t, uint16_t, Vector, Vector*, EntityHndl*) { return 0; }
RK_API int tvsSrchExPoint(DrawWindowRecord*, uint16_t, uint16_t, Vector, Vector*) { return 0; }
