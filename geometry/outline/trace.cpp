// The automatic outline trace: its two process-wide filters, pushing an
// entity as an element, the trace from a first pick step by step, and the
// joining of the stretches of an outline picked in several picks.
#include <cstring>

#include "RkDB32/access.h"
#include "RkDB32/drawings.h"
#include "RkDB32/handles.h"
#include "RkEnti32/cross.h"
#include "RkEnti32/feet.h"
#include "RkFind32/hit_tests.h"
#include "RkFind32/marks.h"
#include "RkFind32/pick.h"
#include "RkHandles.h"
#include "RkMsgId.h"
#include "RkSrvc32/messages.h"
#include "outline_ops.h"

namespace rkoutline {

namespace {
// Grows an outline element by element from a picked point. sysOtlinOutLineAuto finds the first
// entity at the point, then asks OtlinTraceCore for each further one; a found entity is pushed as
// an element at the same index and turned so that the running point moves on to its far end. When
// a pick follows earlier ones, OtlinJoinElements cuts the neighbouring elements at a crossing of
// their entities, and sysOtlinAutoFinJob does so between the last element and the marked one. The
// two filters are shared by the whole process and keep their setting between traces.
uint8_t gConstMode = kOtlinConstAll;
bool gOutZone = false;
}  // namespace

uint8_t constMode() { return gConstMode; }
bool outZoneOn() { return gOutZone; }

// A mode that is neither real nor virtual lets everything through, so an unknown value filters
// nothing.
bool passesConstMode(const EntRecord* e) {
  bool isVirtual = (e->flags & kEntFlagVirtual) != 0;
  if (gConstMode == kOtlinConstReal) return !isVirtual;
  if (gConstMode == kOtlinConstVirtual) return isVirtual;
  return true;
}

bool passesFilters(const EntRecord* e) {
  if (gOutZone && (e->flags & kEntFlagOutZone) == 0) return false;
  return passesConstMode(e);
}

// For kinds without ends it answers false and leaves both outputs untouched, so a caller that
// ignores the answer keeps its old points.
bool OtlinElementEnds(const SubEnt& e, Vector* start, Vector* end) {
  if (e.kind == kEntLine) {
    *start = e.line.start, *end = e.line.end;
    return true;
  }
  if (isArcLike(e.kind)) {
    *start = e.arc.start, *end = e.arc.end;
    return true;
  }
  return false;
}

void setStart(SubEnt& e, const Vector& p) {
  if (e.kind == kEntLine) e.line.start = p;
  if (isArcLike(e.kind)) e.arc.start = p;
}

void setEnd(SubEnt& e, const Vector& p) {
  if (e.kind == kEntLine) e.line.end = p;
  if (isArcLike(e.kind)) e.arc.end = p;
}

void OtlinReverseElement(SubEnt& e) {
  if (e.kind == kEntLine) {
    std::swap(e.line.start, e.line.end);
  } else if (isArcLike(e.kind)) {
    std::swap(e.arc.start, e.arc.end);
    // Swapping the ends alone would describe the rest of the circle; flipping the direction with
    // them keeps the same curve.
    e.arc.direction = -e.arc.direction;
  }
}

void ccwForm(const SubEnt& e, Vector* first, Vector* second) {
  // Exactly 1.0 counts as counter-clockwise; for any other value the ends are swapped.
  bool ccw = e.arc.direction == 1.0;
  *first = ccw ? e.arc.start : e.arc.end;
  *second = ccw ? e.arc.end : e.arc.start;
}

FigRec figureOf(const EntParam& p) {
  FigRec f{};
  // The low byte is read as signed: 0x0101 gives 1, 0x00F0 gives -16.
  f.kind = static_cast<int32_t>(static_cast<int8_t>(p.kind & 0xFF));
  std::memcpy(f.raw, p.raw, sizeof f.raw);
  return f;
}

namespace {

// ---------------------------------------------------------------- elements of pushed entities
void elementOf(const EntParam& p, SubEnt* e) {
  std::memset(e, 0, sizeof *e);
  e->kind = static_cast<uint8_t>(p.kind);
  switch (e->kind) {
    case kEntLine:
      e->line.start = p.line.start, e->line.end = p.line.end;
      e->flag1 = e->flag2 = 1;
      break;
    case kEntCirc: {
      const Vector& c = p.circ.centre;
      double r = p.circ.radius;
      e->circle.centre = c;
      // Centre (5,5) and radius 2 give (7,5), (5,7), (3,5) and (5,3). The radius itself is not
      // stored here; OtlinCircleToArc gets it back as the distance from quadrant[0] to the centre.
      e->circle.quadrant[0] = {c.x + r, c.y};
      e->circle.quadrant[1] = {c.x, c.y + r};
      e->circle.quadrant[2] = {c.x - r, c.y};
      e->circle.quadrant[3] = {c.x, c.y - r};
      break;
    }
    case kEntArc:
      e->arc.centre = p.arc.centre, e->arc.start = p.arc.start, e->arc.end = p.arc.end;
      e->arc.direction = p.arc.direction == 1 ? 1.0 : -1.0;
      e->arc.radius = p.arc.radius;
      break;
    case kEntOval: {
      Vector pts[5];
      sysVclcCalcOvalPnt(pts, &p.oval.centre, p.oval.longRadius, p.oval.shortRadius, p.oval.axisAngle);
      e->ellipse.centre = p.oval.centre;
      e->ellipse.start = e->ellipse.end = pts[1];
      e->ellipse.direction = 0.0;
      e->ellipse.longRadius = p.oval.longRadius, e->ellipse.shortRadius = p.oval.shortRadius;
      e->ellipse.axisAngle = p.oval.axisAngle;
      break;
    }
    case kEntEarc:
      e->ellipse.centre = p.earc.centre, e->ellipse.start = p.earc.start, e->ellipse.end = p.earc.end;
      e->ellipse.direction = p.earc.direction == 1 ? 1.0 : -1.0;
      e->ellipse.unused = 0.0;
      e->ellipse.longRadius = p.earc.longRadius, e->ellipse.shortRadius = p.earc.shortRadius;
      e->ellipse.axisAngle = p.earc.axisAngle;
      break;
    default: break;
  }
}

// A circle element becomes the arc from p round to the opposite point, run
// in the sense. The pick point lies beside the circle: it is moved onto it
// first, so that the arc's ends lie on its circle.
void OtlinCircleToArc(SubEnt& e, Vector p, int16_t sense) {
  // Centre and radius are read out before the memset wipes them. With centre (5,5) and the point
  // at (7,5), the arc ends at (3,5).
  Vector m = e.circle.centre;
  double r = dist(e.circle.quadrant[0], m);
  if (!sysVclcMoveCarcPnt(&p, &m, r)) p = e.circle.quadrant[0];
  std::memset(&e, 0, sizeof e);
  e.kind = kEntArc;
  e.arc.centre = m;
  e.arc.start = p;
  e.arc.end = {2 * m.x - p.x, 2 * m.y - p.y};
  e.arc.direction = sense;
  e.arc.radius = r;
  e.flag4 = 3;
}

// The newly pushed element oriented from P: on the first pick toward its end
// nearer P (P moves there), later away from it (P moves to its far end).
void OtlinOrientNew(SubEnt& e, Vector* p, int step) {
  Vector a, b;
  if (!OtlinElementEnds(e, &a, &b)) return;
  double da = dist(a, *p), db = dist(b, *p);
  // Take a line from (0,0) to (10,0). On the first step with P at (2,1) the start is nearer, so
  // the line is turned and P becomes (0,0). On a later step with P at (0,0) the line stays and P
  // becomes (10,0).
  bool reverse = step == 1 ? da <= db : da >= db;
  if (reverse) OtlinReverseElement(e);
  Vector s, t;
  OtlinElementEnds(e, &s, &t);
  *p = t;
}

// The sense from the side of the first element on which Q lies.
void OtlinChooseSense(const SubEnt& e, const Vector& q, const Vector& r, int16_t* sense, uint8_t keep) {
  if (keep) return;
  if (e.kind == kEntLine) {
    // The angle is taken at the line's end, from its start round to Q. For a line from (0,0) to
    // (10,0), Q at (5,5) gives 315 degrees and sense -1, Q at (5,-5) gives 45 degrees and sense 1.
    double a = angle3(e.line.end, e.line.start, q);
    *sense = a > kPi ? -1 : 1;
  } else if (e.kind == kEntArc) {
    Vector v = sub(r, e.arc.centre);
    // A point one tangent step on from r plays the part of a line's end, so the arc is judged like
    // a line leaving r in the arc's direction.
    Vector w = add(r, quarter(v, e.arc.direction > 0 ? 1 : -1));
    double a = angle3(w, r, q);
    *sense = a > kPi ? -1 : 1;
  } else {
    *sense = 1;
  }
}

// The element's start moved to X, keeping the side toward Q.
void OtlinTrimStart(SubEnt& e, const Vector& x, const Vector& q, Vector* p, int mode) {
  if (e.kind == kEntLine) {
    // The part of the line on Q's side of X is kept, running away from X. For (0,0) to (10,0) cut
    // at (4,0), Q at (1,0) leaves (4,0) to (0,0), and Q at (8,0) leaves (4,0) to (10,0).
    Vector a = sub(e.line.start, x), b = sub(e.line.end, x), d = sub(q, x);
    Vector oldStart = e.line.start;
    if (std::hypot(a.x, a.y) < kNear) {
    } else if (std::hypot(b.x, b.y) < kNear || dot(a, d) > 0) {
      e.line.end = oldStart, e.line.start = x;
    } else {
      e.line.start = x;
    }
  } else if (isArcLike(e.kind)) {
    // The arc is put into its counter-clockwise run first, so that the angles measured from its
    // start grow along it.
    if (e.arc.direction != 1.0) {
      std::swap(e.arc.start, e.arc.end);
      e.arc.direction = 1.0;
    }
    Vector m = e.arc.centre, s = e.arc.start, en = e.arc.end;
    double span = angle3(m, s, en);
    double qa = turnAsZero(angle3(m, s, q)), xa = turnAsZero(angle3(m, s, x));
    // A Q outside the arc's span counts as lying at the nearer end.
    if (qa > span) qa = dist(en, q) <= dist(s, q) ? span : 0.0;
    // For an arc from 0 to 90 degrees cut at 60, Q at 30 keeps the first part, now run clockwise
    // from 60 to 0; Q at 80 keeps 60 to 90.
    if (qa <= xa) {
      if (dist(s, x) > kNear) {
        e.arc.end = s, e.arc.start = x, e.arc.direction = -1.0;
      }
    } else if (dist(en, x) > kNear) {
      e.arc.start = x;
    }
  } else {
    return;
  }
  if (mode != 0) {
    Vector s, t;
    if (OtlinElementEnds(e, &s, &t)) *p = t;
  }
}

}  // namespace

// Element i's end joined to element j's start at a crossing of their entities.
int OtlinJoinElements(uint16_t i, uint16_t j, EntRecord** entities, SubEnt* elements, const Vector& q, Vector* p,
                      int mode) {
  if (i == j || !entities[i] || !entities[j]) return 0;
  if (!isTraceKind(entities[i]->kind) || !isTraceKind(entities[j]->kind)) return 0;
  EntParam pi{}, pj{};
  if (!sysDbGetEntParam(entities[i], &pi) || !sysDbGetEntParam(entities[j], &pj)) return 0;
  EntityHndl none{};
  sysSrchSetMark(3, &none);
  // The crossing is sought between the entities, not the trimmed elements, so a piece already cut
  // short can still be joined where its entity runs on.
  FigRec fi = figureOf(pi), fj = figureOf(pj);
  Vector x = *p;
  bool crossed = mode == 2 && sysVclcCrossAuto(&fj, &fi, &x);
  if (!crossed) {
    // The failed attempt was handed x by address, so the starting point is set again.
    x = *p;
    if (!sysVclcCrossAutoApp(&fj, &fi, &x)) return 0;
  }
  OtlinTrimStart(elements[j], x, q, p, mode);
  SubEnt& e = elements[i];
  if (e.kind == kEntLine) {
    if (dist(e.line.start, x) > kNear) e.line.end = x;
    // This holds only if the line's start was already at x and its end stayed where it was. A line
    // from (0,0) to (10,0) with x at (0,0) is turned to run from (10,0) to (0,0), so that it ends
    // at the joint.
    if (dist(e.line.end, x) > kNear) {
      e.line.start = e.line.end;
      e.line.end = x;
    }
  } else if (isArcLike(e.kind)) {
    if (dist(e.arc.start, x) > kNear) e.arc.end = x;
  }
  return 1;
}

namespace {

// The end of a line or an arc (an elliptic arc too), or the default.
Vector OtlinEndPointOr(const SubEnt* elements, uint16_t index, const Vector& fallback) {
  Vector s, t;
  return OtlinElementEnds(elements[index], &s, &t) ? t : fallback;
}

void limitReached(uint16_t count, SubEnt* elements) {
  sysMsgIdBoxGetAnswer(kMsgSelectionLimit, kMsgCaptionWarning, 0x30);
  sysOtlinClipAll(count, elements);
}

}  // namespace
}  // namespace rkoutline

using namespace rkoutline;

RK_API int sysOtlinSetConstMode(uint8_t mode) {
  gConstMode = mode;
  return mode;
}

RK_API int sysOtlinSetOutZone(DrawingId id, const Vector* corner1, const Vector* corner2, uint8_t elliptic) {
  if (!corner1 || !corner2) return 0;
  FindHndl f{};
  EntityHndl h{};
  if (!tvsEnthGetFirst(id, &f, &h)) return 0;
  Vector lo{std::fmin(corner1->x, corner2->x), std::fmin(corner1->y, corner2->y)};
  Vector hi{std::fmax(corner1->x, corner2->x), std::fmax(corner1->y, corner2->y)};
  do {
    EntRecord* e = h.ent;
    // In a do-while loop, continue jumps to the condition, so a skipped entity still moves the
    // walk on.
    if (!e || !passesConstMode(e) || !sysEnthSwitchJudge(&h)) continue;
    bool kind = e->kind == kEntLine || e->kind == kEntCirc || e->kind == kEntArc ||
                (elliptic == 0 && (e->kind == kEntOval || e->kind == kEntEarc));
    // Marks are only added here, so zones set one after another add up until sysOtlinClrOutZone.
    if (kind && sysFindChkAreaInclude(e, lo, hi)) e->flags |= kEntFlagOutZone;
  } while (tvsEnthGetNext(&f, &h));
  gOutZone = true;
  return 1;
}

RK_API int sysOtlinClrOutZone(DrawingId id) {
  FindHndl f{};
  EntityHndl h{};
  if (!tvsEnthGetFirst(id, &f, &h)) return 0;
  do {
    // The mark is cleared whatever the kind or const mode, since the mode may have changed after
    // the marks were set.
    if (h.ent) h.ent->flags &= static_cast<uint16_t>(~kEntFlagOutZone);
  } while (tvsEnthGetNext(&f, &h));
  gOutZone = false;
  return 1;
}

RK_API int sysOtlinPushSubEnt(SubEnt* elements, uint16_t* count, EntRecord** entities, EntRecord** entity,
                              const EntParam* param) {
  if (!elements || !count || !entities || !entity || !*entity || !param) return 0;
  // The kind is tested before anything is written: a refused push leaves
  // both arrays as they were.
  uint8_t kind = (*entity)->kind;
  if (!isTraceKind(kind) || static_cast<uint8_t>(param->kind) != kind) return 0;
  // The caller must provide a free slot at *count in both arrays; the two share one index per
  // element.
  entities[*count] = *entity;
  elementOf(*param, &elements[*count]);
  ++*count;
  return 1;
}

RK_API int sysOtlinOutLineAuto(DrawWindowRecord* window, Vector* point, SubEnt* elements, uint16_t* count,
                               EntRecord** entities, uint8_t elliptic, uint8_t* stepped, int16_t* sense,
                               uint16_t* mark, uint16_t limit) {
  if (!point || !elements || !count || !entities || !stepped || !sense || !mark) return 0;
  if (*count >= limit) {
    limitReached(*count, elements);
    return 1;
  }
  uint16_t group = elliptic ? 39 : 40;
  *mark = *count ? static_cast<uint16_t>(*count - 1) : 0;
  Vector p = *point, q = *point, r = *point;
  int n = 0;
  DrawingId id = tvsDbGetIdFromWnd(reinterpret_cast<HWND>(window));
  if (id == 0) return 0;
  for (;;) {
    EntRecord* found = nullptr;
    int res;
    if (n == 0) {
      EntityHndl h{};
      Vector foot{};
      res = tvsSrchEntity(window, 0, constMode(), group, *point, &foot, &h) ? 1 : 0;
      found = h.ent;
      if (res == 1 && !found) res = 0;
    } else {
      res = OtlinTraceCore(window, &p, &found, *count, entities, elements, *sense, r, elliptic);
    }
    // Counted before the result is examined, so the first pick is step 1 for OtlinOrientNew.
    ++n;
    if (res == -1) {
      // The core has already filled the element at *count; it only has to be counted.
      ++*count;
      OtlinElementEnds(elements[*count - 1], &q, &p);
    } else if (res == 0) {
      break;
    } else if (res == 1) {
      EntParam ep{};
      if (!sysDbGetEntParam(found, &ep) || !sysOtlinPushSubEnt(elements, count, entities, &found, &ep)) return 0;
      SubEnt& last = elements[*count - 1];
      // A circle has no ends and OtlinOrientNew would leave it alone, so it must become an arc
      // first.
      if (last.kind == kEntCirc) OtlinCircleToArc(last, p, *sense);
      // Saved before the orientation moves p: q is where the element is entered, p where it is
      // left.
      q = p;
      OtlinOrientNew(last, &p, n);
    } else {
      return 0;
    }
    uint16_t c = *count;
    if (n == 1) {
      r = *point;
      if (c > 1) {
        // The sense of the earlier picks is kept only if this join succeeds and *stepped was
        // already set.
        int t = OtlinJoinElements(c - 2, c - 1, entities, elements, q, &p, -1);
        OtlinChooseSense(elements[c - 1], q, r, sense, t ? *stepped : 0);
      } else {
        OtlinChooseSense(elements[c - 1], q, r, sense, 0);
      }
    } else {
      r = q;
    }
    // Stopping at the limit still answers 1, but leaves *point and *stepped as they came in.
    if (c >= limit) {
      limitReached(c, elements);
      return 1;
    }
    if (n == 1 && c > 1) {
      Vector saved = p;
      p = q;
      if (OtlinJoinElements(c - 2, c - 1, entities, elements, q, &p, 1) == 1) {
        *mark = 0;
      } else {
        if (*mark != c - 2 && *mark < c) {
          p = OtlinEndPointOr(elements, c - 2, p);
          q = OtlinEndPointOr(elements, *mark, q);
          bool twoLines = elements[c - 2].kind == kEntLine && elements[*mark].kind == kEntLine;
          if (!(twoLines && c - *mark - 2 == 2)) OtlinJoinElements(c - 2, *mark, entities, elements, q, &p, 0);
          *mark = c - 1;
        }
        p = saved;
      }
    }
  }
  // n includes the last turn, which found nothing, so a pick that hit no entity ends with n at 1
  // and leaves *stepped alone.
  if (n > 1) *stepped = 1;
  *point = p;
  return 1;
}

RK_API int sysOtlinAutoFinJob(Vector point, SubEnt* elements, uint16_t* count, EntRecord** entities,
                              uint8_t elliptic, uint16_t mark) {
  if (!elements || !count || !entities) return 0;
  uint16_t c = *count;
  // Doing nothing answers 0.
  if (c < 2 || mark >= c) return 0;
  const SubEnt& first = elements[mark];
  Vector x = point;
  // x tells the join which side of the crossing the marked element keeps: the side toward its own
  // end.
  if (first.kind == kEntLine) {
    x = first.line.end;
  } else if (first.kind == kEntArc) {
    x = first.arc.end;
  } else if (first.kind == kEntEarc) {
    if (!elliptic) return 0;
    x = first.ellipse.end;
  }
  // With mark 0 and three elements, lines at 0 and 2 are not joined and the answer is 0.
  if (elements[c - 1].kind == kEntLine && first.kind == kEntLine && c - mark - 1 == 2) return 0;
  return OtlinJoinElements(c - 1, mark, entities, elements, x, &point, 0);
}
