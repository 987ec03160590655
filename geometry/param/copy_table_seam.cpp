// The parametric-dimension services the database calls, until parametric
// dimensions are built: every call answers 0, so a renumbering of a drawing
// with parametric dimensions fails and undo skips the parameter reset.
#include "RkEnti32/param.h"

// Answers 0 (no table kept) until the copy tables are built.
RK_API int sysParamSetCopyTableIdNum(ParamCopyBlock*, uint32_t, uint32_t, uint16_t) { return 0; }

// Answers 0 (nothing rewritten) until parameter links are built.
RK_API int sysParamResetEntEfct(ParamCopyBlock*, EntityHndl*, uint8_t, uint16_t) { return 0; }

// Answers 0 (nothing recomputed) until parameter numbering is built.
RK_API int sysParamResetPrmNum(DbCtrl*, EntRecord*, int) { return 0; }
