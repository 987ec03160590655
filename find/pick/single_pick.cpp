// The single pick of any kind: fills and paints are hit when the point lies
// in their region (tried first), every other kind by its distance routine.
// Three entry points: the engine's own pick with the selection attribute
// filter, the exported form for command libraries, and the pick among the
// entities of the selection list, which measures the node copies.
#include <cmath>
#include <algorithm>
#include <vector>

#include "RkDB32/attributes.h"
#include "RkDB32/drawings.h"
#include "RkDB32/extbox.h"
#include "RkDB32/handles.h"
#include "RkDB32/te_table.h"
#include "RkEnti32/region.h"
#include "RkFind32/find.h"
#include "RkFind32/hit_tests.h"
#include "RkFind32/marks.h"
#include "RkFind32/pick.h"
#include "RkFind32/select.h"
#include "RkFind32/slist.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "find/find_internal.h"
#include "pick/pick_internal.h"

using namespace rkpick;

namespace {


// Finds the entity that a point in a window picks, within the limits of an aperture around that
// point. The picks work on one shared PickState: reset and aperture prepare it, then regionWalk
// looks for a fill or paint that holds the point. Only when neither is found are the other
// entities filtered and measured by the routine that routineOf gives for their kind, and finish
// turns the collected candidates into the answer. Since the state outlives the call, a pick puts
// back the modes it changed before it returns.
DrawWindowRecord* gHookWindow = nullptr;

// Touching counts as meeting: a box that ends at x = 10 meets an aperture that begins at 10.
bool boxesMeet(const ExtBox& b, Vector min, Vector max) {
  return b.minX <= max.x && b.maxX >= min.x && b.minY <= max.y && b.maxY >= min.y;
}

// The point (the origin of the table's frame) lies inside one span between
// consecutive sorted crossings, ends included; islands and notches miss.
// The region engine sorts from the largest x down, so each pair is taken
// by its lower and upper end.
bool insideSpans(const std::vector<Xdat>& xs, uint16_t n) {
  // Crossings 5, 2, -1, -4 give the spans 2..5 and -4..-1, so the origin falls in the gap and
  // misses; 3, -2 gives -2..3 and hits. A last crossing without a partner is ignored.
  for (uint16_t i = 0; i + 1 < n; i += 2) {
    double lo = std::min(xs[i].x, xs[i + 1].x), hi = std::max(xs[i].x, xs[i + 1].x);
    if (lo <= 0.0 && hi >= 0.0) return true;
  }
  return false;
}

// 1 when the point lies in the region, 0 when not, -1 when memory runs out.
int regionHolds(EntRecord* e, Vector point) {
  uint16_t n = e->subCount;
  if (!n || !e->subs) return 0;
  auto* table = static_cast<SubYdat*>(sysKrnlGlobalAllocPtr(66, sizeof(SubYdat) * n));
  if (!table) return -1;
  int hit = 0;
  if (sysDbSetTeTable(e->subs, n, &point, 0.0, table)) {
    // The sort has to come before the range test and the edge walk below, which read the table in
    // sorted order.
    if (n > 1) sysPopinSortSubYdat(n, table);
    // The first entry supplies the upper bound, but the lowest yMin can sit in any entry, so it is
    // searched for.
    double lowest = table[0].yMin;
    for (uint16_t i = 1; i < n; ++i) lowest = std::min(lowest, table[i].yMin);
    // The point is at y = 0 here, so the region can hold it only if its bounds do not lie on the
    // same side of zero. Bounds 4 and -2 give -8 and go on; 4 and 1 give 4 and miss without
    // computing a crossing.
    if (table[0].yMax * lowest <= 0) {
      uint16_t start = 0, end = 0;
      sysPopinIncEdge(n, &end, 0.0, table);
      if (end > start) {
        std::vector<Xdat> xs(2u * n + 2);
        uint16_t c = sysPopinGetSubCross(&start, end, table, 0.0, 0.0, xs.data());
        // Fewer than two crossings enclose no span.
        if (c >= 2) {
          sysPopinSortXdat(c, xs.data());
          hit = insideSpans(xs, c) ? 1 : 0;
        }
      }
    }
  }
  sysKrnlGlobalFreePtr(table);
  return hit;
}

// ---------------------------------------------------------------- routines by kind

void routineHook(const EntityHndl& h, Vector p) {
  Vector pts[2];
  // Without a first point, or when symbolHook fails below, the symbol adds no candidate and the
  // pick goes on with the next entity.
  if (tvsEnthGetEnumPoints(&h, pts, 2) < 1) return;
  Vector a, b;
  if (!rkfind::symbolHook(gHookWindow, pts[0], &a, &b)) return;
  // The three points are entered as separate candidates, so the symbol competes with whichever of
  // them is nearest.
  for (Vector q : {pts[0], a, b}) insert2(std::hypot(p.x - q.x, p.y - q.y), q, h);
}

// A null result means the kind has no distance routine, and callers must test for it before
// calling. The hook choice affects symbols only.
Routine routineOf(uint8_t kind, bool hook) {
  switch (kind) {
    case kEntLine: return routineLine;
    case kEntPont: case kEntAtex: case kEntSytx: case kEntRsym: case kEntRpict: case kEntShet: case kEntPlst:
      return routineFirstPoint;
    case kEntCirc: return routineCircle;
    case kEntArc: return routineArc;
    case kEntOval: return routineOval;
    case kEntEarc: return routineEarc;
    case kEntHole: return routineHole;
    case kEntSpln: case kEntLlin: case kEntLtex: case kEntBaln: case kEntMakr: case kEntGroupPointer: case kEntWinObj:
      return routinePointList;
    case kEntParaml: case kEntParamr: return routineParamDimn;
    case kEntSymb: return hook ? routineHook : routineFirstPoint;
    default: break;
  }
  if ((kind >= kEntFirstDimension && kind <= kEntLastDimension) || kind == kEntGroupDimension) return routineDimension;
  return nullptr;
}

bool pointInBox(Vector p, const ExtBox& b) { return p.x >= b.minX && p.x <= b.maxX && p.y >= b.minY && p.y <= b.maxY; }

// A leader text takes part only when the point lies in its box: 1 take,
// 0 skip, -1 its box cannot be computed.
int leaderTextTakes(const EntityHndl& h, Vector p) {
  if (h.ent->kind != kEntLtex) return 1;
  ExtBox b;
  // Both callers end the whole pick with 0 on -1, instead of passing over this one text.
  if (!sysDbGetEntExtBox(h.db, &b, h.ent)) return -1;
  return pointInBox(p, b) ? 1 : 0;
}

// The engine's (strict) and the exported pick share this body.
int single(DrawWindowRecord* w, uint16_t apMode, uint16_t selected, uint16_t attrFilter, Vector p, Vector* out,
           EntityHndl* h, bool engine) {
  PickState& s = state();
  DrawingId id = tvsDbGetIdFromWnd(reinterpret_cast<HWND>(w));
  reset();
  // This exit comes before any mode is changed, so it needs no restoring; later exits go through
  // leave.
  if (!aperture(w, id, apMode, p)) return 0;
  uint16_t saved = s.multiMode;
  // 0xFFFF admits selected entities and 1 admits unselected ones, which the flag tests in the loop
  // below rely on.
  s.multiMode = selected ? 0xFFFF : 1;
  // The switch is 0 without a filter, otherwise one more than the argument: selected 0 gives 1,
  // selected 1 gives 2.
  s.attrFilterSwitch = attrFilter ? static_cast<uint16_t>(selected + 1) : 0;
  auto leave = [&](int r) {
    s.multiMode = saved;
    s.attrFilterSwitch = 0;
    return r;
  };
  RegionArgs args{id, 0, p, false, selected, attrFilter != 0, w, engine};
  // Fills go before paints, and a hit in either ends the pick, so an entity whose outline runs
  // right through the point does not compete with a region that holds it.
  for (uint8_t kind : {kEntFill, kEntPaint}) {
    if (regionWalk(kind, args)) {
      leave(1);
      // A region hit has no nearest outline point; the picked point itself is returned.
      if (out) *out = p;
      if (h) *h = s.c[0];
      sysSrchSetMark(1, &s.c[0]);
      return 1;
    }
  }
  // A Routine receives only a handle and a point, so routineHook takes the window from here. It
  // must be set before the loop starts.
  gHookWindow = w;
  FindHndl f{};
  EntityHndl e{};
  Attr any{};
  for (int r = tvsFindEntAreaMixFirst(&f, &e, id, &any, 0, s.apMin, s.apMax, w, w ? 1 : 0, 1, 0); r;
       r = tvsFindEntNext(&f, &e)) {
    e.node = nullptr;
    uint8_t kind = e.ent->kind;
    // Both kinds were already tried as regions above.
    if (kind == kEntFill || kind == kEntPaint) continue;
    if (!sysEnthSwitchJudge(&e)) continue;
    if (attrFilter && !sysSelAttrCheck(e.ent, selected)) continue;
    uint16_t flags = e.ent->flags;
    // The engine's pick also passes over entities carrying the 0x2000 mark, whichever selection
    // state is wanted; the exported pick ignores that mark.
    uint16_t temp = engine ? 0x2000 : 0;
    if (s.multiMode == 1 && (flags & (kEntFlagSelected | temp))) continue;
    // In the engine's pick symbols are exempt from this test, so an unselected symbol can still be
    // found among the selected entities.
    if (s.multiMode == 0xFFFF && !(engine && kind == kEntSymb) &&
        (!(flags & kEntFlagSelected) || (flags & temp))) {
      continue;
    }
    int takes = leaderTextTakes(e, p);
    if (takes < 0) return leave(0);
    if (!takes || !sysSelModCheck(e.ent, selected)) continue;
    if (Routine routine = routineOf(kind, engine)) routine(e, p);
  }
  // The saved mode is back in place before finish evaluates the candidates.
  leave(0);
  return finish(out, h);
}

}  // namespace

int rkpick::regionWalk(uint8_t kind, const RegionArgs& a) {
  PickState& s = state();
  FindHndl f{};
  EntityHndl e{};
  Attr any{};
  for (int r = tvsFindEntAreaMixFirst(&f, &e, a.id, &any, kind, s.apMin, s.apMax, a.window, a.window ? 1 : 0, 0,
                                      0);
       r; r = tvsFindEntNext(&f, &e)) {
    e.node = nullptr;
    EntRecord* ent = e.ent;
    // The constant-mode test replaces both selection filters; the list pick uses it, while the
    // single picks take the other branch.
    if (a.constSwitch) {
      if (!constPasses(ent, a.constMode)) continue;
    } else {
      if (a.attrFilter && !sysSelAttrCheck(ent, a.selArg)) continue;
      if (!sysSelModCheck(ent, a.selArg)) continue;
    }
    if (!sysEnthSwitchJudge(&e) || !multiPasses(ent, a.strict)) continue;
    ExtBox b;
    // A box that cannot be computed, like a failed allocation in regionHolds, ends this walk with
    // the same 0 as no hit, so the caller goes on to the next kind.
    if (!sysDbGetEntExtBox(e.db, &b, ent)) return 0;
    if (!boxesMeet(b, s.apMin, s.apMax)) continue;
    int held = regionHolds(ent, a.point);
    if (held < 0) return 0;
    // The first holding region in search order wins; nested or overlapping regions are not
    // compared. It is stored at distance 0 in the first candidate slot, from which the callers
    // read the handle.
    if (held) {
      s.d[0] = 0.0;
      s.c[0] = e;
      s.nearest = a.point;
      return 1;
    }
  }
  return 0;
}

RK_API int sysSrchSingle(DrawWindowRecord* w, uint16_t apMode, uint16_t selected, uint16_t attrFilter, Vector p,
                         Vector* out, EntityHndl* h) {
  return single(w, apMode, selected, attrFilter, p, out, h, true);
}

RK_API int tvsSrchSingle(DrawWindowRecord* w, uint16_t apMode, uint16_t selected, uint16_t attrFilter, Vector p,
                         Vector* out, EntityHndl* h) {
  return single(w, apMode, selected, attrFilter, p, out, h, false);
}

// Unlike the single picks, this one leaves multiMode as it finds it, so the mode in force before
// the call decides which list entries take part.
RK_API int sysSrchExSelEnt(DrawWindowRecord* w, uint16_t apMode, Vector p, Vector* out, EntityHndl* h) {
  PickState& s = state();
  DrawingId id = tvsDbGetIdFromWnd(reinterpret_cast<HWND>(w));
  reset();
  if (!aperture(w, id, apMode, p)) return 0;
  RegionArgs args{id, 0, p, true, 0, false, w, true};
  for (uint8_t kind : {kEntFill, kEntPaint}) {
    if (regionWalk(kind, args)) {
      if (out) *out = p;
      if (h) *h = s.c[0];
      return 1;
    }
  }
  // Raised only around the list walk, after the region search, and lowered again before either
  // exit below.
  s.selListMode = 1;
  FindHndl cursor{};
  EntityHndl e{};
  int result = -1;
  for (int r = tvsSlistGetFirst(id, &cursor, &e); r; r = tvsSlistGetNext(&cursor, &e)) {
    if (!e.ent || !e.node) continue;
    // The kind comes from the node's copy, while the flags and the box tests below use the entity
    // itself.
    uint8_t kind = e.node->kind;
    if (kind == kEntFill || kind == kEntPaint || kind == 0 || kind > kEntWinObj) continue;
    if (!sysEnthSwitchJudge(&e)) continue;
    if (s.multiMode == 0xFFFF && kind != kEntSymb &&
        (!(e.ent->flags & kEntFlagSelected) || (e.ent->flags & 0x2000))) {
      continue;
    }
    int takes = leaderTextTakes(e, p);
    // Leaving by break instead of returning makes sure selListMode is reset; result 0 then tells
    // this failure from a normal end, where it is still -1.
    if (takes < 0) {
      result = 0;
      break;
    }
    // The list walk is not limited to the aperture as the area search is, so entries away from it
    // are dropped here.
    if (!takes || !sysFindChkAreaCross(e.db, e.ent, s.apMin, s.apMax)) continue;
    if (Routine routine = routineOf(kind, false)) routine(e, p);
  }
  s.selListMode = 0;
  if (result == 0) return 0;
  return finish(out, h);
}
