// Merging collinear lines of equal attributes when no loop cut anything:
// each line takes in every line on its infinite line with the same line
// type, colour 1, pen 1, layer, group set and user properties, across gaps
// as well; the merged line is appended as a copy and the lines it took in
// are deleted.
#include <cmath>
#include <cstring>
#include <vector>

#include "RkDB32/attributes.h"
#include "RkDB32/handles.h"
#include "RkEnti32/vector.h"
#include "RkWin.h"
#include "envelope/envelope_run.h"

namespace rkenv {

namespace {

double snapped(double v) { return std::fabs(v) < kSameTol ? 0.0 : v; }

// The attributes two lines must share to merge.
struct MergeKey {
  uint8_t lineType, color1, pen1;
  uint16_t layer, groupSet, propCount;
  std::vector<PropDataRec> props;
};

bool keyOf(const EntityHndl& h, MergeKey* k) {
  const EntRecord* e = h.ent;
  *k = {e->lineType, e->color1, e->pen1, e->layer, e->groupSet, e->propCount, {}};
  if (!e->propCount) return true;
  k->props.resize(e->propCount);
  return tvsEnthGetEnumPropInfs(&h, k->props.data(), e->propCount) == e->propCount;
}

bool canJoin(const EntityHndl& a, const MergeKey& k, const EntityHndl& b) {
  const EntRecord* e = b.ent;
  if ((e->flags & kEntFlagErased) || !isLine(e) || !(e->flags & kEntFlagEnvelope) || e->symbol) return false;
  if (e == a.ent || e->id == a.ent->id) return false;
  if (e->lineType != k.lineType || e->color1 != k.color1 || e->layer != k.layer || e->pen1 != k.pen1 ||
      e->groupSet != k.groupSet || e->propCount != k.propCount) {
    return false;
  }
  for (const PropDataRec& p : k.props) {
    char value[kRkPropValueSize] = "";
    if (tvsEnthGetProperty(&b, p.name, value) && lstrcmpA(value, p.value) != 0) return false;
  }
  return true;
}

}  // namespace

// 0 when B does not lie on A's line; 1 merged; -1 merged across a gap.
int envMergeSegments(Vector* a1, Vector* a2, const Vector& p, const Vector& q) {
  Vector foot;
  if (tvsVclcPerLin(a1, a2, &p, &foot) >= kSameTol || tvsVclcPerLin(a1, a2, &q, &foot) >= kSameTol) return 0;
  double dp = snapped(dot(sub(*a1, p), sub(*a2, p))), dq = snapped(dot(sub(*a1, q), sub(*a2, q)));
  bool pOn = dp <= 0, qOn = dq <= 0;
  if (pOn && qOn) return 1;
  if (pOn != qOn) {
    const Vector& x = pOn ? q : p;
    (dist(*a2, x) <= dist(*a1, x) ? *a2 : *a1) = x;
    return 1;
  }
  if (dot(sub(*a1, p), sub(*a1, q)) <= 0) {  // B spans A
    *a1 = p;
    *a2 = q;
    return 1;
  }
  if (dist(*a2, p) <= dist(*a1, p)) {
    *a2 = dist(*a2, p) >= dist(*a2, q) ? p : q;
  } else {
    *a1 = dist(*a1, p) >= dist(*a1, q) ? p : q;
  }
  return -1;
}

namespace {

// 1 merged, 0 nothing to merge, -1 the merged copy could not be made.
int envMergeOne(Run& r, const EntityHndl& a) {
  MergeKey k;
  Vector a1, a2;
  if (!lineEnds(a.ent, &a1, &a2) || !keyOf(a, &k)) return 0;
  bool merged = false;
  Walk w(r.workId);
  EntityHndl b{};
  for (bool ok = w.first(&b); ok; ok = w.next(&b)) {
    Vector p, q;
    if (!canJoin(a, k, b) || !lineEnds(b.ent, &p, &q) || !envMergeSegments(&a1, &a2, p, q)) continue;
    merged = true;
    if (refreshBox(b)) tvsEnthDel(&b);
  }
  if (!merged) return 0;
  EntityHndl copy{};
  if (!tvsEnthDupHndl(&a, r.workId, &copy, kCopyAtEnd) || !setLineEnds(copy, a1, a2) || !refreshBox(copy)) return -1;
  copy.ent->flags |= kEntFlagEnvelope;
  tvsEnthDel(&a);
  return 1;
}

}  // namespace

int envMergeAll(Run& r) {
  Walk w(r.workId);
  EntityHndl a{};
  for (bool ok = w.first(&a); ok; ok = w.next(&a)) {
    if (!r.pump()) return 0;
    if (!isLine(a.ent)) continue;
    if (envMergeOne(r, a) < 0) {
      r.failed = true;  // the lines taken in are gone: the run leaves the drawing as it was
      return 0;
    }
  }
  markAllInWork(r);
  return 1;
}

}  // namespace rkenv
