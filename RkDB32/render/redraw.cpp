// The redraw family: a window redrawn in its drawing order (virtual first,
// embedded objects behind, paints, everything else, symbols, masked texts,
// embedded objects in front, the selection over all), the output redraw of
// plots and prints, the selection redraw, the redraw of the entities an
// undo or redo step touched, and the status-line report of references
// whose files cannot be opened. Walks go through the find iteration, so
// that a window's display list is used.
#include <cstring>
#include <string>

#include "RkDB32/colours.h"
#include "RkDB32/drawings.h"
#include "RkDB32/entity_draw.h"
#include "RkDB32/environment.h"
#include "RkDB32/marks.h"
#include "RkDB32/masking.h"
#include "RkDB32/plot.h"
#include "RkDB32/redraw.h"
#include "RkDB32/render.h"
#include "RkDB32/settings.h"
#include "RkDB32/vgdi.h"
#include "RkFind32/find.h"
#include "RkFind32/hit_tests.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "RkSys32/bars.h"
#include "RkSys32/utilities.h"
#include "RkSys32/windows.h"
#include "RkPlatform.h"
#include "RkWin.h"
#include "render/entity_draw.h"
#include "render/masking_lists.h"
#include "render/output_link.h"
#include "render/vgdi_caller_options.h"

namespace {

constexpr int kCancelEvery = 5;
constexpr DWORD kReportHoldMs = 2000;
constexpr int kReportNameSize = 260;

DrawWindowRecord* asWindow(HWND w) { return reinterpret_cast<DrawWindowRecord*>(w); }

// Counts entities and asks the cancel key every fifth.
struct CancelPoll {
  int count = 0;
  // The first call asks the key at once, because the count is tested before it rises: calls 1, 6,
  // 11 and so on ask, the others return false without a look at the key.
  bool cancelled() { return count++ % kCancelEvery == 0 && sysKrnlIsCancelKeyDown(); }
};

// A given area is taken as it stands; without one the window's visible area is used. On false both
// corners are left unset, so callers must test the result before using them.
bool viewArea(HWND window, const ExtBox* area, Vector* min, Vector* max) {
  if (area) {
    *min = {area->minX, area->minY};
    *max = {area->maxX, area->maxY};
    return true;
  }
  double x0, y0, x1, y1;
  if (!tvsWndGetViewLogSize(asWindow(window), &x0, &y0, &x1, &y1)) return false;
  *min = {x0, y0};
  *max = {x1, y1};
  return true;
}

// Emptiness is read from lastUsed, not from first. The list walks below follow the same rule: they
// end at lastUsed and do not follow its next pointer.
bool hasEntities(const DbCtrl* db) { return db->entities.lastUsed != nullptr; }

// Walks the entities of a kind crossing the area through the window's list.
template <class Fn>
bool eachCrossing(DbCtrl* db, HWND window, uint32_t kind, Vector min, Vector max, bool erasedOnly, Fn fn) {
  // False means that fn ended the walk, not that nothing was found; an area without entities gives
  // true. Callers pass kind 0 to get entities of mixed kinds and sort them out themselves.
  FindHndl f{};
  EntityHndl h{};
  for (int r = tvsFindEntAreaMixFirst(&f, &h, db->id, nullptr, kind, min, max, asWindow(window), 1, 0,
                                      erasedOnly ? 1 : 0);
       r; r = tvsFindEntNext(&f, &h)) {
    if (!fn(h.ent)) return false;
  }
  return true;
}

bool isReference(const EntRecord* e) { return e->kind == kEntRsym || e->kind == kEntRpict; }

void snapPointsOf(HWND window, DbCtrl* db, EntRecord* e) {
  if (dbDrawSwitches().snapPoints) dbDrawEntExPoints(window, db, e);
}

// What the survey pass found.
struct Survey {
  bool selection = false;
  bool objectsFront = false;
  bool objectsBack = false;
  bool paints = false;
  bool symbols = false;
  bool others = false;
};

// Both the count and a null next end the search, so with a count of 2 a third node is not looked
// at.
bool stepHasStep(uint32_t count, const StepNode* n, uint32_t step) {
  for (; n && count; n = n->next, --count) {
    if (n->step == step) return true;
  }
  return false;
}

// Returns 0 only when no area can be had. A cancelled walk still returns 1, and the results of the
// single draws are not looked at.
int undoRedraw(DbCtrl* db, HWND window, const ExtBox* area, uint32_t step, int erasedToo, bool redo) {
  sysKrnlResetCancelKey();
  sysDbRemakeDisplayList(db, window, 0);
  Vector min, max;
  if (!viewArea(window, area, &min, &max)) return 0;
  CancelPoll poll;
  bool stop = false;
  auto holds = [&](EntRecord* e) {
    return redo ? stepHasStep(e->redoCount, e->redoSteps, step) : stepHasStep(e->undoCount, e->undoSteps, step);
  };
  auto draw = [&](EntRecord* e) {
    // The flag outlives the walk, so that a cancel during the erased entities also keeps the
    // second walk from starting.
    if (poll.cancelled()) {
      stop = true;
      return false;
    }
    if (holds(e)) dbDrawEntity(window, db, e);
    return true;
  };
  // Erased entities go first, so that the live ones drawn afterwards lie over whatever the erased
  // ones leave behind.
  if (erasedToo) eachCrossing(db, window, 0, min, max, true, draw);
  if (!stop) eachCrossing(db, window, 0, min, max, false, draw);
  return 1;
}

// Every view window of the drawing in its own drawing call.
int stepRedraw(DbCtrl* db, uint32_t step, int erasedToo, bool redo) {
  if (!db) return 0;
  if (!dbTakeDrawSwitches(db)) return 0;
  for (ViewRegistryBlock* b = db->views; b; b = b->next) {
    // The second bound keeps the index inside the slots of one block, whatever its count says.
    for (uint16_t i = 0; i < b->count && i < kRkViewSlots; ++i) {
      HWND w = b->slots[i].window;
      double x0, y0, x1, y1;
      // A window whose view cannot be read is passed over and the remaining windows are still
      // redrawn.
      if (!tvsWndGetViewLogSize(asWindow(w), &x0, &y0, &x1, &y1)) continue;
      double rect[4] = {x0, y0, x1, y1};
      int opened = sysVgdiStartGdiCall(kVgdiView, asWindow(w), rect, nullptr, nullptr) & 0xFFFF;
      if (opened == kVgdiFailed) continue;
      int r = undoRedraw(db, w, nullptr, step, erasedToo, redo);
      // The call is ended here only if this start opened it; with another result that is not a
      // failure it is left open.
      if (opened == kVgdiOpened) sysVgdiEndGdiCall();
      // The switches were taken once for all windows, so this early way out has to reset them too.
      if (!r) {
        dbResetDrawSwitches();
        return 0;
      }
    }
  }
  dbResetDrawSwitches();
  return 1;
}

}  // namespace

// Returns 0 on failure and otherwise the drawer's own result, where 2 says that the referenced
// file was not loaded. Snap points are drawn in that case as well.
int dbDrawReference(HWND window, DbCtrl* db, EntRecord* ent) {
  if (!isReference(ent)) return 0;
  EntityDrawer drawer = dbKindDrawer(ent->kind);
  if (!drawer) return 0;
  dbSetEntPen(db, ent, 1);
  int r = drawer(window, db, ent);
  if (r == 0) return 0;
  snapPointsOf(window, db, ent);
  return r;
}

void dbShowCannotOpen(EntRecord* ent) {
  if (!ent || !isReference(ent) || !ent->text || !ent->textLength) return;
  // The stored length bounds the text and strnlen stops earlier at a terminator, so the text need
  // not be terminated within its length.
  std::string path(rkStrText(ent->text), strnlen(rkStrText(ent->text), ent->textLength));
  char name[kReportNameSize] = {};
  if (!sysKrnlRemoveFileName(path.c_str(), name, sizeof name)) return;
  // The message's own text, in code page 932, with the name in front.
  std::string text = std::string(name) + rkSjis(" がオープンできません");
  sysKrnlOutputStatusMessage(text.c_str());
  // The calling thread stands still here so that the message can be read. Three references that
  // cannot be opened hold a redraw for at least six seconds.
  Sleep(kReportHoldMs);
}

// Returns 0 when an area, the masking switch or one of the main passes fails, and 1 when the user
// cancels. Mode 0 also rebuilds the display list; modes 0 and 3 draw the selection at the end.
RK_API int sysDbOnlyRedraw(DbCtrl* db, HWND window, int mode, const ExtBox* area) {
  if (!db) return 0;
  sysKrnlResetCancelKey();
  if (mode == 0) sysDbRemakeDisplayList(db, window, 0);
  Vector min, max;
  if (!viewArea(window, area, &min, &max)) return 0;
  // From here on each way out has to switch masking off again, including the early ones for an
  // empty drawing and a cancel.
  if (!sysDbSetClipTextSw(1)) return 0;
  if (!hasEntities(db)) {
    sysDbSetClipTextSw(0);
    return 1;
  }
  SelCtrl* sel = mode == 0 || mode == 3 ? sysDbGetSelCtrlPtrFromWnd(window) : nullptr;
  CancelPoll poll;
  Survey s;
  bool cancelled = false;
  // Holds the result of the latest draw. A zero makes each later pass return at once, and the
  // function then fails after the masked texts are drawn.
  int last = 1;
  // One walk does two jobs: it draws the virtual entities and notes which kinds occur, so that
  // passes without work are not walked.
  eachCrossing(db, window, 0, min, max, false, [&](EntRecord* e) {
    if (poll.cancelled()) {
      cancelled = true;
      return false;
    }
    // Entities in the selection list are left to the selection loop. Partly selected ones are
    // drawn with their kind as usual and then once more over it.
    bool listed = (e->flags & kEntFlagSelected) && (e->flags & kEntFlagInSelList);
    if (listed || (e->flags & kEntFlagPartSelected)) s.selection = true;
    if (listed) return true;
    if (e->flags & kEntFlagVirtual) {
      last = dbDrawEntity(window, db, e);
      return last != 0;
    }
    switch (e->kind) {
      case kEntWinObj:
        (sysDbCheckWinObjDraw(e, 0) ? s.objectsBack : s.objectsFront) = true;
        break;
      case kEntPaint: s.paints = true; break;
      case kEntSymb: s.symbols = true; break;
      default: s.others = true; break;
    }
    return true;
  });
  if (cancelled) {
    sysDbSetClipTextSw(0);
    return 1;
  }
  // Leaves out what the survey has already drawn and what the selection loop takes over. It must
  // match the survey's tests, or entities would be drawn twice or not at all.
  auto plain = [&](EntRecord* e) { return !(e->flags & kEntFlagVirtual) && !((e->flags & kEntFlagSelected) && (e->flags & kEntFlagInSelList)); };
  // The poll is shared by the survey and the passes, so the count of five runs on from one pass to
  // the next.
  auto pass = [&](uint32_t kind, auto draw) {
    if (!last) return;
    eachCrossing(db, window, kind, min, max, false, [&](EntRecord* e) {
      if (poll.cancelled()) {
        cancelled = true;
        return false;
      }
      if (!plain(e)) return true;
      last = draw(e);
      return last != 0;
    });
  };
  if (s.objectsBack) {
    pass(kEntWinObj, [&](EntRecord* e) {
      // A skipped object answers 1, since 0 would count as a failed draw and end the redraw.
      if (!sysDbCheckWinObjDraw(e, 0)) return 1;
      dbSetEntPen(db, e, 1);
      int r = dbDrawWinObj(window, db, e);
      snapPointsOf(window, db, e);
      return r;
    });
  }
  if (s.paints && !cancelled) {
    pass(kEntPaint, [&](EntRecord* e) {
      dbSetEntPen(db, e, 1);
      int r = dbDrawPaint(window, db, e);
      snapPointsOf(window, db, e);
      return r;
    });
  }
  if (s.others && !cancelled) {
    pass(0, [&](EntRecord* e) {
      // These kinds have passes of their own. References are not sent through dbDrawEntity, so
      // that result 2 can be seen here: the file is reported and the walk goes on.
      if (e->kind == kEntPaint || e->kind == kEntSymb || e->kind == kEntWinObj) return 1;
      if (isReference(e)) {
        int r = dbDrawReference(window, db, e);
        if (r == 2) dbShowCannotOpen(e);
        return r ? 1 : 0;
      }
      return dbDrawEntity(window, db, e);
    });
  }
  if (s.symbols && !cancelled) {
    pass(kEntSymb, [&](EntRecord* e) {
      dbSetEntPen(db, e, 1);
      int r = dbDrawSymb(window, db, e);
      snapPointsOf(window, db, e);
      return r;
    });
  }
  // Comes before the tests of failure and cancel, so that the masked texts of whatever was drawn
  // still appear.
  sysDbDrawClipText(window);
  if (!last) {
    sysDbSetClipTextSw(0);
    return 0;
  }
  if (cancelled) {
    sysDbSetClipTextSw(0);
    return 1;
  }
  // Switching off and on again parts two rounds of masking: the first ended with the texts just
  // drawn, the second covers the front objects and the selection and ends with the call at the
  // bottom.
  sysDbSetClipTextSw(0);
  if (!sysDbSetClipTextSw(1)) return 0;
  if (s.objectsFront) {
    pass(kEntWinObj, [&](EntRecord* e) { return sysDbCheckWinObjDraw(e, 1) ? dbDrawWinObj(window, db, e) : 1; });
  }
  if (s.selection && sel && !cancelled) {
    for (SelNode* n = sel->nodes.lastUsed ? sel->nodes.first : nullptr; n;
         n = n == sel->nodes.lastUsed ? nullptr : n->next) {
      EntRecord* e = n->entity;
      if (poll.cancelled()) break;
      if (!e || (e->flags & kEntFlagErased)) continue;
      uint16_t saved = e->flags;
      // Mode 3 draws the entity as if it were not selected. The flags are changed in the entity
      // itself, so they must be put back after the draw; no continue or break may come between.
      if (mode == 3) e->flags &= static_cast<uint16_t>(~(kEntFlagSelected | kEntFlagPartSelected));
      if (!area) {
        // Tests the saved flags because mode 3 may just have cleared the bit in the entity.
        if (saved & kEntFlagPartSelected) {
          dbDrawBasicEnt(window, db, e, n);
        } else {
          dbDrawEntity(window, db, e);
        }
      } else if (sysFindChkAreaCross(db, e, min, max)) {
        if (isReference(e)) {
          if (dbDrawReference(window, db, e) == 2) dbShowCannotOpen(e);
        } else {
          dbDrawEntity(window, db, e);
        }
      }
      e->flags = saved;
    }
  }
  sysDbDrawClipText(window);
  sysDbSetClipTextSw(0);
  return 1;
}

RK_API int sysDbOnlySelRedraw(DbCtrl* db, HWND window, int, const ExtBox* area) {
  if (!db) return 1;
  Vector min{}, max{};
  if (area) viewArea(window, area, &min, &max);
  // The first pass takes the virtual entities and the second the others, giving the same order as
  // a full redraw. Membership comes from the entity flags here, not from the window's selection
  // list.
  for (int pass = 0; pass < 2; ++pass) {
    for (EntRecord* e = db->entities.lastUsed ? db->entities.first : nullptr; e && e->kind;
         e = e == db->entities.lastUsed ? nullptr : e->next) {
      if (!(e->flags & kEntFlagSelected) || (e->flags & kEntFlagErased)) continue;
      if (((e->flags & kEntFlagVirtual) != 0) != (pass == 0)) continue;
      if (area && !sysFindChkAreaCross(db, e, min, max)) continue;
      dbDrawEntity(window, db, e);
    }
  }
  return 1;
}

RK_API int sysDbOnlyPlotRedraw(DbCtrl* db, HWND window, int mode, const ExtBox* area) {
  Vector min{}, max{};
  bool haveArea = viewArea(window, area, &min, &max);
  // The area goes on as its two corners, minimum first.
  Vector corners[2] = {min, max};
  // With the pen colour flag set the whole job is handed over, before anything is set up here that
  // would need undoing.
  if (sysVgdiGetPenColorFlag()) return sysDbPenSortOnlyPlot(db, window, static_cast<uint16_t>(mode), haveArea ? corners : nullptr);
  if (!db) return 0;
  // Leaves before the masking state is touched, so there is nothing to free.
  if (!hasEntities(db)) return 1;
  if (mode) {
    dbSetClipTextPlotQuery(1);
    dbSetClipTextRefCollect(1);
  }
  dbCollectClipText(db, haveArea ? corners : nullptr);
  bool aborted = false;
  auto inArea = [&](EntRecord* e) { return !haveArea || sysFindChkAreaCross(db, e, min, max); };
  auto abortAsked = [&] {
    // The user is asked only in mode 1, after each entity handled, and a zero answer means stop.
    // Once set, the flag ends the remaining walks at their start, while the cleanup at the end
    // still runs.
    if (mode == 1 && !aborted && !rkvgdi::outUserAbort()) aborted = true;
    return aborted;
  };
  bool references = false;
  auto each = [&](auto fn) {
    for (EntRecord* e = db->entities.first; e && e->kind && !aborted; e = e == db->entities.lastUsed ? nullptr : e->next) {
      if (e->flags & (kEntFlagVirtual | kEntFlagErased)) continue;
      fn(e);
      if (abortAsked()) break;
    }
  };
  each([&](EntRecord* e) {
    if (e->kind == kEntWinObj && sysDbCheckWinObjDraw(e, 0) && inArea(e)) {
      dbSetEntPen(db, e, 1);
      dbDrawWinObj(window, db, e);
    }
    if (isReference(e)) references = true;
  });
  if (references) {
    each([&](EntRecord* e) {
      if (isReference(e)) dbDrawEntity(window, db, e);
    });
  }
  // Collecting from references covers only the walks above. The references come up again in the
  // general walk below, by then with collecting off.
  dbSetClipTextRefCollect(0);
  each([&](EntRecord* e) {
    if (e->kind == kEntPaint && inArea(e)) {
      dbSetEntPen(db, e, 1);
      dbDrawPaint(window, db, e);
    }
  });
  each([&](EntRecord* e) {
    switch (e->kind) {
      case kEntPaint: case kEntSymb: case kEntParaml: case kEntParamr: case kEntWinObj: return;
      default: dbDrawEntity(window, db, e);
    }
  });
  each([&](EntRecord* e) {
    if (e->kind == kEntSymb) {
      dbSetEntPen(db, e, 1);
      dbDrawSymb(window, db, e);
    }
  });
  each([&](EntRecord* e) {
    if (e->kind == kEntWinObj && sysDbCheckWinObjDraw(e, 1)) dbDrawWinObj(window, db, e);
  });
  dbSetClipTextPlotQuery(0);
  sysDbClipPlotFree();
  return aborted ? 0 : 1;
}

RK_API int sysDbRedraw(DrawWindowRecord* window, int deviceType, const ExtBox* area) {
  HWND w = reinterpret_cast<HWND>(window);
  DbCtrl* db = sysDbGetCtrlPtrFromWnd(w);
  if (!db) return 0;
  if (deviceType == kVgdiView) {
    Vector ref;
    EnvGrid grid{};
    if (!tvsDbGetGridRefPoint(db->id, &ref) || !tvsDbGetEnvGrid(db->id, &grid)) return 0;
    if (!sysDbDrawGrid(window, &grid, &ref)) return 0;
    if (!dbTakeDrawSwitches(db)) return 0;
  }
  // The rectangle is handed on only when an area was given; otherwise the call gets null, not four
  // zeros.
  double rect[4] = {};
  if (area) {
    rect[0] = area->minX;
    rect[1] = area->minY;
    rect[2] = area->maxX;
    rect[3] = area->maxY;
  }
  int opened = sysVgdiStartGdiCall(static_cast<uint16_t>(deviceType), window, area ? rect : nullptr, nullptr, nullptr) & 0xFFFF;
  if (opened == kVgdiFailed) {
    dbResetDrawSwitches();
    return 0;
  }
  // The device type doubles as the mode of the output redraw, where any value but zero turns on
  // the masking queries and 1 also lets the user stop the job.
  int r = deviceType == kVgdiView ? sysDbOnlyRedraw(db, w, 0, area) : sysDbOnlyPlotRedraw(db, w, deviceType, area);
  if (opened == kVgdiOpened) sysVgdiEndGdiCall();
  dbResetDrawSwitches();
  if (!r) return 0;
  if (deviceType != kVgdiView) return 1;
  Vector last, min, max;
  // The mark is drawn only when the last point lies in the area, edges included. No last point or
  // no readable view just skips it and is not a failure.
  if (sysDbGetLastPoint(db->id, &last) && viewArea(w, area, &min, &max) && last.x >= min.x && last.x <= max.x &&
      last.y >= min.y && last.y <= max.y) {
    if (!sysDbDrawMark(window, 0, &last)) return 0;
  }
  // Works on a copy, so the overrides do not reach the drawing's stored settings.
  EnvDisplay shown = db->environment.display;
  dbApplyDisplayOverrides(&shown);
  if (shown.illust && !sysDbDrawTillustPoints(window)) return 0;
  return 1;
}

RK_API int sysDbOnlyUndoRedraw(DbCtrl* db, HWND window, int, const ExtBox* area, uint32_t step, int erasedToo) {
  return db ? undoRedraw(db, window, area, step, erasedToo, false) : 0;
}

RK_API int sysDbOnlyRedoRedraw(DbCtrl* db, HWND window, int, const ExtBox* area, uint32_t step, int erasedToo) {
  return db ? undoRedraw(db, window, area, step, erasedToo, true) : 0;
}

RK_API int sysDbUndoRedraw(DbCtrl* db, uint32_t step, int erasedToo) { return stepRedraw(db, step, erasedToo, false); }
RK_API int sysDbRedoRedraw(DbCtrl* db, uint32_t step, int erasedToo) { return stepRedraw(db, step, erasedToo, true); }
