// Exports on chains of linked linear, mould and one-sided dimensions: the
// chain test, the walks along a chain (erased entities passed over), the
// head of a stack, and the repair of chain codes when members are copied
// or moved. Results are 1 found or done, 0 none or failed, unless noted.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkHandles.h"
#include "RkTypes.h"

// 0 no dimension (or no drawing or entity), 2 a linear, mould or one-sided
// dimension carrying a chain code 1 to 3, else 1.
RK_API int tvsEnthCheckDimn(const EntityHndl* h);
// The head of the member's chain into `out`.
RK_API int tvsEnthDimnParent(const EntityHndl* h, EntityHndl* out);
// The nearest member at or before `h` (forward 0) or after it (forward
// nonzero) whose chain code is `code` or 2.
RK_API int sysEnthGetJointDimnTop(uint8_t code, const EntityHndl* h, EntityHndl* out, uint8_t forward);
// The last member, the previous member and the next member of `h`'s chain.
RK_API int sysEnthGetJointDimnTerm(const EntityHndl* h, EntityHndl* out);
RK_API int sysEnthGetJointDimnPrevious(const EntityHndl* h, EntityHndl* out);
RK_API int sysEnthGetJointDimnNext(const EntityHndl* h, EntityHndl* out);
// The head of a stacked (value kind 2) dimension's stack into `head`.
RK_API int sysEnthGetDstdTop(const EntityHndl* h, EntityHndl* head);
// Recomputes the chain code of a series member or level start; the byte
// last read or written (255 a refused write or unreadable code, 0 no
// dimension or no level start found ahead).
RK_API int sysEnthSetJoint(const EntityHndl* h);
// Repairs chain codes around `source` and its copy `copy`: mode 0 the
// source's chain as the selected members leave it, mode 1 the copy made in
// another drawing, mode 2 both. 0 for a mode above 2 or a failed repair of
// the copy.
RK_API int sysEnthSetDimnJointFlag(const EntityHndl* source, const EntityHndl* copy, uint8_t mode);

// Growing and shrinking chains at a picked position; `out` receives two
// handles (the deletions fill one). A stack (value kinds 2 and 5) member is
// split at the position, or a member inserted before the next level
// (insert nonzero) or appended after the last (insert 0); a series chain
// (value kinds 0 to 4) member is split or appended to, a mould dimension
// copied. Deletions let the neighbours take over the span or level. 1 done;
// 0 refused or failed, the drawing then as before the call.
RK_API int sysEnthAppendDimnParalel(Vector position, const EntityHndl* h, EntityHndl* out, uint8_t insert);
RK_API int sysEnthAppendDimnConnect(Vector position, const EntityHndl* h, EntityHndl* out);
RK_API int sysEnthDeleteDimnParalel(const EntityHndl* h, EntityHndl* out);
RK_API int sysEnthDeleteDimnConnect(const EntityHndl* h, EntityHndl* out);
