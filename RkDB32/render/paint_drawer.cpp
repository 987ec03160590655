// The paint drawer: the paint's boundary sub-entities become element
// records, are closed into loops and filled as one region (islands are the
// inner loops). A sub-entity of another kind or a missing chain element
// fails the draw.
#include <memory>
#include <vector>

#include "RkDB32/vgdi.h"
#include "RkKinds.h"
#include "render/entity_draw.h"
#include "render/paint_loops.h"

namespace {

// The stored count bounds the walk as well as the chain itself: with a count of 3, index 3 gives
// null even if a fourth node is linked, and a chain that ends early gives null too.
template <class Node>
Node* nth(Node* n, int count, int index) {
  if (index >= count) return nullptr;
  for (int i = 0; n && i < index; ++i) n = n->next;
  return n;
}

// A failed read returns zeros and clears ok, and no later read sets it again. So a whole record
// can be filled in one expression and checked once at the end.
struct SubReader {
  const SubEntNode* sub;
  bool ok = true;

  Vector point(int i) {
    PointNode* p = nth(sub->points, sub->pointCount, i);
    ok = ok && p;
    return p ? Vector{p->x, p->y} : Vector{};
  }
  double real(int i) {
    RealNode* r = nth(sub->reals, sub->realCount, i);
    ok = ok && r;
    return r ? r->value : 0.0;
  }
  uint8_t direction() {
    IntNode* n = nth(sub->ints, sub->intCount, 0);
    ok = ok && n;
    return n ? rkIntByte(n, 0) : 0;
  }
};

// One element's record, owned for the draw.
struct ElementRecord {
  LineParam line;
  CircParam circ;
  ArcParam arc;
  OvalParam oval;
  EarcParam earc;
};

// Copies the sub-entity's points and reals into the member of r that fits its kind and returns a
// pointer to that member. The pointer is good only while r stays where it is; for another kind it
// is null and ok becomes false.
void* fill(ElementRecord& r, const SubEntNode* sub, bool* ok) {
  SubReader s{sub};
  void* values = nullptr;
  switch (sub->kind) {
    case kEntLine: r.line = {s.point(0), s.point(1)}; values = &r.line; break;
    case kEntCirc: r.circ = {s.point(0), s.real(0)}; values = &r.circ; break;
    case kEntArc: r.arc = {s.point(0), s.point(1), s.point(2), s.real(0), s.direction()}; values = &r.arc; break;
    case kEntOval: r.oval = {s.point(0), s.real(0), s.real(1), s.real(2)}; values = &r.oval; break;
    case kEntEarc:
      r.earc = {s.point(0), s.point(1), s.point(2), s.real(0), s.real(1), s.real(2), s.direction()};
      values = &r.earc;
      break;
    default: s.ok = false;
  }
  *ok = s.ok;
  return values;
}

// Applies the running drag to one record in place. The default case takes the record for an
// elliptic arc, which holds because fill has already refused every kind not listed here.
void dragElement(BoundaryElement& e) {
  switch (e.kind) {
    case kEntLine: {
      auto* p = static_cast<LineParam*>(e.values);
      dbTransformPoint(&p->start);
      dbTransformPoint(&p->end);
      break;
    }
    case kEntCirc: {
      auto* p = static_cast<CircParam*>(e.values);
      dbTransformPoint(&p->centre);
      dbScaleDragLength(&p->radius);
      break;
    }
    case kEntArc: {
      auto* p = static_cast<ArcParam*>(e.values);
      dbTransformPoint(&p->centre);
      dbTransformPoint(&p->start);
      dbTransformPoint(&p->end);
      dbScaleDragLength(&p->radius);
      break;
    }
    case kEntOval: {
      auto* p = static_cast<OvalParam*>(e.values);
      dbTransformPoint(&p->centre);
      dbScaleDragLength(&p->longRadius);
      dbScaleDragLength(&p->shortRadius);
      dbAddDragAngle(&p->axisAngle);
      break;
    }
    default: {
      auto* p = static_cast<EarcParam*>(e.values);
      dbTransformPoint(&p->centre);
      dbTransformPoint(&p->start);
      dbTransformPoint(&p->end);
      dbScaleDragLength(&p->longRadius);
      dbScaleDragLength(&p->shortRadius);
      dbAddDragAngle(&p->axisAngle);
      break;
    }
  }
}

int drawPaint(EntRecord* ent) {
  int n = ent->subCount;
  if (n == 0) return 1;
  // Sized once and never grown: the elements point into these records, so a reallocation would
  // leave them dangling.
  std::vector<ElementRecord> records(static_cast<size_t>(n));
  std::vector<BoundaryElement> elements(static_cast<size_t>(n));
  std::vector<int> sizes(static_cast<size_t>(n));
  const SubEntNode* sub = ent->subs;
  for (int i = 0; i < n; ++i, sub = sub->next) {
    // The count may promise more sub-entities than the chain holds.
    if (!sub) return 0;
    bool ok = false;
    elements[i] = {sub->kind, fill(records[i], sub, &ok)};
    if (!ok) return 0;
  }
  int loops = 0;
  // This reorders the elements and may swap ends and flip directions inside the records. Those are
  // copies, so the entity itself keeps its stored order.
  dbBuildPaintLoops(elements.data(), n, sizes.data(), &loops);
  if (loops == 0) return 1;
  int used = 0;
  // Only the elements of closed loops count, and they stand at the front: sizes 4 and 1 give 5
  // used elements, and what follows belongs to dropped chains.
  for (int k = 0; k < loops; ++k) used += sizes[k];
  if (dbDragOn()) {
    // Dragged only after the loops are built, so ends are matched on the stored coordinates and a
    // drag's scale cannot open or join a loop.
    for (int i = 0; i < used; ++i) dragElement(elements[i]);
  }
  sysVgdiDrawFillEnti(elements.data(), sizes.data(), loops);
  return 1;
}

}  // namespace

// A hidden paint, or one outside the current pen pass, counts as drawn (1). An exception, such as
// a failed allocation of the vectors, ends here as 0.
int dbDrawPaint(HWND, DbCtrl* db, EntRecord* ent) {
  if (!dbIsEntityVisible(db, ent, 0)) return 1;
  if (!dbInPenPass(ent, 1)) return 1;
  try {
    return drawPaint(ent);
  } catch (...) {
    return 0;
  }
}
