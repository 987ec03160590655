// Which elements of which entities a parametric dimension moves: the
// per-kind searches of one entity against a search area, recording or
// removing effect items (one mark shown or erased for each), and the
// searches over a whole drawing, among parametric dimensions and for a
// fillet's rectangle. Changes nothing but effect items and marks.
#include <algorithm>
#include <cstring>
#include <vector>

#include "RkDB32.h"
#include "RkEnti32.h"
#include "RkEnti32/param.h"
#include "RkKinds.h"
#include "effect.h"

using namespace rkparam;

namespace {

// Decides, entity by entity, which point and value codes a parametric dimension moves, and keeps
// the effect items in step with that. An area call builds a Search with makeSearch, and searchOne
// sends the entity to the rule for its kind: single points, the entity as a whole, angular
// dimensions or sub-entities. These rules meet in item(), which adds or removes an item and draws
// its mark. The Search travels through them by reference, carrying the area and the flags full and
// recordedLine. Parametric dimensions are also searched against each other, with the stored areas
// from readAreas in place of a caller's area.
constexpr uint16_t kFirstCode = 607;
// Point i of an entity has code 607 + i, so the last index that can be recorded is 213.
constexpr uint16_t kLastPointCode = 820;

struct Search {
  DrawingId id = 0;
  ParamDim pd;
  // Borrowed, not copied: the points must outlive the Search.
  const Vector* area = nullptr;
  uint16_t n = 0;
  bool record = true;        // mode 1 records, any other removes
  bool corner = false;       // a fillet's five-point rectangle
  bool testArea = true;      // false: the whole-entity rule takes every point
  bool recordedLine = false; // a line point was recorded in this fill search
  bool full = false;         // the database could not add an item
};

bool inside(const Search& s, const Vector& p) { return pointInArea(p, s.area, s.n, s.corner); }

void mark(const Search& s, EntRecord* e, const Vector& p) {
  sysDbDrawParamPntMark(s.id, e, &p, s.record ? 1 : 0);
}

// Records or removes one item and shows or erases its mark; false once the
// database can take no more.
bool item(Search& s, const EntityHndl& h, int16_t member, uint16_t code, const Vector* p) {
  // Once an item could not be added, later calls do nothing, so loops that ignore the result add
  // no further items or marks.
  if (s.full) return false;
  int16_t c = static_cast<int16_t>(code);
  if (s.record) {
    if (!tvsEnthPutParamDist(&h, member, c, s.pd.id)) {
      s.full = true;
      return false;
    }
  } else if (!tvsEnthDelParamDist(&h, member, c, s.pd.id)) {
    // There was no item to remove, so no mark is touched and the search goes on.
    return true;
  }
  // Value codes such as a radius come with a null point, because they have no place to mark.
  if (p) mark(s, h.ent, *p);
  return true;
}

std::vector<Vector> enumPoints(const EntityHndl& h) {
  std::vector<Vector> v(h.ent->pointCount);
  // pointCount is the capacity offered to the call; the vector is then cut to the number of points
  // it returned.
  v.resize(tvsEnthGetEnumPoints(&h, v.data(), static_cast<uint16_t>(v.size())));
  return v;
}

// Each examined point inside gets its item; `skip` names indexes passed over.
int eachPointInside(Search& s, const EntityHndl& h, const std::vector<Vector>& pts, size_t count,
                    std::initializer_list<size_t> skip = {}) {
  for (size_t i = 0; i < count && i < pts.size(); ++i) {
    if (kFirstCode + i > kLastPointCode) break;
    if (std::find(skip.begin(), skip.end(), i) != skip.end()) continue;
    // The code follows the index and not the number of hits, so skipped or outside points leave
    // gaps: hits at indexes 0 and 2 give 607 and 609.
    if (inside(s, pts[i])) item(s, h, 0, static_cast<uint16_t>(kFirstCode + i), &pts[i]);
  }
  // The answer 1 means that the kind was examined, not that a point was found.
  return 1;
}

int leaderText(Search& s, const EntityHndl& h) {
  std::vector<Vector> pts = enumPoints(h);
  bool secondIn = false;
  for (size_t i = 0; i < pts.size() && kFirstCode + i <= kLastPointCode; ++i) {
    bool in = inside(s, pts[i]);
    if (in) item(s, h, 0, static_cast<uint16_t>(kFirstCode + i), &pts[i]);
    if (i == 1) secondIn = in;
    // With points 1 and 3 inside and point 2 outside, 607 and 609 are recorded and point 4 onwards
    // is not examined. If point 3 is outside as well, the loop runs on.
    if (i == 2 && in && !secondIn) break;  // point 3 without point 2: the leader ends here
  }
  return 1;
}

// ---------------------------------------------------------------- whole-entity rule
struct Whole {
  std::vector<Vector> test;     // every one must lie inside
  std::vector<Vector> derived;  // marked only
  std::vector<Vector> own;      // recorded, codes 607 on
  std::vector<uint16_t> reals;  // recorded for radius parameters
};

bool fromParam(const EntityHndl& h, Whole* w) {
  EntParam p{};
  if (!tvsEnthGetParam(&h, &p)) return false;
  FigRec fig;
  // The figure is copied out so that the parameter can be freed once, ahead of the switch and its
  // early return. The copy reads sizeof(FigRec) bytes, so EntParam must not be smaller than that.
  std::memcpy(&fig, &p, sizeof fig);
  sysDbFreeEntParam(&p);
  Vector q[5];
  switch (h.ent->kind) {
    case kEntCirc:
      sysVclcCalcCircPnt(q, &fig.circ.centre, fig.circ.radius, 0.0);
      w->own = {fig.circ.centre};
      w->derived.assign(q, q + 4);
      w->reals = {509};
      break;
    case kEntOval:
      sysVclcCalcOvalPnt(q, &fig.oval.centre, fig.oval.longRadius, fig.oval.shortRadius, fig.oval.axisAngle);
      w->own = {fig.oval.centre};
      // Entry 0 is passed over; the four entries after it are the outline points to test and mark.
      w->derived.assign(q + 1, q + 5);
      w->reals = {510, 511};
      break;
    case kEntHole: {
      const HoleParam& hole = *reinterpret_cast<const HoleParam*>(fig.raw);
      sysVclcCalcCircPnt(q, &hole.centre, hole.radius, hole.angle);
      w->own = {hole.centre};
      w->derived.assign(q, q + 4);
      w->reals = {508};
      break;
    }
    default: return false;
  }
  // The centre and its four outline points must all lie inside. A circle whose centre is in the
  // area but whose outline crosses the border is therefore not taken.
  w->test = w->own;
  w->test.insert(w->test.end(), w->derived.begin(), w->derived.end());
  return true;
}

bool wholeOf(Search& s, const EntityHndl& h, Whole* w) {
  uint8_t k = h.ent->kind;
  if (k == kEntCirc || k == kEntOval || k == kEntHole) return fromParam(h, w);
  std::vector<Vector> pts = enumPoints(h);
  auto first = [&](size_t n) { return std::vector<Vector>(pts.begin(), pts.begin() + std::min(n, pts.size())); };
  size_t np = pts.size();
  switch (k) {
    case kEntArc:
    case kEntEarc:
      if (np < 3) return false;
      w->own = first(3);
      // The first point is recorded but not tested, so an arc is taken when its second and third
      // points are inside, even if the first lies outside.
      w->test.assign(pts.begin() + 1, pts.begin() + 3);
      w->reals = k == kEntArc ? std::vector<uint16_t>{509} : std::vector<uint16_t>{510, 511};
      return true;
    case kEntDimr: w->own = pts; w->test = first(3); return true;
    case kEntDimb: w->own = pts; w->test = pts; return true;
    case kEntDimd: {
      // The value 13 may show up in the attribute's word or in its byte; either one selects the
      // three-point form. That form tests its first point too, while the four-point form records
      // the first point without testing it.
      bool three = tvsEnthGetWord(&h, kCodeValueKind) == 13;
      if (tvsEnthGetByte(&h, kCodeValueKind) == 13) three = true;
      w->own = first(three ? 3 : 4);
      if (three) w->test = w->own;
      else if (np >= 4) w->test.assign(pts.begin() + 1, pts.begin() + 4);
      return true;
    }
    case kEntDimc:
      if (np < 1) return false;
      // The last point is neither recorded nor tested. With eight points, seven are recorded under
      // 607 to 613; all seven are tested in an ordinary area, but just the first five for a
      // fillet.
      w->own = first(np - 1);
      w->test = first(s.corner ? (np >= 3 ? np - 3 : 0) : np - 1);
      return true;
    case kEntDimk:
      if (np < 2) return false;
      // The last two points are left out of both the record and the test.
      w->own = first(np - 2);
      w->test = w->own;
      return true;
    case kEntParamr: w->own = first(3); w->test = w->own; return true;
    default: return false;
  }
}

// The fillet's own test for the radius-family kinds: the entity's first
// point at the fillet's centre, its second at the fillet's radius, same way.
bool onFilletCircle(const Search& s, const EntityHndl& h, const Whole& w) {
  if (w.own.size() < 2) return false;
  // With the centre at (0,0) and the fillet's 608 at (5,0), a second point (3,4) passes: its
  // length is 5 and the dot product 15. The point (-3,4) has the same length but gives -15, so it
  // points the other way and fails.
  Vector c = s.pd.at(607), r = sub(s.pd.at(608), c);
  if (!samePoint(w.own[0], c)) return false;
  // For this form a matching centre is enough; the second point is not compared.
  if (h.ent->kind == kEntDimd && tvsEnthGetByte(&h, kCodeValueKind) == 13) return true;
  Vector d = sub(w.own[1], c);
  return std::fabs(length(d) - length(r)) < kEps && dot(d, r) >= 0;
}

int wholeEntity(Search& s, const EntityHndl& h) {
  Whole w;
  if (!wholeOf(s, h, &w)) return 0;
  uint8_t k = h.ent->kind;
  // For these kinds the fillet's circle replaces the area test. The others, such as circles and
  // arcs, still go through inside(), which in corner mode accepts just two corners of the area.
  bool cornerTest = s.corner && (k == kEntDimr || k == kEntDimb || k == kEntDimd || k == kEntDimk || k == kEntParamr);
  if (cornerTest) {
    if (!onFilletCircle(s, h, w)) return 0;
  } else if (s.testArea) {
    // The whole test runs before the first item is written, so an entity that fails it gets no
    // items.
    for (const Vector& p : w.test)
      if (!inside(s, p)) return 0;
  }
  // Radii are recorded for a radius parameter alone; a length parameter moves the points and
  // leaves the radius codes without an item.
  if (s.pd.kind == kEntParamr) {
    for (uint16_t code : w.reals)
      if (!item(s, h, 0, code, nullptr)) return 1;
  }
  for (size_t i = 0; i < w.own.size() && kFirstCode + i <= kLastPointCode; ++i)
    if (!item(s, h, 0, static_cast<uint16_t>(kFirstCode + i), &w.own[i])) return 1;
  // Derived points have no code of their own, so they get a mark but no item.
  for (const Vector& p : w.derived) mark(s, h.ent, p);
  return 1;
}

// ---------------------------------------------------------------- angular dimension
int angular(Search& s, const EntityHndl& h) {
  std::vector<Vector> pts = enumPoints(h);
  size_t n = std::min<size_t>(pts.size(), 9);
  bool early = false, in2 = false, in3 = false;
  for (size_t i = 0; i < n; ++i) {
    uint16_t code = static_cast<uint16_t>(kFirstCode + i);
    bool in = inside(s, pts[i]);
    if (i == 1) in2 = in;
    if (i == 2) in3 = in;
    // Ordinary case: a point is recorded if it is inside, but those from the fourth on need one of
    // the first three inside as well. If none was, the first later point found inside ends the
    // loop unrecorded.
    if (i < 3 || !s.pd.fillet()) {
      if (!in) continue;
      if (i >= 3 && !early) break;
      if (i < 3) early = true;
      item(s, h, 0, code, &pts[i]);
      continue;
    }
    // Fillet case: from the fourth on, a point's own position does not count. Points 5, 7 and 9
    // (611, 613, 615) follow point 2, and points 4, 6 and 8 (610, 612, 614) follow point 3.
    // Removal tries each of them, whatever the area says.
    bool odd = (i + 1) % 2 == 1;
    if (!s.record || (odd ? in2 : in3)) item(s, h, 0, code, &pts[i]);
  }
  return 1;
}

// ---------------------------------------------------------------- sub-entities
void subEntity(Search& s, const EntityHndl& h, uint16_t k) {
  SubEntNode* sub = sysDbGetEntSubEnt(h.ent, k);
  if (!sub) return;
  // Members count from 1 because 0 stands for the entity itself in the other rules.
  int16_t member = static_cast<int16_t>(k + 1);
  std::vector<Vector> pts;
  for (PointNode* p = sub->points; p && pts.size() < sub->pointCount; p = p->next) pts.push_back({p->x, p->y});
  auto realOf = [&](uint16_t n) {
    // A missing value reads as 0, which shrinks the outline to be tested onto the centre.
    RealNode* r = sysDbGetSubEntReal(sub, n);
    return r ? r->value : 0.0;
  };
  std::vector<Vector> test, own;
  std::vector<uint16_t> reals;
  switch (sub->kind) {
    case kEntLine:
      // The ends of a line are judged one by one, so one end can move while the other stays. The
      // shapes below are taken whole or not at all.
      for (size_t i = 0; i < pts.size() && i < 2; ++i) {
        if (!inside(s, pts[i])) continue;
        // Set when recording succeeded, never when removing; fillOrPaint reads it after the last
        // part.
        if (item(s, h, member, static_cast<uint16_t>(kFirstCode + i), &pts[i])) s.recordedLine = s.record;
      }
      return;
    case kEntCirc: {
      if (pts.empty()) return;
      Vector q[4];
      sysVclcCalcCircPnt(q, &pts[0], realOf(0), 0.0);
      own = {pts[0]};
      test = {pts[0], q[0], q[1], q[2], q[3]};
      reals = {509};
      break;
    }
    case kEntOval: {
      if (pts.empty()) return;
      Vector q[5];
      sysVclcCalcOvalPnt(q, &pts[0], realOf(0), realOf(1), realOf(2));
      own = {pts[0]};
      test.assign(q, q + 5);
      // Entry 0 is replaced by the centre, leaving the centre and four outline points to test.
      test[0] = pts[0];
      reals = {510, 511};
      break;
    }
    case kEntArc:
    case kEntEarc:
      if (pts.size() < 3) return;
      own.assign(pts.begin(), pts.begin() + 3);
      // Here the first point is tested as well, unlike an arc that is an entity of its own in
      // wholeOf.
      test = own;
      reals = sub->kind == kEntArc ? std::vector<uint16_t>{509} : std::vector<uint16_t>{510, 511};
      break;
    default: return;  // points and unknown parts give nothing
  }
  if (s.testArea)
    for (const Vector& p : test)
      if (!inside(s, p)) return;
  if (s.pd.kind == kEntParamr)
    for (uint16_t code : reals)
      if (!item(s, h, member, code, nullptr)) return;
  for (size_t i = 0; i < own.size(); ++i)
    if (!item(s, h, member, static_cast<uint16_t>(kFirstCode + i), &own[i])) return;
}

int fillOrPaint(Search& s, const EntityHndl& h) {
  // One Search serves many entities in a whole-drawing search, so a line recorded in an earlier
  // fill must not count for this one.
  s.recordedLine = false;
  for (uint16_t k = 0; k < h.ent->subCount; ++k) subEntity(s, h, k);
  // The parts must come first, since they set recordedLine. A fill's own points are recorded only
  // after one of its boundary lines was; removal tries them regardless. A paint entity gets items
  // for its parts alone.
  if (h.ent->kind == kEntFill && (s.recordedLine || !s.record)) {
    std::vector<Vector> pts = enumPoints(h);
    eachPointInside(s, h, pts, pts.size());
  }
  return 1;
}

int symbol(Search& s, const EntityHndl& h) {
  std::vector<Vector> pts = enumPoints(h);
  // A symbol's own points do not depend on its parts: both are searched, the points as member 0
  // and the parts from member 1.
  eachPointInside(s, h, pts, pts.size());
  for (uint16_t k = 0; k < h.ent->subCount; ++k) subEntity(s, h, k);
  return 1;
}

// ---------------------------------------------------------------- parametric dimensions as targets
int lengthTarget(Search& s, const EntityHndl& h) {
  ParamDim t;
  if (!readParamDim(h, &t)) return 0;
  // When recording, a target with a lower number than the searching dimension gets nothing: number
  // 3 does not move number 2. Removal ignores the numbers, so older items can still be taken off.
  if (s.record && t.number < s.pd.number) return 1;
  const uint16_t codes[] = {603, 607, 608, 609, 610};
  for (uint16_t code : codes) {
    Vector p = t.at(code);
    if (inside(s, p)) item(s, h, 0, code, &p);
  }
  if (t.type == 1 || t.type == 3) {
    // A reference point inside the area therefore leaves two items, 603 from the loop above and
    // 611 from here.
    Vector p = t.at(603);  // the reference point tested again, kept under 611
    if (inside(s, p)) item(s, h, 0, 611, &p);
  }
  return 1;
}

int radiusTargetPoints(Search& s, const EntityHndl& h) {
  // Each point stands alone here, whereas searchParamTarget takes a radius parameter whole or not
  // at all.
  for (uint16_t code = 607; code <= 609; ++code) {
    Vector p;
    if (tvsEnthGetVector(&h, code, &p) && inside(s, p)) item(s, h, 0, code, &p);
  }
  return 1;
}

bool searchable(const EntityHndl& h) { return sysEnthSwitchJudge(&h) != 0; }

int searchOne(Search& s, const EntityHndl& h, bool admitParams) {
  if (!h.db || !h.ent) return 0;
  // Too few points for an area is not a failure: the answer is 1 and nothing changes.
  if (s.n < 3) return 1;
  if (!searchable(h)) return 0;
  switch (h.ent->kind) {
    case kEntLine:
    case kEntPont:
    case kEntSpln:
    case kEntLlin:
    case kEntWinObj:
    case kEntAtex:
    case kEntSytx:
    case kEntBaln:
    case kEntMakr: {
      std::vector<Vector> pts = enumPoints(h);
      return eachPointInside(s, h, pts, pts.size());
    }
    case kEntLtex: return leaderText(s, h);
    case kEntRsym:
    case kEntRpict: {
      Vector p;
      if (tvsEnthGetVector(&h, 603, &p) && inside(s, p)) item(s, h, 0, 603, &p);
      return 1;
    }
    case kEntPlst: {
      Vector p;
      if (tvsEnthGetVector(&h, 607, &p) && inside(s, p)) item(s, h, 0, 607, &p);
      return 1;
    }
    case kEntCirc:
    case kEntArc:
    case kEntOval:
    case kEntEarc:
    case kEntHole:
    case kEntDimr:
    case kEntDimb:
    case kEntDimd:
    case kEntDimc:
    case kEntDimk: return wholeEntity(s, h);
    case kEntDiml: {
      uint8_t vk = tvsEnthGetByte(&h, kCodeValueKind);
      std::vector<Vector> pts = enumPoints(h);
      // For value kinds 3 and 4, indexes 0 to 9 and 11 are examined (607 to 616 and 618); index 10
      // is passed over. For the others the count stops at ten, so the skip has no effect.
      return eachPointInside(s, h, pts, vk == 3 || vk == 4 ? 12 : 10, {10});
    }
    case kEntDimo:
    case kEntDims: {
      std::vector<Vector> pts = enumPoints(h);
      // Of the first nine points the last two are skipped, which leaves codes 607 to 613.
      return eachPointInside(s, h, pts, 9, {7, 8});
    }
    case kEntDima: return angular(s, h);
    case kEntFill:
    case kEntPaint: return fillOrPaint(s, h);
    case kEntSymb: return symbol(s, h);
    // Without admitParams a parametric dimension is refused with 0, so an ordinary search does not
    // link dimensions to each other.
    case kEntParaml: return admitParams ? lengthTarget(s, h) : 0;
    case kEntParamr: return admitParams ? radiusTargetPoints(s, h) : 0;
    default: return 0;
  }
}

bool makeSearch(Search* s, const EntityHndl* param, const Vector* area, uint16_t n, uint8_t mode) {
  if (!param || !param->db || !param->ent || !readParamDim(*param, &s->pd)) return false;
  s->id = param->db->id;
  s->area = area;
  // A null area forces the count to 0, so inside() answers false instead of reading points.
  s->n = area ? n : 0;
  s->record = mode == 1;
  s->corner = s->pd.fillet();
  return true;
}

// A target parametric dimension searched by another's stored area: a
// length parameter by its own rule, a radius parameter by the whole rule.
void searchParamTarget(Search& s, const EntityHndl& target) {
  // Called directly and not through searchOne, so neither the sysEnthSwitchJudge test nor
  // admitParams applies to these targets.
  if (target.ent->kind == kEntParaml) lengthTarget(s, target);
  else if (target.ent->kind == kEntParamr) wholeEntity(s, target);
}

// Every stored area of `source` searched (mode 1) on `target`.
int areasOnTarget(const ParamDim& source, const EntityHndl& target) {
  std::vector<std::vector<Vector>> areas;
  if (!readAreas(source.h, &areas)) return 0;
  for (const std::vector<Vector>& a : areas) {
    if (a.size() < 3) continue;
    // A fresh Search for each area starts in recording mode with its flags clear. Its area pointer
    // refers into `areas`, which lives until the loop is done.
    Search s;
    s.id = source.h.db->id;
    s.pd = source;
    s.area = a.data();
    s.n = static_cast<uint16_t>(a.size());
    s.corner = source.fillet();
    searchParamTarget(s, target);
  }
  return 1;
}

// The drawing walk also yields erased entities, so they have to be filtered out here.
bool liveParam(EntRecord* e) { return isParamKind(e->kind) && !(e->flags & kEntFlagErased); }

// Records what the stored areas of every parametric dimension before
// `target` in the list give it.
int previousOnes(DbCtrl* db, EntRecord* target) {
  EntityHndl th = enthMakeHandle(db, target);
  for (EntRecord* e = firstEntity(db); e && e != target; e = nextEntity(db, e)) {
    if (!liveParam(e)) continue;
    ParamDim src;
    // One unreadable source ends the walk with 0; items recorded from the sources before it stay.
    if (!readParamDim(enthMakeHandle(db, e), &src) || !areasOnTarget(src, th)) return 0;
    eraseAllMarks(src);
  }
  return 1;
}

// The stored areas of `source` on every other parametric dimension.
int oneOnAllOthers(DbCtrl* db, EntRecord* source) {
  // The opposite direction to previousOnes: one source, many targets, and targets ahead of the
  // source in the list are included.
  ParamDim src;
  if (!readParamDim(enthMakeHandle(db, source), &src)) return 0;
  for (EntRecord* e = firstEntity(db); e; e = nextEntity(db, e)) {
    if (e == source || !liveParam(e)) continue;
    if (!areasOnTarget(src, enthMakeHandle(db, e))) return 0;
  }
  eraseAllMarks(src);
  return 1;
}

// The fillet's two tangent lines found by their geometry: a visible line at
// the fillet's radius from its centre, touching at a corner of the area
// with exactly one of its ends there; both get their item.
bool tangentLines(Search& s, DbCtrl* db, EntRecord** first, EntRecord** second) {
  // Both slots must come in null, because a filled slot is not searched for again.
  if (s.n != 5) return false;
  Vector c = s.pd.at(607);
  double radius = length(sub(s.pd.at(608), c));
  int16_t codes[2] = {0, 0};
  for (EntRecord* e = firstEntity(db); e && !(*first && *second); e = nextEntity(db, e)) {
    EntityHndl h = enthMakeHandle(db, e);
    if (e->kind != kEntLine || !searchable(h)) continue;
    PointNode* a = sysDbGetEntVect(e, 0);
    PointNode* b = sysDbGetEntVect(e, 1);
    if (!a || !b) continue;
    FigRec fig{};
    fig.kind = kEntLine;
    fig.line = {{a->x, a->y}, {b->x, b->y}};
    Vector near = c;
    double dist = 0;
    sysVclcCalcDistNear(&fig, &c, &c, &near, &dist);
    // The line is tangent when its nearest point to the centre is exactly one radius away, within
    // kEps.
    if (std::fabs(length(sub(near, c)) - radius) >= kEps) continue;
    for (int corner = 0; corner < 2; ++corner) {
      EntRecord** slot = corner == 0 ? first : second;
      if (*slot || !samePoint(near, s.area[corner * 2])) continue;
      // With the centre at (5,5), radius 5 and area[0] at (5,0), a line from (5,0) to (20,0)
      // touches with its start and gets 609; drawn the other way round it gets 610. The second
      // line gets 611 or 612 in the same manner. filletLineOf later recognises the lines by these
      // codes.
      bool atStart = samePoint(fig.line.start, near), atEnd = samePoint(fig.line.end, near);
      // Equal answers mean that neither end touches there, or that both do on a line of no length.
      if (atStart == atEnd) continue;
      *slot = e;
      codes[corner] = static_cast<int16_t>((corner == 0 ? 609 : 611) + (atStart ? 0 : 1));
    }
  }
  if (!*first || !*second) return false;
  FigRec f1{}, f2{};
  f1.kind = f2.kind = kEntLine;
  f1.line = {{sysDbGetEntVect(*first, 0)->x, sysDbGetEntVect(*first, 0)->y},
             {sysDbGetEntVect(*first, 1)->x, sysDbGetEntVect(*first, 1)->y}};
  f2.line = {{sysDbGetEntVect(*second, 0)->x, sysDbGetEntVect(*second, 0)->y},
             {sysDbGetEntVect(*second, 1)->x, sysDbGetEntVect(*second, 1)->y}};
  Vector centre;
  // The circle is tried before any item is written, so lines that allow none stay unchanged. The
  // centre it returns is not used.
  if (!tvsFgclcCirc2TR(&f1, &f2, &s.area[0], &s.area[2], radius, &centre)) return false;
  EntityHndl h1 = enthMakeHandle(db, *first), h2 = enthMakeHandle(db, *second);
  Vector m1 = s.area[0], m2 = s.area[2];
  item(s, h1, 0, static_cast<uint16_t>(codes[0]), &m1);
  item(s, h2, 0, static_cast<uint16_t>(codes[1]), &m2);
  return true;
}

bool boxOverlaps(const ExtBox& b, const Vector& lo, const Vector& hi) {
  // Boxes that merely touch count as overlapping, in keeping with areas whose borders are inside.
  return b.minX <= hi.x && lo.x <= b.maxX && b.minY <= hi.y && lo.y <= b.maxY;
}

}  // namespace

RK_API int sysParamAreaSearch(EntityHndl* ent, EntityHndl* param, const Vector* area, uint16_t n, uint8_t mode,
                              uint8_t admitParams) {
  if (!ent || !ent->db || !ent->ent) return 0;
  // An area of fewer than three points encloses nothing; this is answered as success before the
  // parameter is looked at.
  if (!area || n < 3) return 1;
  Search s;
  if (!makeSearch(&s, param, area, n, mode)) return 0;
  return searchOne(s, enthMakeHandle(ent->db, ent->ent), admitParams != 0);
}

RK_API int sysParamPutEffectAllPnt(EntityHndl* ent, EntityHndl* param, const Vector* area, uint16_t n, uint8_t mode,
                                   uint16_t subIndex) {
  if (!ent || !ent->db || !ent->ent) return 0;
  EntityHndl h = enthMakeHandle(ent->db, ent->ent);
  if (!searchable(h)) return 0;
  Search s;
  if (!makeSearch(&s, param, area, n, mode)) return 0;
  // With fewer than five points the whole-entity rule skips its area test and takes the entity as
  // given. The fillet's circle test still applies to the radius family.
  s.testArea = area && n >= 5;
  switch (h.ent->kind) {
    case kEntCirc:
    case kEntArc:
    case kEntDimr:
    case kEntDimb:
    case kEntDimd:
    case kEntDimk: return wholeEntity(s, h);
    case kEntFill:
      if (s.testArea) {
        std::vector<Vector> pts = enumPoints(h);
        return eachPointInside(s, h, pts, pts.size());
      }
      // subIndex counts from 0, while the item written for that part carries subIndex + 1 as its
      // member.
      if (subIndex >= h.ent->subCount) return 0;
      subEntity(s, h, subIndex);
      return 1;
    default: return 0;
  }
}

RK_API int sysParamAreaSearchAll(DrawingId id, EntityHndl* param, const Vector* area, uint16_t n, uint8_t mode,
                                 uint8_t admitParams) {
  if (!area || n < 3) return 1;
  DbCtrl* db = sysDbGetCtrlPtr(id);
  Search s;
  if (!db || !makeSearch(&s, param, area, n, mode)) return 0;
  EntRecord* skip1 = nullptr;
  EntRecord* skip2 = nullptr;
  bool prefilter = !s.pd.fillet();
  // Starting from reversed extremes lets the first area point set all four bounds.
  Vector lo{1e200, 1e200}, hi{-1e200, -1e200};
  if (s.pd.fillet()) {
    // The two tangent lines get their items here and are skipped in the walk below, which would
    // otherwise search them a second time by the plain point rule.
    if (!tangentLines(s, db, &skip1, &skip2)) return 0;
  } else {
    for (uint16_t i = 0; i < n; ++i) {
      lo = {std::fmin(lo.x, area[i].x), std::fmin(lo.y, area[i].y)};
      hi = {std::fmax(hi.x, area[i].x), std::fmax(hi.y, area[i].y)};
    }
    // An area whose points all coincide is refused.
    if (lo.x == hi.x && lo.y == hi.y) return 0;
  }
  for (EntRecord* e = firstEntity(db); e && !s.full; e = nextEntity(db, e)) {
    if (e == skip1 || e == skip2 || e->kind == 0) continue;
    EntityHndl h = enthMakeHandle(db, e);
    // The cheap box test spares entities far from the area a full search. Symbols and parametric
    // dimensions bypass it, and so does an entity whose box cannot be had; for a fillet it is off
    // altogether.
    if (prefilter && e->kind != kEntSymb && !isParamKind(e->kind)) {
      ExtBox box{};
      if (tvsEnthGetExtBox(&h, &box) && !boxOverlaps(box, lo, hi)) continue;
    }
    searchOne(s, h, admitParams != 0);
  }
  return 1;
}

RK_API int sysParamAreaSearchPrevEnt(EntityHndl* param, uint8_t later) {
  if (!param || !param->db || !param->ent || !isParamKind(param->ent->kind)) return 0;
  DbCtrl* db = param->db;
  if (!previousOnes(db, param->ent)) return 0;
  if (!later) return 1;
  // Each later dimension is searched against everything before it, not just against `param`. In
  // the order A, B, C, D with `param` B, B is searched by A, C by A and B, and D by A, B and C.
  for (EntRecord* e = nextEntity(db, param->ent); e; e = nextEntity(db, e)) {
    if (liveParam(e) && !previousOnes(db, e)) return 0;
  }
  return 1;
}

RK_API int sysParamAreaSearchParam(DrawingId id) {
  DbCtrl* db = sysDbGetCtrlPtr(id);
  if (!db || !firstEntity(db)) return 0;
  // Each ordered pair is searched once: three live dimensions give six searches of one against
  // another. A drawing with entities but no parametric dimension answers 1.
  for (EntRecord* e = firstEntity(db); e; e = nextEntity(db, e)) {
    if (liveParam(e) && !oneOnAllOthers(db, e)) return 0;
  }
  return 1;
}

RK_API int sysParamAreaSearchParamEnt(EntityHndl* param) {
  if (!param || !param->db || !param->ent || !isParamKind(param->ent->kind)) return 0;
  return oneOnAllOthers(param->db, param->ent);
}

RK_API int sysParamFilletAreaSearchAll(DrawingId id, EntityHndl* fillet, EntityHndl* ent, uint8_t mode) {
  if (!fillet || !ent || !fillet->ent || !ent->ent || !fillet->db || !ent->db || fillet->ent == ent->ent) return 0;
  ParamDim pd;
  if (!readParamDim(*fillet, &pd) || !pd.fillet() || !sysDbGetCtrlPtr(id)) return 0;
  // Called with the present radius, just to find the two lines, which must already carry their 609
  // to 612 items. It replaces the shared FilletState as a side effect.
  if (!prepareFillet(pd, length(sub(pd.at(608), pd.at(607))))) return 0;
  FilletState& f = filletState();
  // The fillet's own lines are refused, so their single items stay as tangentLines made them.
  if (ent->ent == f.line1 || ent->ent == f.line2) return 0;
  EntityHndl h = enthMakeHandle(ent->db, ent->ent);
  if (mode == 0) {
    tvsEnthDelParamEntDist(&h, pd.id);
    return 1;
  }
  // A radius parameter has four fixed points, so its first area starts at p[4]; five points end at
  // p[8], which takes nine in all.
  if (pd.points < 9) return 0;
  sysParamAreaSearch(&h, fillet, &pd.p[4], 5, 1, 0);
  return 1;
}
