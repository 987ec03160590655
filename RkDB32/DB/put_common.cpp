// The shared steps of entity creation: box from the parameters, the first
// step, the kind's writer, commit, modified bit, layer use and display
// list; and the writers of text blocks and boundary elements.
#include "DB/put_common.h"

#include <cstring>

#include "DB/drawing_list.h"
#include "RkDB32/drawings.h"
#include "RkDB32/render.h"
#include "RkKinds.h"

namespace rkdb {

namespace {

// The nodes one boundary element takes from the shared runs. countElements sizes the request from
// these counts and writeElements stores them in the sub-entity, so each row must match what
// writeElement puts for that kind.
struct ElementCounts {
  uint8_t kind;
  uint8_t points;
  uint8_t reals;
  uint8_t ints;
};

constexpr ElementCounts kElementCounts[] = {
    {kEntLine, 2, 0, 0}, {kEntCirc, 1, 1, 0}, {kEntArc, 3, 1, 1}, {kEntOval, 1, 3, 0}, {kEntEarc, 3, 3, 1},
};

const ElementCounts* countsOf(uint8_t kind) {
  for (const ElementCounts& c : kElementCounts) {
    if (c.kind == kind) return &c;
  }
  return nullptr;
}

// Write position in the point, real and integer runs shared by all elements of one entity. Neither
// helper tests for the end of a run, so the runs must be at least as long as the elements' counts
// add up to.
struct SubCursor {
  PointCursor points;
  RealNode* reals;
  IntNode* ints;
  void real(double v) {
    reals->value = v;
    reals = reals->next;
  }
  void byte0(uint8_t v) {
    ints->value = v;
    ints = ints->next;
  }
};

// The order of the puts fixes each value's place in its chain: an elliptic arc's reals are long
// radius, short radius, then axis angle.
void writeElement(SubCursor& c, const BoundaryElement& el) {
  switch (el.kind) {
    case kEntLine: {
      const auto* l = static_cast<const LineParam*>(el.values);
      c.points.put(l->start);
      c.points.put(l->end);
      break;
    }
    case kEntCirc: {
      const auto* ci = static_cast<const CircParam*>(el.values);
      c.points.put(ci->centre);
      c.real(ci->radius);
      break;
    }
    case kEntArc: {
      const auto* a = static_cast<const ArcParam*>(el.values);
      c.points.put(a->centre);
      c.points.put(a->start);
      c.points.put(a->end);
      c.real(a->radius);
      c.byte0(a->direction);
      break;
    }
    case kEntOval: {
      const auto* o = static_cast<const OvalParam*>(el.values);
      c.points.put(o->centre);
      c.real(o->longRadius);
      c.real(o->shortRadius);
      c.real(o->axisAngle);
      break;
    }
    case kEntEarc: {
      const auto* ea = static_cast<const EarcParam*>(el.values);
      c.points.put(ea->centre);
      c.points.put(ea->start);
      c.points.put(ea->end);
      c.real(ea->longRadius);
      c.real(ea->shortRadius);
      c.real(ea->axisAngle);
      c.byte0(ea->direction);
      break;
    }
    default: break;
  }
}

void markLayerUsed(DbCtrl* db, const EntRecord* e) {
  if (e->flags & kEntFlagVirtual) return;
  // Layer numbers start at 1 and the array at 0, so layer 1 marks layers[0]; numbers out of range
  // mark nothing.
  if (e->layer >= 1 && e->layer <= kRkLayerCount) db->layers[e->layer - 1].used = 1;
}

}  // namespace

// The copy is unchecked: bodySize must fit in p.raw.
BoxSource boxOfParam(DrawingId id, uint8_t kind, const void* body, size_t bodySize) {
  EntParam p;  // only the kind's body is read, so the rest stays as it is
  p.kind = kind;
  std::memcpy(p.raw, body, bodySize);
  BoxSource s;
  s.result = structBox(findDrawing(id), &p, &s.box);
  return s;
}

int putEntity(DrawingId id, const Attr* attr, const PutPlan& plan, KindWriter write, const void* param,
              DbCtrl** outDb, EntRecord** outEnt) {
  // Tested before any node is taken, so a failed box leaves the store untouched.
  if (plan.box.result == BoxResult::kFailed) return 0;
  NewEntity n;
  int r = dbNewEntRecord(id, attr, plan.shape, &n);
  if (r != 1) return r;
  EntRecord* e = n.ent;
  e->kind = plan.kind;
  e->symbol = plan.symbol;
  // Must come before markLayerUsed, which skips entities that still carry this flag.
  if (plan.neverVirtual) e->flags &= static_cast<uint16_t>(~kEntFlagVirtual);
  // The chains are filled while the runs are still uncommitted; commitEntity follows once the
  // record is complete.
  write(n, param);
  if (plan.box.result == BoxResult::kDone) {
    e->box = plan.box.box;
    e->boxValid |= 1;
  }
  commitEntity(n);
  if (!sysDbSetStatus(id, kDbStatusModified, 1)) return 0;
  markLayerUsed(n.db, e);
  sysDbAddToDisplayList(n.db, e);
  if (outDb) *outDb = n.db;
  if (outEnt) *outEnt = e;
  return 1;
}

// The copy shares the caller's text pointer and owns nothing. A null text is replaced by a static
// string, which outlives the call but must not be written to.
StrAttr creationText(const StrAttr& s, bool forceHorizontal) {
  static const char kEmpty[] = "";
  StrAttr t = s;
  if (forceHorizontal) {
    t.direction = {1.0, 0.0};
    t.refPosition = 5;
  }
  if (!t.text) t.text = const_cast<char*>(kEmpty);
  if (t.textLength == 0) t.textLength = 1;
  return t;
}

// Adds to the sub counts already in the shape, so they must start at zero. A line and an arc give
// 2 + 3 = 5 points, 1 real and 1 integer. On false the shape may be partly filled.
bool countElements(const BoundaryElement* els, uint16_t n, EntShape* shape) {
  if (n && !els) return false;
  shape->subs = n;
  for (uint16_t i = 0; i < n; ++i) {
    const ElementCounts* c = countsOf(els[i].kind);
    if (!c || !els[i].values) return false;
    shape->subPoints += c->points;
    shape->subReals += c->reals;
    shape->subInts += c->ints;
  }
  return true;
}

// Expects elements that countElements has accepted, since the counts looked up here are used
// without a null test.
void writeElements(NewEntity& n, const BoundaryElement* els, uint16_t count) {
  SubCursor c{{n.subPoints}, n.subReals, n.subInts};
  SubEntNode* s = n.runs.subs;
  for (uint16_t i = 0; i < count && s; ++i, s = s->next) {
    const ElementCounts* k = countsOf(els[i].kind);
    s->kind = els[i].kind;
    s->pointCount = k->points;
    // The chain starts are stored before writeElement moves the cursor past them.
    s->points = c.points.p;
    s->realCount = k->reals;
    // With no reals the cursor already stands at a later element's node: for a line followed by a
    // circle, that is the circle's radius.
    s->reals = k->reals ? c.reals : nullptr;
    s->intCount = k->ints;
    s->ints = k->ints ? c.ints : nullptr;
    writeElement(c, els[i]);
  }
}

}  // namespace rkdb
