// The kind searches: each walks one kind or group (or a few in turn) over
// the aperture box about the point with the distance routine of the kind,
// and returns the nearest entity with its nearest point; the dispatcher by
// kind code and the multi mode.
#include <initializer_list>

#include "RkDB32/drawings.h"
#include "RkFind32/marks.h"
#include "RkFind32/pick.h"
#include "RkKinds.h"
#include "pick/pick_internal.h"

using namespace rkpick;

namespace {

// One leg of a search: the kind or group code that walk() takes and the routine that measures its
// entities. The pointer field is passed on to walk(), where it makes a leader text count only when
// the point lies in its box; it defaults to off, so a pass may name just the first two fields.
struct Pass {
  uint32_t kind;
  Routine routine;
  bool pointer = false;
};

// Kinds 50 to 52 walk the circle parts of holes too.
void setHoleSwitch() { state().holeSwitch = 1; }

DrawingId drawingOf(DrawWindowRecord* w) { return tvsDbGetIdFromWnd(reinterpret_cast<HWND>(w)); }

// One search: reset, aperture, the passes in turn, the result. The hole
// switch adds a pass over holes and is cleared by the search.
int search(DrawWindowRecord* w, uint16_t apMode, uint16_t constMode, Vector p, Vector* out, EntityHndl* h,
           std::initializer_list<Pass> passes, bool holes = false) {
  PickState& s = state();
  // The switch is read and cleared before the aperture test can return, so a request for holes
  // lasts for one search even when that search fails. A search called with holes false clears it
  // as well.
  bool withHoles = holes && s.holeSwitch;
  s.holeSwitch = 0;
  DrawingId id = drawingOf(w);
  reset();
  if (!aperture(w, id, apMode, p)) {
    publishMarks(false);
    return 0;
  }
  // The passes share one set of candidates, so the result is the nearest over them all: a circle
  // at 3 and then an arc at 2 give the arc. At equal distances insert2() keeps the earlier pass in
  // front. A walk that returns 0 ends the remaining passes, but what was already found still
  // reaches finish().
  for (const Pass& pass : passes) {
    if (!walk(w, id, pass.kind, constMode, p, pass.routine, pass.pointer)) break;
  }
  if (withHoles) walk(w, id, kEntHole, constMode, p, routineHole);
  return finish(out, h);
}

bool paramDisplayOn(DrawWindowRecord* w) {
  // A window without a control record counts as having the display off.
  DbCtrl* db = sysDbGetCtrlPtrFromWnd(reinterpret_cast<HWND>(w));
  return db && db->environment.display.params;
}

// Regions are hit by holding the point, not by distance, so finish() is not used: the point itself
// is returned as the nearest point, and here slot 1 alone receives the hit.
int regionSearch(DrawWindowRecord* w, uint16_t apMode, uint16_t constMode, Vector p, Vector* out, EntityHndl* h,
                 uint8_t kind) {
  PickState& s = state();
  DrawingId id = drawingOf(w);
  reset();
  if (!aperture(w, id, apMode, p)) return 0;
  // The values go in by field order: constSwitch true, selArg 0, attrFilter false, the window,
  // strict true. Moving a field of RegionArgs can shift them silently where the types convert.
  RegionArgs args{id, constMode, p, true, 0, false, w, true};
  if (!regionWalk(kind, args)) return 0;
  if (out) *out = p;
  if (h) *h = s.c[0];
  sysSrchSetMark(1, &s.c[0]);
  return 1;
}

}  // namespace

// The mode stays in the process-wide state until it is set again and applies to each later walk: 1
// leaves out selected entities, 0xFFFF takes selected ones only, other values do not filter. The
// return value is the mode just stored, not the previous one.
RK_API uint16_t sysSrchSetMultiMode(uint16_t mode) { return state().multiMode = mode; }
RK_API uint16_t sysSrchGetMultiMode(void) { return state().multiMode; }

// The pass list is variadic because its braces hold commas, which the preprocessor would otherwise
// split into separate arguments. A trailing true lands in the holes parameter of search().
#define RK_KIND_SEARCH(name, ...)                                                                         \
  RK_API int name(DrawWindowRecord* w, uint16_t apMode, uint16_t constMode, Vector p, Vector* out, \
                  EntityHndl* h) {                                                                        \
    return search(w, apMode, constMode, p, out, h, __VA_ARGS__);                                          \
  }

// The entries with a trailing true are the targets of codes 50, 51 and 52 in tvsSrchEntity; the
// others ignore the hole switch.
RK_KIND_SEARCH(tvsSrchLine, {{kEntLine, routineLine}})
RK_KIND_SEARCH(tvsSrchCircle, {{kEntCirc, routineCircle}})
RK_KIND_SEARCH(tvsSrchArc, {{kEntArc, routineArc}})
RK_KIND_SEARCH(tvsSrchCarc, {{kEntCirc, routineCircle}, {kEntArc, routineArc}}, true)
RK_KIND_SEARCH(tvsSrchOval, {{kEntOval, routineOval}})
RK_KIND_SEARCH(tvsSrchEarc, {{kEntEarc, routineEarc}})
RK_KIND_SEARCH(tvsSrchEllipse, {{kEntOval, routineOval}, {kEntEarc, routineEarc}})
RK_KIND_SEARCH(tvsSrchHole, {{kEntHole, routineHole}})
RK_KIND_SEARCH(tvsSrchSpline, {{kEntSpln, routinePointList}})
RK_KIND_SEARCH(tvsSrchAtext, {{kEntAtex, routineFirstPoint}})
RK_KIND_SEARCH(tvsSrchSymbolText, {{kEntSytx, routineFirstPoint}})
RK_KIND_SEARCH(tvsSrchText, {{kEntAtex, routineFirstPoint}, {kEntSytx, routineFirstPoint}})
RK_KIND_SEARCH(tvsSrchLCE, {{kEntGroupCurve, routineCurve}}, true)
RK_KIND_SEARCH(tvsSrchLC, {{kEntGroupLineCircArc, routineCurve}}, true)
RK_KIND_SEARCH(tvsSrchCE, {{kEntGroupCircArcOvalEarc, routineCurve}})
RK_KIND_SEARCH(tvsSrchLAE, {{kEntGroupLineArcEarc, routineCurve}})
RK_KIND_SEARCH(tvsSrchLA, {{kEntGroupLineArc, routineCurve}})
RK_KIND_SEARCH(tvsSrchDimension, {{kEntGroupDimension, routineDimension}})
RK_KIND_SEARCH(tvsSrchPointer, {{kEntGroupPointer, routinePointList, true}})
#undef RK_KIND_SEARCH

namespace {
// Lines are diverted because routineCurve() would send them to routineLine(), which keeps lines
// lying over each other as separate candidates.
void noOverlapCurve(const EntityHndl& h, Vector p) {
  if (h.ent->kind == kEntLine) {
    routineNoOverlapLine(h, p);
  } else {
    routineCurve(h, p);
  }
}
}  // namespace

RK_API int sysSrchNoOverLapLineCE(DrawWindowRecord* w, uint16_t apMode, uint16_t constMode, Vector p, Vector* out,
                                  EntityHndl* h) {
  return search(w, apMode, constMode, p, out, h, {{kEntGroupCurve, noOverlapCurve}});
}

RK_API int tvsSrchParamDimn(DrawWindowRecord* w, uint16_t apMode, uint16_t constMode, Vector p, Vector* out,
                            EntityHndl* h) {
  // With the display off the search is a miss, but the reset still runs so that slots 1 and 3 to 5
  // do not keep entities of an earlier search.
  if (!paramDisplayOn(w)) {
    reset();
    publishMarks(false);
    return 0;
  }
  return search(w, apMode, constMode, p, out, h, {{kEntGroupParam, routineParamDimn}});
}

RK_API int tvsSrchFill(DrawWindowRecord* w, uint16_t apMode, uint16_t constMode, Vector p, Vector* out,
                       EntityHndl* h) {
  return regionSearch(w, apMode, constMode, p, out, h, kEntFill);
}

RK_API int tvsSrchPaint(DrawWindowRecord* w, uint16_t apMode, uint16_t constMode, Vector p, Vector* out,
                        EntityHndl* h) {
  return regionSearch(w, apMode, constMode, p, out, h, kEntPaint);
}

RK_API int tvsSrchSymbol(DrawWindowRecord* w, uint16_t apMode, Vector p, Vector* out, EntityHndl* h) {
  // The const mode given here has no effect, since walk() skips that test for the symbol,
  // reference symbol and reference picture kinds.
  return search(w, apMode, 0, p, out, h, {{kEntSymb, routineFirstPoint}});
}

RK_API int tvsSrchReferenceSymbol(DrawWindowRecord* w, uint16_t apMode, Vector p, Vector* out, EntityHndl* h) {
  return search(w, apMode, 0, p, out, h, {{kEntRsym, routineFirstPoint}});
}

RK_API int tvsSrchReferencePicture(DrawWindowRecord* w, uint16_t apMode, Vector p, Vector* out, EntityHndl* h) {
  return search(w, apMode, 0, p, out, h, {{kEntRpict, routineFirstPoint}});
}

RK_API int tvsSrchEntity(DrawWindowRecord* w, uint16_t apMode, uint16_t constMode, uint16_t kind, Vector p,
                         Vector* out, EntityHndl* h) {
  switch (kind) {
    case kEntLine: return tvsSrchLine(w, apMode, constMode, p, out, h);
    case kEntCirc: return tvsSrchCircle(w, apMode, constMode, p, out, h);
    case kEntArc: return tvsSrchArc(w, apMode, constMode, p, out, h);
    case kEntOval: return tvsSrchOval(w, apMode, constMode, p, out, h);
    case kEntEarc: return tvsSrchEarc(w, apMode, constMode, p, out, h);
    case kEntHole: return tvsSrchHole(w, apMode, constMode, p, out, h);
    case kEntSpln: return tvsSrchSpline(w, apMode, constMode, p, out, h);
    case kEntAtex: return tvsSrchAtext(w, apMode, constMode, p, out, h);
    case kEntSytx: return tvsSrchSymbolText(w, apMode, constMode, p, out, h);
    case kEntFill: return tvsSrchFill(w, apMode, constMode, p, out, h);
    case kEntPaint: return tvsSrchPaint(w, apMode, constMode, p, out, h);
    case kEntSymb: return tvsSrchSymbol(w, apMode, p, out, h);
    case kEntRsym: return tvsSrchReferenceSymbol(w, apMode, p, out, h);
    case kEntRpict: return tvsSrchReferencePicture(w, apMode, p, out, h);
    // The switch is set directly before the search that consumes it, then the code runs on into
    // the plain group.
    case 50: setHoleSwitch(); [[fallthrough]];
    case kEntGroupCircArc: return tvsSrchCarc(w, apMode, constMode, p, out, h);
    case kEntGroupOvalEarc: return tvsSrchEllipse(w, apMode, constMode, p, out, h);
    case 51: setHoleSwitch(); [[fallthrough]];
    case kEntGroupCurve: return tvsSrchLCE(w, apMode, constMode, p, out, h);
    case 52: setHoleSwitch(); [[fallthrough]];
    case kEntGroupLineCircArc: return tvsSrchLC(w, apMode, constMode, p, out, h);
    case kEntGroupCircArcOvalEarc: return tvsSrchCE(w, apMode, constMode, p, out, h);
    case kEntGroupLineArcEarc: return tvsSrchLAE(w, apMode, constMode, p, out, h);
    case kEntGroupLineArc: return tvsSrchLA(w, apMode, constMode, p, out, h);
    case kEntGroupPointer: return tvsSrchPointer(w, apMode, constMode, p, out, h);
    // Either single kind walks the whole group, so the result is not limited to the kind asked
    // for.
    case kEntParaml: case kEntParamr: case kEntGroupParam: return tvsSrchParamDimn(w, apMode, constMode, p, out, h);
    default: break;
  }
  // A single dimension kind likewise walks the whole dimension group.
  if (kind >= kEntFirstDimension && kind <= kEntLastDimension) return tvsSrchDimension(w, apMode, constMode, p, out, h);
  // An unknown code returns without a reset, so the marks of the last search remain.
  return 0;
}
