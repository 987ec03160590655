// The exported draws of entities: one entity inside the caller's open call,
// in one window, or in every view window its box crosses; erasing in every
// view; a selection, with the cancel key polled; the members of a symbol;
// the repaint of every view; and the draw of a newly created entity.
#include "RkDB32/colours.h"
#include "RkDB32/drawings.h"
#include "RkDB32/entity_draw.h"
#include "RkDB32/render.h"
#include "RkDB32/vgdi.h"
#include "RkFind32/hit_tests.h"
#include "RkKinds.h"
#include "RkSys32/utilities.h"
#include "RkSys32/windows.h"
#include "render/entity_draw.h"
#include "render/view_lists.h"
#include "render/view_calls.h"

namespace {

// Counted in selection nodes, not in views.
constexpr int kCancelPollEvery = 5;

using rkviews::eachView;
using rkviews::hasViews;
using rkviews::ViewCall;

// A window whose view rectangle cannot be read counts as not crossed, so the entity is skipped
// there rather than reported as failed.
bool crossesView(HWND window, DbCtrl* db, EntRecord* ent) {
  double v[4];
  if (!tvsWndGetViewLogSize(dbViewOf(window), &v[0], &v[1], &v[2], &v[3])) return false;
  return sysFindChkAreaCross(db, ent, Vector{v[0], v[1]}, Vector{v[2], v[3]}) != 0;
}

// The selected strokes go on after the entity so that they lie over its normal drawing.
int drawWithOverlay(HWND window, DbCtrl* db, EntRecord* ent) {
  if (!dbDrawEntity(window, db, ent)) return 0;
  return dbDrawPartSelection(window, db, ent);
}

// Resets the process-wide switches whatever path the call leaves by.
struct SwitchScope {
  ~SwitchScope() { dbResetDrawSwitches(); }
};

// The creation draw: the kind's drawer with the first set's pen, the symbol
// outline and reference contents forced on for the kinds that need them.
int drawNew(HWND window, DbCtrl* db, EntRecord* ent) {
  EntityDrawer drawer = dbKindDrawer(ent->kind);
  if (!drawer) return 1;
  EnvDisplay& display = db->environment.display;
  // The display settings belong to the drawing's environment, which other draws read too, so they
  // are changed for this one drawer call only. They are put back before the result is tested, so a
  // drawer that returns 0 leaves them restored as well.
  EnvDisplay saved = display;
  if (ent->kind == kEntSymb) display.symbRefs = 1;
  if (ent->kind == kEntRsym || ent->kind == kEntRpict) display.refNames = 1;
  dbSetEntPen(db, ent, 1);
  int ok = drawer(window, db, ent);
  display = saved;
  if (!ok) return 0;
  if (dbDrawSwitches().snapPoints) {
    dbSetPlainPen(0, (ent->flags & kEntFlagErased) ? kColorBackground : kColorInverse, 1);
    dbDrawEntExPoints(window, db, ent);
  }
  return 1;
}

int dbDrawSymbMembers(HWND window, DbCtrl* db, EntRecord* symbol, int mode) {
  int32_t w = 0, h = 0;
  if (!tvsWndGetViewDevSize(dbViewOf(window), &w, &h)) return 0;
  ViewCall call(window);
  if (!call.ok()) return 0;
  // This is the result when no member is drawn: 1 for a nonzero mode, 0 for mode 0.
  int last = mode != 0 ? 1 : 0;
  EntRecord* end = db->entities.lastUsed;
  // Members are the entities that follow the symbol in the list. The run ends at the first one
  // that belongs to no symbol or is itself a symbol. Erased entities are skipped before that test,
  // so they neither draw nor end the run.
  for (EntRecord* e = symbol == end ? nullptr : symbol->next; e; e = e == end ? nullptr : e->next) {
    if (e->flags & kEntFlagErased) continue;
    if (e->symbol == 0 || e->kind == kEntSymb) break;
    // In mode 1 the force flag is up only while this member is drawn, and comes down before a
    // failure can leave the loop.
    if (mode == 1) e->flags |= kEntFlagForceDraw;
    last = dbDrawEntity(window, db, e);
    if (mode == 1) e->flags &= static_cast<uint16_t>(~kEntFlagForceDraw);
    if (!last) break;
  }
  return last;
}

}  // namespace

// Exceptions are turned into 0 here and in the other drawing exports, so that none leaves through
// the library's interface.
RK_API int sysDbOnlyDrawEnt(HWND window, DbCtrl* db, EntRecord* ent, SelCtrl*) {
  if (!db || !ent) return 0;
  try {
    return dbDrawEntity(window, db, ent);
  } catch (...) {
    return 0;
  }
}

// Opens no view call of its own and does not test the box against the view. A drawing without
// views has nothing to do and returns 1.
RK_API int sysDbDrawEntWnd(DbCtrl* db, HWND window, EntRecord* ent) {
  if (!db || !ent) return 0;
  if (!hasViews(db)) return 1;
  if (!sysDbGetSelCtrlPtr(db->id)) return 0;
  try {
    return drawWithOverlay(window, db, ent) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

RK_API int sysDbDrawEnt(DbCtrl* db, EntRecord* ent) {
  if (!db || !ent) return 0;
  // Declared before the switches are taken, so the early returns below reset them too.
  SwitchScope scope;
  if (!dbTakeDrawSwitches(db)) return 0;
  if (!hasViews(db)) return 1;
  if (!sysDbGetSelCtrlPtr(db->id)) return 0;
  try {
    return eachView(db, [&](HWND window) {
             // The box is tested before the view call is opened, so untouched windows cost no
             // call. Both a missed box and a call that cannot be opened return true and do not
             // count as failures.
             if (!crossesView(window, db, ent)) return true;
             ViewCall call(window);
             if (!call.ok()) return true;
             return drawWithOverlay(window, db, ent) != 0;
           })
               ? 1
               : 0;
  } catch (...) {
    return 0;
  }
}

RK_API int sysDbEraseEnt(EntityHndl* handle) {
  if (!handle || !handle->db || !handle->ent) return 0;
  DbCtrl* db = handle->db;
  SwitchScope scope;
  if (!dbTakeDrawSwitches(db)) return 0;
  try {
    // Every view is erased without a box test, and here a call that cannot be opened is a failure,
    // unlike in sysDbDrawEnt.
    return eachView(db, [&](HWND window) {
             ViewCall call(window);
             return call.ok() && dbEraseEntity(window, db, handle->ent) != 0;
           })
               ? 1
               : 0;
  } catch (...) {
    return 0;
  }
}

// Draws nothing itself: it asks for a redraw of each view window and returns 1 whatever comes of
// it.
RK_API int sysDbDrawAll(DbCtrl* db) {
  if (!db) return 0;
  eachView(db, [](HWND window) {
    tvsWndRedrawWindow(dbViewOf(window));
    return true;
  });
  return 1;
}

RK_API int sysDbDrawSel(DbCtrl* db, SelCtrl* sel) {
  if (!db || !sel) return 0;
  sysKrnlResetCancelKey();
  // Kept outside the view walk, so the count runs on from one window to the next. The key is
  // polled at nodes 0, 5, 10 and so on: with 7 nodes and two views, the second view's first poll
  // is at its fourth node, count 10.
  unsigned visited = 0;
  bool cancelled = false;
  try {
    bool ok = eachView(db, [&](HWND window) {
      ViewCall call(window);
      if (!call.ok()) return false;
      int last = 1;
      for (SelNode* n = sel->nodes.lastUsed ? sel->nodes.first : nullptr; n;
           n = n == sel->nodes.lastUsed ? nullptr : n->next) {
        if (visited++ % kCancelPollEvery == 0 && sysKrnlIsCancelKeyDown()) {
          // Remembered apart from the walk's result, so that a cancelled draw returns 1 and only a
          // real failure returns 0.
          cancelled = true;
          return false;
        }
        EntRecord* e = n->entity;
        if (!e) continue;
        // Part selection is tested first: an entity with both flags is drawn stroke by stroke from
        // its nodes, not whole.
        if (e->flags & kEntFlagPartSelected) {
          last = dbDrawBasicEnt(window, db, e, n);
        } else if (e->flags & kEntFlagSelected) {
          last = dbDrawEntity(window, db, e);
        }
      }
      return last != 0;
    });
    return ok || cancelled ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

RK_API int sysDbDrawSymb(DbCtrl* db, EntRecord* symbol, int mode) {
  if (!db || !symbol) return 0;
  try {
    // No view call is opened here because dbDrawSymbMembers opens one for each window.
    return eachView(db, [&](HWND window) { return dbDrawSymbMembers(window, db, symbol, mode) != 0; }) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// Goes through drawNew, so a new entity gets its body and snap points but no parameter marks,
// part-switch figures or selected strokes. Neither argument is tested, and exceptions pass on to
// the caller.
int dbDrawViewWalk(DbCtrl* db, EntRecord* ent) {
  SwitchScope scope;
  if (!dbTakeDrawSwitches(db)) return 0;
  return eachView(db, [&](HWND window) {
           if (!crossesView(window, db, ent)) return true;
           ViewCall call(window);
           if (!call.ok()) return true;
           return drawNew(window, db, ent) != 0;
         })
             ? 1
             : 0;
}
