// The point tests of the effect searches, the reading of a parametric
// dimension and its stored areas, and the fillet preparation shared by the
// fillet search and the fillet move. Relies on the drawing database's
// record access and the region edge tables.
#include <cstring>

#include "RkDB32.h"
#include "RkEnti32.h"
#include "RkKinds.h"
#include "RkSys32.h"
#include "effect.h"

namespace rkparam {

namespace {

// Turns stored parametric dimension records into plain values and decides whether a point belongs
// to a search area. readParamDim and readAreas split one point chain between them: the fixed
// points come first, seven for a length parameter and four for a radius parameter, and the points
// of the areas follow. pointInArea goes from corner comparison to rectangle bounds to the region
// table, which needs memory. prepareFillet finds its lines through the effect items they carry and
// leaves its result in one static FilletState, so a later call overwrites what an earlier one
// left.
constexpr uint32_t kZeroed = 66;

bool onEdge(const Vector& p, const Vector& a, const Vector& b) {
  // The foot lies between a and b when the vectors from it to the two ends oppose each other. With
  // a (0,0) and b (10,0), p (4,0) gives -24 and is on the edge; p (12,0) gives 24 and is not.
  Vector foot;
  double d = tvsVclcPerLin(&a, &b, &p, &foot);
  return std::fabs(d) < kEps && dot(sub(a, foot), sub(b, foot)) <= kEps;
}

// An axis-parallel rectangle of five points, started at any corner and run
// either way; its sorted corners.
bool rectangleOf(const Vector* q, uint16_t n, Vector* lo, Vector* hi) {
  if (n != 5) return false;
  // ccw tests for a horizontal first edge, cw for a vertical one. Coordinates are compared
  // exactly, so a rectangle with rounding differences goes through inPolygon instead. For (0,0),
  // (10,0), (10,5), (0,5) the opposite corners q[0] and q[2] give lo (0,0) and hi (10,5).
  bool ccw = q[1].y == q[0].y && q[2].x == q[1].x && q[3].y == q[2].y && q[3].x == q[0].x;
  bool cw = q[1].x == q[0].x && q[2].y == q[1].y && q[3].x == q[2].x && q[3].y == q[0].y;
  if (!ccw && !cw) return false;
  *lo = {std::fmin(q[0].x, q[2].x), std::fmin(q[0].y, q[2].y)};
  *hi = {std::fmax(q[0].x, q[2].x), std::fmax(q[0].y, q[2].y)};
  return true;
}

bool inPolygon(const Vector& p, const Vector* q, uint16_t n) {
  // Border points are settled before the region table is asked and count as inside. Edges join
  // consecutive points, so an area must repeat its first point at the end to be closed.
  for (uint16_t i = 0; i + 1 < n; ++i) {
    if (samePoint(p, q[i]) || onEdge(p, q[i], q[i + 1])) return true;
  }
  if (samePoint(p, q[n - 1])) return true;
  auto* table = static_cast<SubYdat*>(sysKrnlGlobalAllocPtr(kZeroed, sizeof(SubYdat) * n));
  // Without memory for the table the point counts as outside.
  if (!table) return false;
  uint16_t count = 0;
  for (uint16_t i = 0; i + 1 < n; ++i) {
    FigRec fig{};
    fig.kind = kEntLine;
    fig.line = {q[i], q[i + 1]};
    sysPopinEntToTeTable(&fig, &count, &p, 0.0, table);
  }
  int in = sysPopinCheckAreaIn(table, count);
  sysKrnlGlobalFreePtr(table);
  return in != 0;
}

Vector pointOf(EntRecord* e, uint16_t n) {
  PointNode* p = sysDbGetEntVect(e, n);
  return p ? Vector{p->x, p->y} : Vector{0, 0};
}

FigRec lineFigure(EntRecord* e) {
  FigRec fig{};
  fig.kind = kEntLine;
  fig.line = {pointOf(e, 0), pointOf(e, 1)};
  return fig;
}

// Which fillet line the entity is: 1 or 2, 0 neither.
int filletLineOf(EntRecord* e, int32_t id) {
  if (e->kind != kEntLine || (e->flags & kEntFlagErased)) return 0;
  // A line holding two items of this fillet, say 609 and 610 for both its ends, is neither fillet
  // line.
  int found = 0, items = 0;
  uint16_t left = e->paramDistCount;
  for (ParamDistNode* d = e->paramDists; d && left > 0; d = d->next, --left) {
    if (d->entityId != id) continue;
    ++items;
    if (d->second == 609 || d->second == 610) found = 1;
    if (d->second == 611 || d->second == 612) found = 2;
  }
  return items == 1 ? found : 0;
}

Vector nearestOnLine(EntRecord* line, const Vector& p) {
  FigRec fig = lineFigure(line);
  Vector foot = p;
  double dist = 0;
  sysVclcCalcDistNear(&fig, &p, &p, &foot, &dist);
  return foot;
}

}  // namespace

Vector ParamDim::at(uint16_t code) const {
  // Code 609 gives p[4] on a length parameter and p[3] on a radius parameter. A code the kind does
  // not have gives the origin, not an error.
  if (kind == kEntParaml) {
    if (code == 603) return p[1];
    if (code >= 607 && code <= 611) return p[code - 605];
  } else if (code >= 607 && code <= 609) {
    return p[code - 606];
  }
  return {0, 0};
}

bool readParamDim(const EntityHndl& h, ParamDim* out) {
  if (!h.db || !h.ent || !isParamKind(h.ent->kind)) return false;
  // Filled locally and copied out at the end, so *out is unchanged on failure.
  ParamDim pd;
  pd.h = enthMakeHandle(h.db, h.ent);
  pd.kind = h.ent->kind;
  IntNode* number = sysDbGetEntInt(h.ent, 1);
  IntNode* type = sysDbGetEntInt(h.ent, 2);
  if (!number || !type) return false;
  pd.number = number->value;
  pd.type = rkIntLow(type);
  pd.id = static_cast<int32_t>(h.ent->id);
  uint16_t fixed = pd.kind == kEntParaml ? 7 : 4;
  if (h.ent->pointCount < fixed) return false;
  pd.points = h.ent->pointCount;
  for (uint16_t i = 0; i < 9 && i < h.ent->pointCount; ++i) pd.p[i] = pointOf(h.ent, i);
  *out = pd;
  return true;
}

bool readAreas(const EntityHndl& h, std::vector<std::vector<Vector>>* out) {
  out->clear();
  if (!h.ent || !isParamKind(h.ent->kind)) return false;
  IntNode* head = sysDbGetEntInt(h.ent, 2);
  if (!head) return false;
  uint16_t areas = rkIntHigh(head);
  uint32_t next = h.ent->kind == kEntParaml ? 7 : 4;
  for (uint16_t a = 0; a < areas; ++a) {
    // Two area sizes share one integer node, the even area in the low half and the odd one in the
    // high half: area 3 is the high half of node 4.
    IntNode* sizes = sysDbGetEntInt(h.ent, static_cast<uint16_t>(3 + a / 2));
    if (!sizes) return false;
    uint16_t n = a % 2 == 0 ? rkIntLow(sizes) : rkIntHigh(sizes);
    // Two areas of five points on a radius parameter take points 4 to 8 and 9 to 13, so pointCount
    // must be at least 14. On failure the areas already read stay in *out.
    if (n > kAreaMaxPoints || next + n > h.ent->pointCount) return false;
    std::vector<Vector> area;
    area.reserve(n);
    PointNode* p = sysDbGetEntVect(h.ent, static_cast<uint16_t>(next));
    for (uint16_t i = 0; i < n && p; ++i, p = p->next) area.push_back({p->x, p->y});
    if (area.size() != n) return false;
    out->push_back(std::move(area));
    next += n;
  }
  return true;
}

bool pointInArea(const Vector& p, const Vector* area, uint16_t n, bool corner) {
  if (!area || n < 2) return false;
  if (corner) return n == 5 && (samePoint(p, area[0]) || samePoint(p, area[2]));
  Vector lo, hi;
  if (rectangleOf(area, n, &lo, &hi)) return lo.x <= p.x && p.x <= hi.x && lo.y <= p.y && p.y <= hi.y;
  return inPolygon(p, area, n);
}

FilletState& filletState() {
  static FilletState state;
  return state;
}

bool prepareFillet(const ParamDim& pd, double radius) {
  FilletState& s = filletState();
  // Clearing first leaves ready false after a failed call, though line1 and line2 may already be
  // set.
  s = FilletState{};
  DbCtrl* db = pd.h.db;
  for (EntRecord* e = firstEntity(db); e && !(s.line1 && s.line2); e = nextEntity(db, e)) {
    int which = filletLineOf(e, pd.id);
    if (which == 1 && !s.line1) s.line1 = e;
    if (which == 2 && !s.line2) s.line2 = e;
  }
  if (!s.line1 || !s.line2) return false;
  s.oldCentre = pd.at(607);
  s.t1 = nearestOnLine(s.line1, s.oldCentre);
  s.t2 = nearestOnLine(s.line2, s.oldCentre);
  FigRec f1 = lineFigure(s.line1), f2 = lineFigure(s.line2);
  if (!tvsFgclcCirc2TR(&f1, &f2, &s.t1, &s.t2, radius, &s.centre)) return false;
  // Each shift runs from the old tangent point to the new one. With the axes as lines and a radius
  // going from 5 to 8, a centre moving from (5,5) to (8,8) gives shift1 (3,0) and shift2 (0,3).
  s.shift1 = sub(nearestOnLine(s.line1, s.centre), s.t1);
  s.shift2 = sub(nearestOnLine(s.line2, s.centre), s.t2);
  s.radius = radius;
  s.ready = true;
  return true;
}

void eraseAllMarks(const ParamDim& pd) {
  uint32_t before = sysDbSetParamDispNo(static_cast<uint32_t>(pd.id));
  sysDbDrawParamPntAllMark(pd.h.db->id, nullptr, 0);
  sysDbSetParamDispNo(0);
  (void)before;
}

bool stepHolds(const DbCtrl* db, const EntRecord* e) {
  uint32_t left = e->undoCount;
  for (const StepNode* s = e->undoSteps; s && left > 0; s = s->next, --left)
    if (s->step == db->undoStep) return true;
  return false;
}

void dropEntity(DbCtrl* db, EntRecord* e) {
  EntityHndl h = enthMakeHandle(db, e);
  if (stepHolds(db, e)) {
    sysDbEraseEnt(&h);
    sysDbGarbageEnt(db, e);
  } else {
    tvsEnthDel(&h);
  }
}

bool addToLists(const EntityHndl& h) {
  for (const ViewRegistryBlock* b = h.db->views; b; b = b->next)
    if (b->count) return tvsEnthAddToDisplayList(&h) != 0;
  return true;
}

EntRecord* firstEntity(DbCtrl* db) { return db && db->entities.lastUsed ? db->entities.first : nullptr; }
// The walk ends at lastUsed, not at the end of the chain, so records linked behind it are not
// visited.
EntRecord* nextEntity(DbCtrl* db, EntRecord* e) { return e == db->entities.lastUsed ? nullptr : e->next; }

}  // namespace rkparam
