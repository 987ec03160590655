// The sanity test of an entity read from a file: degenerate geometry is
// discarded, repeated points of splines and leader lines and degenerate
// sub-entities of fills, paints and symbols are released. A value a rule
// needs that is missing discards the entity. Tolerance 1e-6 throughout.
#include <cmath>

#include "DB/store.h"
#include "RkDB32/entity.h"
#include "RkKinds.h"

namespace {

using rkdb::chainAt;

constexpr double kJudgeTol = 1e-6;

bool differ(const PointNode* a, const PointNode* b) {
  return std::fabs(a->x - b->x) >= kJudgeTol || std::fabs(a->y - b->y) >= kJudgeTol;
}

// Points i and j of a chain differ; false (discard) when one is missing.
bool pointsDiffer(PointNode* chain, uint16_t count, uint32_t i, uint32_t j) {
  const PointNode* a = chainAt(chain, count, i);
  const PointNode* b = chainAt(chain, count, j);
  return a && b && differ(a, b);
}

// |real k| is at least the tolerance; false when it is missing.
bool realCounts(RealNode* chain, uint16_t count, uint32_t k) {
  const RealNode* r = chainAt(chain, count, k);
  return r && std::fabs(r->value) >= kJudgeTol;
}

bool entPointsDiffer(EntRecord* e, uint32_t i, uint32_t j) { return pointsDiffer(e->points, e->pointCount, i, j); }
bool entReal(EntRecord* e, uint32_t k) { return realCounts(e->reals, e->realCount, k); }

// Releases the points that repeat the last kept one; returns the number kept
// and stores it as the point count (and in int 0's low word).
uint16_t dropRepeatedPoints(DbCtrl* db, EntRecord* e) {
  if (!e->points || e->pointCount == 0) return 0;
  uint16_t kept = 1;
  PointNode* lastKept = e->points;
  PointNode* p = lastKept->next;
  for (uint16_t i = 1; i < e->pointCount && p; ++i) {
    PointNode* next = p->next;
    if (!differ(p, lastKept)) {
      rkdb::releaseNow(db->points, p, 1);
    } else {
      lastKept = p;
      ++kept;
    }
    p = next;
  }
  if (kept < e->pointCount) {
    e->pointCount = kept;
    if (IntNode* n0 = chainAt(e->ints, e->intCount, 0)) rkSetIntLow(n0, kept);
  }
  return kept;
}

bool splineKept(DbCtrl* db, EntRecord* e) {
  IntNode* n0 = chainAt(e->ints, e->intCount, 0);
  if (!n0) return false;
  bool closed = rkIntByte(n0, 2) != 0;
  return dropRepeatedPoints(db, e) >= (closed ? 3 : 2);
}

bool leaderLineKept(DbCtrl* db, EntRecord* e) {
  if (!chainAt(e->ints, e->intCount, 0)) return false;
  return dropRepeatedPoints(db, e) >= 2;
}

bool subEntPasses(SubEntNode* s) {
  switch (s->kind) {
    case kEntLine: return pointsDiffer(s->points, s->pointCount, 0, 1);
    case kEntCirc: return realCounts(s->reals, s->realCount, 0);
    case kEntArc: return realCounts(s->reals, s->realCount, 0) && pointsDiffer(s->points, s->pointCount, 0, 1);
    case kEntOval: return realCounts(s->reals, s->realCount, 0) && realCounts(s->reals, s->realCount, 1);
    case kEntEarc:
      return realCounts(s->reals, s->realCount, 0) && realCounts(s->reals, s->realCount, 1) &&
             pointsDiffer(s->points, s->pointCount, 0, 1);
    default: return true;
  }
}

// Releases the sub-entities that fail the test; returns the survivors.
uint16_t dropDegenerateSubEnts(DbCtrl* db, EntRecord* e) {
  uint16_t kept = 0;
  SubEntNode* first = nullptr;
  SubEntNode* s = e->subs;
  for (uint16_t i = 0; i < e->subCount && s; ++i) {
    SubEntNode* next = s->next;
    if (subEntPasses(s)) {
      if (!first) first = s;
      ++kept;
    } else {
      rkdb::releaseSubEnts(db, s, 1, true);
    }
    s = next;
  }
  e->subs = first;
  e->subCount = kept;
  return kept;
}

bool angularKept(EntRecord* e) {
  for (uint32_t j = 2; j <= 5; ++j) {
    if (!entPointsDiffer(e, 1, j)) return false;
  }
  return true;
}

bool mouldKept(EntRecord* e) {
  PointNode* origin = chainAt(e->points, e->pointCount, 0);
  if (!origin || e->pointCount < 6) return false;
  PointNode zero{};
  if (differ(origin, &zero)) return true;
  for (uint32_t j = 2; j <= 5; ++j) {
    if (entPointsDiffer(e, 1, j)) return true;
  }
  return false;
}

bool linearKept(EntRecord* e) {
  IntNode* n1 = chainAt(e->ints, e->intCount, 1);
  if (!n1) return false;
  uint8_t form = rkIntByte(n1, 0);
  return (form == 3 || form == 4) ? entPointsDiffer(e, 12, 4) : entPointsDiffer(e, 4, 3);
}

}  // namespace

RK_API int sysDbEntityJudge(DbCtrl* db, EntRecord* e) {
  if (!db || !e) return 0;
  bool keep = true;
  switch (e->kind) {
    case kEntLine: keep = entPointsDiffer(e, 0, 1); break;
    case kEntCirc:
    case kEntHole: keep = entReal(e, 0); break;
    case kEntArc: keep = entReal(e, 0) && entPointsDiffer(e, 1, 2); break;
    case kEntOval: keep = entReal(e, 0) && entReal(e, 1); break;
    case kEntEarc: keep = entReal(e, 0) && entReal(e, 1) && entPointsDiffer(e, 1, 2); break;
    case kEntSpln: keep = splineKept(db, e); break;
    case kEntDiml: keep = linearKept(e); break;
    case kEntDima: keep = angularKept(e); break;
    case kEntDimo: keep = mouldKept(e); break;
    case kEntDimr:
    case kEntDimb:
    case kEntDimd:
    case kEntDimc:
    case kEntParamr:
    case kEntLtex:
    case kEntBaln: keep = entPointsDiffer(e, 1, 2); break;
    case kEntDimk:
    case kEntParaml: keep = entPointsDiffer(e, 2, 3); break;
    case kEntDims: keep = entPointsDiffer(e, 3, 4); break;
    case kEntLlin: keep = leaderLineKept(db, e); break;
    case kEntFill:
    case kEntPaint: keep = e->subCount > 0 && dropDegenerateSubEnts(db, e) > 0; break;
    case kEntSymb: dropDegenerateSubEnts(db, e); break;
    default: break;
  }
  return keep ? 1 : 0;
}
