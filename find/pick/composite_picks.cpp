// The special pick searches built on the kind-search machinery: the nearest
// characteristic point of any entity (object snap), the nearest pointer of
// one kind, a kind search with the multi mode forced, circles, arcs and
// holes together, a kind search over a drawing without a window, and the
// nearest line or sheet side with its two ends.
#include <algorithm>
#include <cmath>
#include <vector>

#include "RkDB32/access.h"
#include "RkDB32/attributes.h"
#include "RkDB32/drawings.h"
#include "RkDB32/environment.h"
#include "RkDB32/settings.h"
#include "RkDB32/handles.h"
#include "RkEnti32/feet.h"
#include "RkEnti32/snap.h"
#include "RkEnti32/vector.h"
#include "RkFind32/find.h"
#include "RkFind32/pick.h"
#include "RkKinds.h"
#include "pick/pick_internal.h"

using namespace rkpick;

namespace {

constexpr uint16_t kSnapPointMax = 102;
constexpr double kSideTol = 0.001;  // sheet sides shorter than this on both axes are passed over

DrawingId drawingOf(DrawWindowRecord* w) { return tvsDbGetIdFromWnd(reinterpret_cast<HWND>(w)); }

// Points on the edge do not count here, while boxMeets lets a touching box through; an entity can
// pass its box test and still give no point.
bool strictlyInside(Vector p) {
  const PickState& s = state();
  return p.x > s.apMin.x && p.x < s.apMax.x && p.y > s.apMin.y && p.y < s.apMax.y;
}

bool boxMeets(const ExtBox& b) {
  const PickState& s = state();
  return b.minX <= s.apMax.x && b.maxX >= s.apMin.x && b.minY <= s.apMax.y && b.maxY >= s.apMin.y;
}

// The snap points of one entity; false when they cannot be read.
bool snapPoints(const EntityHndl& h, DrawingId id, std::vector<Vector>* out) {
  uint8_t kind = h.ent->kind;
  Vector buf[kSnapPointMax];
  uint16_t n = 0;
  if (kind >= kEntFirstDimension && kind <= kEntLastDimension) {
    EnvDisplay display{};
    tvsDbGetEnvDisplay(id, &display);
    // buf also serves the general case, so kRkDimnExPointMax must not exceed kSnapPointMax. The
    // min holds a larger returned count to the capacity that was passed. A dimension gets no
    // further points below.
    n = std::min<uint16_t>(tvsEnthGetDimnEnumExPoints(&h, buf, kRkDimnExPointMax, display.dmep), kRkDimnExPointMax);
    out->assign(buf, buf + n);
    return n > 0;
  }
  // For kEntPaint n stays 0 and out is emptied; its points come only from its sub-entities below.
  if (kind != kEntPaint) n = std::min<uint16_t>(tvsEnthGetEnumPoints(&h, buf, kSnapPointMax), kSnapPointMax);
  out->assign(buf, buf + n);
  Vector four[4];
  EntParam p{};
  switch (kind) {
    case kEntCirc:
      if (!tvsEnthGetParam(&h, &p)) return false;
      sysVclcCalcCircPnt(four, &p.circ.centre, p.circ.radius, 0.0);
      out->insert(out->end(), four, four + 4);
      break;
    case kEntOval:
      if (!tvsEnthGetParam(&h, &p)) return false;
      sysVclcCalcOvalPnt(four, &p.oval.centre, p.oval.longRadius, p.oval.shortRadius, p.oval.axisAngle);
      out->insert(out->end(), four, four + 4);
      break;
    case kEntHole:
      if (!tvsEnthGetParam(&h, &p)) return false;
      sysVclcCalcCircPnt(four, &p.hole.centre, p.hole.radius, p.hole.angle);
      out->insert(out->end(), four, four + 4);
      break;
    case kEntPlst:
      if (!sysVclcCalcPlstPnt(&h, four)) return false;
      // The four go in after the first point, not at the end: P0, P1 becomes P0, the four, P1.
      // With no points yet the offset is 0, since begin() + 1 would lie past the end.
      out->insert(out->begin() + (out->empty() ? 0 : 1), four, four + 4);
      break;
    case kEntFill:
    case kEntPaint: {
      for (uint16_t i = 0; i < h.ent->subCount; ++i) {
        SubEntNode* s = sysDbGetEntSubEnt(h.ent, i);
        // A null sub-entity or a null point is passed over, and the rest are still collected.
        for (uint16_t k = 0; s && k < s->pointCount; ++k) {
          PointNode* v = sysDbGetSubEntVect(s, k);
          if (v) out->push_back({v->x, v->y});
        }
      }
      break;
    }
    default: break;
  }
  return !out->empty();
}

}  // namespace

RK_API int tvsSrchExPoint(DrawWindowRecord* w, uint16_t apMode, uint16_t constMode, Vector p, Vector* out) {
  DrawingId id = drawingOf(w);
  EnvDisplay display{};
  if (!tvsDbGetEnvDisplay(id, &display)) return 0;
  // The pick state is shared between searches, so it is reset before aperture; strictlyInside,
  // boxMeets and the find below then read apMin and apMax from it.
  reset();
  if (!aperture(w, id, apMode, p)) return 0;
  double best = kFar;
  Vector bestPoint{0, 0};
  bool found = false;
  FindHndl f{};
  EntityHndl h{};
  Attr any{};
  const PickState& s = state();
  // Kind 0 and zeroed attributes let each kind and attribute through, leaving the area as the
  // filter. The display list is asked for only when there is a window.
  for (int r = tvsFindEntAreaMixFirst(&f, &h, id, &any, 0, s.apMin, s.apMax, w, w ? 1 : 0, 0, 0); r;
       r = tvsFindEntNext(&f, &h)) {
    // The find does not fill node, so it is cleared for each entity before the handle goes to
    // other calls.
    h.node = nullptr;
    uint8_t kind = h.ent->kind;
    if (!constPasses(h.ent, constMode) || !sysEnthSwitchJudge(&h)) continue;
    // These four kinds skip the box test because the find may have accepted them by a stored point
    // alone, with the extent box missing the aperture.
    if (kind != kEntArc && kind != kEntEarc && kind != kEntLtex && kind != kEntFill) {
      ExtBox b;
      if (!tvsEnthGetExtBox(&h, &b) || !boxMeets(b)) continue;
    }
    std::vector<Vector> pts;
    if (!snapPoints(h, id, &pts)) continue;
    for (const Vector& v : pts) {
      // With apMode 1 a point counts wherever it lies, even outside the aperture box.
      if (apMode != 1 && !strictlyInside(v)) continue;
      double d2 = (v.x - p.x) * (v.x - p.x) + (v.y - p.y) * (v.y - p.y);
      // Squared distances give the same order without a root: from (0, 0), the point (3, 4) gives
      // 25. The strict comparison keeps the earlier of two equally near points.
      if (d2 < best) {
        best = d2;
        bestPoint = v;
        found = true;
      }
    }
  }
  // Also written when no point was found, as (0, 0); only the return value tells the two cases
  // apart.
  if (out) *out = bestPoint;
  return found ? 1 : 0;
}

namespace {

// Carries the wanted kind to nearRoutine, whose parameters have no place for it, so tvsSrchNear
// must set it before its walk.
uint16_t gNearKind = 0;

void nearRoutine(const EntityHndl& h, Vector p) {
  if (gNearKind == kEntGroupPointer || h.ent->kind == gNearKind) routinePointList(h, p);
}

// The kind walks of a drawing without a window; false for kinds without one.
bool walkKind(DrawingId id, uint16_t kind, uint16_t constMode, Vector p) {
  auto one = [&](uint32_t k, Routine r, bool pointer = false) { walk(nullptr, id, k, constMode, p, r, pointer); };
  switch (kind) {
    case kEntLine: one(kEntLine, routineLine); return true;
    case kEntCirc: one(kEntCirc, routineCircle); return true;
    case kEntArc: one(kEntArc, routineArc); return true;
    case kEntOval: one(kEntOval, routineOval); return true;
    case kEntEarc: one(kEntEarc, routineEarc); return true;
    case kEntHole: one(kEntHole, routineHole); return true;
    case kEntSpln: one(kEntSpln, routinePointList); return true;
    case kEntAtex: case kEntSytx: one(kind, routineFirstPoint); return true;
    case kEntFill: case kEntPaint: {
      RegionArgs args{id, constMode, p, true, 0, false, nullptr, true};
      regionWalk(static_cast<uint8_t>(kind), args);
      return true;
    }
    case kEntSymb: case kEntRsym: case kEntRpict: one(kind, routineFirstPoint); return true;
    // Circles and arcs have separate routines and so need a walk each; both run before the
    // caller's single finish.
    case kEntGroupCircArc: one(kEntCirc, routineCircle); one(kEntArc, routineArc); return true;
    case kEntGroupOvalEarc: one(kEntOval, routineOval); one(kEntEarc, routineEarc); return true;
    case kEntGroupCurve: case kEntGroupLineCircArc: case kEntGroupCircArcOvalEarc: case kEntGroupLineArcEarc:
    case kEntGroupLineArc:
      // One walk serves a mixed group: the group code is the filter, and routineCurve takes
      // whichever kinds it lets in.
      one(kind, routineCurve);
      return true;
    case kEntGroupPointer: one(kEntGroupPointer, routinePointList, true); return true;
    // Asking for one of these kinds walks the whole group, as a single dimension kind does below.
    case kEntParaml: case kEntParamr: case kEntGroupParam: one(kEntGroupParam, routineParamDimn); return true;
    default: break;
  }
  if (kind >= kEntFirstDimension && kind <= kEntLastDimension) {
    one(kEntGroupDimension, routineDimension);
    return true;
  }
  return false;
}

// The side of a sheet nearest to the point; false when none can be chosen.
bool nearestSide(const EntityHndl& h, Vector p, Vector* first, Vector* second) {
  Vector c[4];
  // All four corners are needed; with fewer, first and second stay unwritten.
  if (tvsEnthGetEnumPoints(&h, c, 4) < 4) return false;
  Vector a = c[0], b = c[1];
  bool any = false;
  double best = 0;
  for (int i = 0; i < 4; ++i) {
    // The modulo closes the outline: i = 3 pairs c[3] with c[0].
    Vector s = c[i], e = c[(i + 1) % 4];
    // Both axes must be short for a side to be passed over: (0, 0) to (0.0005, 5) still counts.
    if (std::fabs(s.x - e.x) < kSideTol && std::fabs(s.y - e.y) < kSideTol) continue;
    Vector foot;
    double d = std::fabs(tvsVclcPerLin(&s, &e, &p, &foot));
    if (!any || d < best) {
      if (any) {
        a = s;
        b = e;
      }
      best = d;
      any = true;
    }
  }
  if (sysVclcCheckEquPnt(&a, &b)) return false;
  *first = a;
  *second = b;
  return true;
}

}  // namespace

RK_API int tvsSrchNear(DrawWindowRecord* w, uint16_t apMode, uint16_t constMode, uint16_t kind, Vector p,
                       Vector* out, EntityHndl* h) {
  DrawingId id = drawingOf(w);
  reset();
  if (!aperture(w, id, apMode, p)) return 0;
  gNearKind = kind;
  // The walk asks for the whole pointer group and nearRoutine narrows it to the wanted kind, or
  // keeps all of it when the group itself was asked for.
  walk(w, id, kEntGroupPointer, constMode, p, nearRoutine);
  return finish(out, h);
}

RK_API int tvsSrchElst(DrawWindowRecord* w, uint16_t apMode, uint16_t count, uint16_t constMode, uint16_t kind,
                       Vector p, Vector* out, EntityHndl* h) {
  uint16_t saved = sysSrchGetMultiMode();
  // count acts only as a switch: 0 gives mode 1, while 1 and 500 both give 0xFFFF. The mode
  // outlives this call, so the caller's value is put back after the search.
  sysSrchSetMultiMode(count > 0 ? 0xFFFF : 1);
  int r = tvsSrchEntity(w, apMode, constMode, kind, p, out, h);
  sysSrchSetMultiMode(saved);
  return r;
}

RK_API int sysSrchHoleCarc(DrawWindowRecord* w, uint16_t apMode, uint16_t constMode, Vector p, Vector* out,
                           EntityHndl* h) {
  DrawingId id = drawingOf(w);
  reset();
  if (!aperture(w, id, apMode, p)) return 0;
  // The three walks share one state between a single reset and a single finish, so circles, arcs
  // and holes compete for the same result.
  walk(w, id, kEntCirc, constMode, p, routineCircle);
  walk(w, id, kEntArc, constMode, p, routineArc);
  walk(w, id, kEntHole, constMode, p, routineHole);
  return finish(out, h);
}

RK_API int sysSrchEntSetDb(DrawingId id, uint32_t, uint16_t constMode, uint16_t kind, Vector p, Vector* out,
                           EntityHndl* h) {
  reset();
  PickState& s = state();
  // There is no window to take an aperture from, so the box is opened by hand to kFar on both
  // axes, after reset and before the walks.
  s.apMin = {-kFar, -kFar};
  s.apMax = {kFar, kFar};
  // Kind 0, kinds above kEntGroupParam and kinds walkKind has no walk for return 0 with out and h
  // untouched.
  if (kind < 1 || kind > kEntGroupParam || !walkKind(id, kind, constMode, p)) return 0;
  return finish(out, h);
}

RK_API int sysSrchClinePnt(DrawWindowRecord* w, uint16_t apMode, Vector p, Vector* out, EntityHndl* h,
                           Vector* first, Vector* second) {
  PickState& s = state();
  uint16_t saved = s.multiMode;
  // Multi mode is 0 from before reset until the walks are done. It is restored ahead of the
  // failure return, so a failed aperture does not leave it changed.
  s.multiMode = 0;
  DrawingId id = drawingOf(w);
  reset();
  bool ok = aperture(w, id, apMode, p);
  if (ok) {
    walk(w, id, kEntLine, 0, p, routineLine);
    walk(w, id, kEntShet, 2, p, routineFirstPoint);
  }
  s.multiMode = saved;
  if (!ok || !s.c[0].ent) return 0;
  // Refers into the shared state, so the ends must be read before another search resets it. A line
  // gives its ends through two vector codes; a sheet goes through nearestSide.
  const EntityHndl& best = s.c[0];
  Vector a, b;
  if (best.ent->kind == kEntLine) {
    if (!tvsEnthGetVector(&best, 607, &a) || !tvsEnthGetVector(&best, 608, &b)) return 0;
  } else if (!nearestSide(best, p, &a, &b)) {
    return 0;
  }
  if (first) *first = a;
  if (second) *second = b;
  return finish(out, h);
}
