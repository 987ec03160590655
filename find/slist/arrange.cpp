// Pruning a drawing's selection list of erased entities: each loses its
// selection marks and its node goes back to the selection pools. The
// database's garbage correction runs this before it releases entities.
#include "RkDB32/drawings.h"
#include "RkDB32/handles.h"
#include "RkFind32/marks.h"
#include "RkFind32/slist.h"
#include "RkStore.h"

RK_API int tvsSlistArrangeEnt(DrawingId id) {
  SelCtrl* sel = id ? sysDbGetSelCtrlPtr(id) : nullptr;
  if (!sel) return 0;
  // The garbage correction that runs this frees the erased entities next.
  sysSrchDropMarks(sysDbGetCtrlPtr(id), 1);
  for (SelNode* n = sel->nodes.lastUsed ? sel->nodes.first : nullptr; n;) {
    SelNode* next = n == sel->nodes.lastUsed ? nullptr : n->next;
    EntRecord* e = n->entity;
    if (e && (e->flags & kEntFlagErased)) {
      e->flags &= kEntSelectionDropMask;
      sysDbTakeSelEnt(sel, n);
      if (!sel->nodes.lastUsed) break;
    }
    n = next;
  }
  return 1;
}
