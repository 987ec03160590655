// Creation of the kinds made of sub-entities: fills (a base point and a
// hatch pattern), paints (their boundary in loop order) and symbols (their
// own geometry and their name).
#include <cstring>
#include <new>
#include <vector>

#include "DB/kind_layouts.h"
#include "DB/paint_loops.h"
#include "DB/put_common.h"
#include "RkDB32/put.h"
#include "RkKinds.h"

using namespace rkdb;

namespace {

// The base point goes into the first point of the chain and the pattern kind into byte 0 of
// integer 0. The boundary elements are written last, into the room that countElements reserved in
// sysDbPutFill.
void writeFill(NewEntity& n, const void* v) {
  const FillParam& p = as<FillParam>(v);
  PointCursor{n.ent->points}.put(p.base);
  // The loop runs to the stored number of reals, so a pattern kind that needs none never touches
  // patternValues, which may then be null.
  for (uint16_t k = 0; k < n.ent->realCount; ++k) setReal(n.ent, k, p.patternValues[k]);
  setByte(n.ent, 0, 0, p.patternKind);
  writeElements(n, p.boundary, p.boundaryCount);
}

// Holds copies of the boundary elements in loop order. putPaint keeps it on its stack until
// putEntity returns, because writePaint reaches it through a bare pointer.
struct OrderedBoundary {
  std::vector<BoundaryElement> elements;
};

void writePaint(NewEntity& n, const void* v) {
  const auto& b = as<OrderedBoundary>(v);
  writeElements(n, b.elements.data(), static_cast<uint16_t>(b.elements.size()));
}

void writeSymb(NewEntity& n, const void* v) {
  const SymbParam& p = as<SymbParam>(v);
  PointCursor{n.ent->points}.put(p.refPoint);
  setReal(n.ent, 0, p.angle);
  setReal(n.ent, 1, p.scale);
  // The reader updates the low half of this integer when it gives a symbol another name, so it has
  // to match the length of the text record.
  intAt(n.ent, 0)->value = p.nameLength;
  char* to = rkStrText(n.ent->text);
  // nameLength counts the terminating zero. With nameLength 5, "ABCDEFG" is stored as "ABCD" and
  // one zero, "AB" as two letters and three zeros. A length of 0 would wrap here, which is why
  // sysDbPutSymb refuses it.
  size_t len = strnlen(p.name, p.nameLength - 1u);
  std::memcpy(to, p.name, len);
  std::memset(to + len, 0, p.nameLength - len);
  writeElements(n, p.members, p.memberCount);
}

int putPaint(DrawingId id, const PaintParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  if (!p || (p->boundaryCount && !p->boundary)) return 0;
  OrderedBoundary ordered;
  for (uint16_t i : paintLoopOrder(p->boundary, p->boundaryCount)) ordered.elements.push_back(p->boundary[i]);
  if (ordered.elements.empty()) return 0;
  // The box, the node counts and the written elements all come from this ordered list, so they
  // agree even when it is shorter than the caller's boundary.
  PaintParam kept{static_cast<uint16_t>(ordered.elements.size()), ordered.elements.data()};
  PutPlan plan{kEntPaint, EntShape{}, boxOfParam(id, kEntPaint, &kept, sizeof kept)};
  if (!countElements(kept.boundary, kept.boundaryCount, &plan.shape)) return 0;
  return putEntity(id, a, plan, writePaint, &ordered, db, ent);
}

}  // namespace

RK_API int sysDbPutFill(DrawingId id, const FillParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  if (!p) return 0;
  PutPlan plan{kEntFill, EntShape{}, boxOfParam(id, kEntFill, p, sizeof *p)};
  plan.shape.points = 1;
  plan.shape.reals = patternReals(p->patternKind);
  plan.shape.ints = 1;
  if (plan.shape.reals && !p->patternValues) return 0;
  if (!countElements(p->boundary, p->boundaryCount, &plan.shape)) return 0;
  return putEntity(id, a, plan, writeFill, p, db, ent);
}

RK_API int sysDbPutPaint(DrawingId id, const PaintParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  try {
    return putPaint(id, p, a, db, ent);
  } catch (const std::bad_alloc&) {
    // Growing the ordered list can throw; the exception is stopped here and the caller gets the
    // same 0 as for a refused paint.
    return 0;
  }
}

RK_API int sysDbPutSymb(DrawingId id, const SymbParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  if (!p || !p->name || p->nameLength == 0) return 0;
  PutPlan plan{kEntSymb, EntShape{}, boxOfParam(id, kEntSymb, p, sizeof *p), false, 1};
  plan.shape.points = 1;
  plan.shape.reals = 2;
  plan.shape.ints = 1;
  plan.shape.textLength = p->nameLength;
  if (!countElements(p->members, p->memberCount, &plan.shape)) return 0;
  return putEntity(id, a, plan, writeSymb, p, db, ent);
}
