// Creation of the figure kinds: line, point, circle, arc, oval, elliptic
// arc, hole, spline, leader line, sheet, referenced symbol and picture and
// the embedded object. Each lays its parameters into its chains.
#include <cstring>

#include "DB/put_common.h"
#include "RkDB32/put.h"
#include "RkKinds.h"

using namespace rkdb;

namespace {

// The sub-entity counts stay 0, as the figure kinds here have none. The counts given must match
// what the kind's writer fills, because the writers follow the chains without checking for their
// end.
EntShape shapeOf(uint32_t points, uint16_t reals, uint16_t ints, uint16_t textLength = 0) {
  EntShape s;
  s.points = static_cast<uint16_t>(points);
  s.reals = reals;
  s.ints = ints;
  s.textLength = textLength;
  return s;
}

// Fewer points give no curve, so splines and leader lines below this count are refused before any
// node is taken.
constexpr uint16_t kMinCurvePoints = 2;

// The order of the puts is the storage order: point 0 is the start, point 1 the end. Each put
// steps to the next node, so two puts need the two points asked for in sysDbPutLine.
void writeLine(NewEntity& n, const void* v) {
  PointCursor c{n.ent->points};
  c.put(as<LineParam>(v).start);
  c.put(as<LineParam>(v).end);
}

// The shape takes one byte of int 0, which is why a point asks for one int although it has no
// whole number to store.
void writePont(NewEntity& n, const void* v) {
  PointCursor{n.ent->points}.put(as<PontParam>(v).point);
  setByte(n.ent, 0, 0, as<PontParam>(v).shape);
}

void writeCirc(NewEntity& n, const void* v) {
  PointCursor{n.ent->points}.put(as<CircParam>(v).centre);
  setReal(n.ent, 0, as<CircParam>(v).radius);
}

// Points are centre, start, end, in that order; the radius is stored as well and not derived from
// them. The direction goes into byte 0 of int 0.
void writeArc(NewEntity& n, const void* v) {
  const ArcParam& p = as<ArcParam>(v);
  PointCursor c{n.ent->points};
  c.put(p.centre);
  c.put(p.start);
  c.put(p.end);
  setReal(n.ent, 0, p.radius);
  setByte(n.ent, 0, 0, p.direction);
}

void writeOval(NewEntity& n, const void* v) {
  const OvalParam& p = as<OvalParam>(v);
  PointCursor{n.ent->points}.put(p.centre);
  setReal(n.ent, 0, p.longRadius);
  setReal(n.ent, 1, p.shortRadius);
  setReal(n.ent, 2, p.axisAngle);
}

// The three reals stand in the same order as in writeOval, and the points and the direction byte
// as in writeArc. Changing one layout alone would break that match.
void writeEarc(NewEntity& n, const void* v) {
  const EarcParam& p = as<EarcParam>(v);
  PointCursor c{n.ent->points};
  c.put(p.centre);
  c.put(p.start);
  c.put(p.end);
  setReal(n.ent, 0, p.longRadius);
  setReal(n.ent, 1, p.shortRadius);
  setReal(n.ent, 2, p.axisAngle);
  setByte(n.ent, 0, 0, p.direction);
}

void writeHole(NewEntity& n, const void* v) {
  PointCursor{n.ent->points}.put(as<HoleParam>(v).centre);
  setReal(n.ent, 0, as<HoleParam>(v).radius);
  setReal(n.ent, 1, as<HoleParam>(v).angle);
}

// Count and closed mark share int 0. The count must be written first, because the assignment sets
// the whole int and would wipe out a mark already placed in byte 2.
void writeSpln(NewEntity& n, const void* v) {
  const SplnParam& p = as<SplnParam>(v);
  PointCursor{n.ent->points}.put(p.points, p.count);
  IntNode* i0 = intAt(n.ent, 0);
  i0->value = p.count;
  rkSetIntByte(i0, 2, p.closed);
}

// Same packing as the spline, count first and then byte 2, here with the mark; the mark's length
// is real 0.
void writeLlin(NewEntity& n, const void* v) {
  const LlinParam& p = as<LlinParam>(v);
  PointCursor{n.ent->points}.put(p.points, p.count);
  setReal(n.ent, 0, p.markLength);
  IntNode* i0 = intAt(n.ent, 0);
  i0->value = p.count;
  rkSetIntByte(i0, 2, p.mark);
}

// The four corners are written without a count in the entity's ints, so the number here and in
// sysDbPutShet must agree.
void writeShet(NewEntity& n, const void* v) {
  const ShetParam& p = as<ShetParam>(v);
  PointCursor{n.ent->points}.put(p.corners, 4);
  setReal(n.ent, 0, p.angle);
  setReal(n.ent, 1, p.scale);
  setByte(n.ent, 0, 0, p.frameKind);
}

// The file name goes into the text record, its length into int 0.
void writeName(EntRecord* e, const char* name, uint16_t length) {
  char* to = rkStrText(e->text);
  // The length includes the terminator, so at most length - 1 characters are taken and at least
  // one zero follows. "A.SYM" with length 8 gives 5 characters and 3 zeros; with length 4 it is
  // cut to "A.S" and one zero. Length 0 would wrap around in the subtraction, which putRsym
  // prevents by refusing it.
  size_t n = strnlen(name, length - 1u);
  std::memcpy(to, name, n);
  std::memset(to + n, 0, length - n);
  intAt(e, 0)->value = length;
}

// Point 0 is the reference point and points 1 to 4 are the frame, hence the five points in
// putRsym. The single int is filled by writeName.
void writeRsym(NewEntity& n, const void* v) {
  const RsymParam& p = as<RsymParam>(v);
  PointCursor c{n.ent->points};
  c.put(p.refPoint);
  c.put(p.frame, 4);
  setReal(n.ent, 0, p.angle);
  setReal(n.ent, 1, p.scale);
  writeName(n.ent, p.fileName, p.nameLength);
}

// The object key needs a whole int, so the format goes into a second one rather than into a spare
// byte.
void writeWinObj(NewEntity& n, const void* v) {
  const WinObjParam& p = as<WinObjParam>(v);
  PointCursor{n.ent->points}.put(p.position);
  setReal(n.ent, 0, p.values[0]);
  setReal(n.ent, 1, p.values[1]);
  intAt(n.ent, 0)->value = p.objectKey;
  setByte(n.ent, 1, 0, p.format);
}

// The writer receives the parameters as an untyped pointer and casts them back, so kind, P and
// writer must belong together; the compiler does not check it. The null test comes first because
// the box is measured from the parameters before any node is taken.
template <class P>
int putSimple(DrawingId id, uint8_t kind, const P* p, const Attr* a, EntShape shape, KindWriter write,
              DbCtrl** db, EntRecord** ent) {
  if (!p) return 0;
  PutPlan plan{kind, shape, boxOfParam(id, kind, p, sizeof *p)};
  return putEntity(id, a, plan, write, p, db, ent);
}

int putRsym(DrawingId id, uint8_t kind, const RsymParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  // The name length becomes the text length of the shape. A zero would reserve no text record, and
  // writeName would have nowhere to write.
  if (!p || !p->fileName || p->nameLength == 0) return 0;
  return putSimple(id, kind, p, a, shapeOf(5, 2, 1, p->nameLength), writeRsym, db, ent);
}

}  // namespace

RK_API int sysDbPutLine(DrawingId id, const LineParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putSimple(id, kEntLine, p, a, shapeOf(2, 0, 0), writeLine, db, ent);
}

RK_API int sysDbPutPont(DrawingId id, const PontParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putSimple(id, kEntPont, p, a, shapeOf(1, 0, 1), writePont, db, ent);
}

RK_API int sysDbPutCirc(DrawingId id, const CircParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putSimple(id, kEntCirc, p, a, shapeOf(1, 1, 0), writeCirc, db, ent);
}

RK_API int sysDbPutArc(DrawingId id, const ArcParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putSimple(id, kEntArc, p, a, shapeOf(3, 1, 1), writeArc, db, ent);
}

RK_API int sysDbPutOval(DrawingId id, const OvalParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putSimple(id, kEntOval, p, a, shapeOf(1, 3, 0), writeOval, db, ent);
}

RK_API int sysDbPutEarc(DrawingId id, const EarcParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putSimple(id, kEntEarc, p, a, shapeOf(3, 3, 1), writeEarc, db, ent);
}

RK_API int sysDbPutHole(DrawingId id, const HoleParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putSimple(id, kEntHole, p, a, shapeOf(1, 2, 0), writeHole, db, ent);
}

RK_API int sysDbPutSpln(DrawingId id, const SplnParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  // These tests cannot be left to putSimple, because the shape is computed from p->count before
  // putSimple is entered.
  if (!p || !p->points || p->count < kMinCurvePoints) return 0;
  return putSimple(id, kEntSpln, p, a, shapeOf(p->count, 0, 1), writeSpln, db, ent);
}

RK_API int sysDbPutLlin(DrawingId id, const LlinParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  if (!p || !p->points || p->count < kMinCurvePoints) return 0;
  // Builds the same plan as putSimple would: one real for the mark length and one int for count
  // and mark.
  PutPlan plan{kEntLlin, shapeOf(p->count, 1, 1), boxOfParam(id, kEntLlin, p, sizeof *p)};
  return putEntity(id, a, plan, writeLlin, p, db, ent);
}

RK_API int sysDbPutShet(DrawingId id, const ShetParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putSimple(id, kEntShet, p, a, shapeOf(4, 2, 1), writeShet, db, ent);
}

// Symbol and picture have the same chains and differ only in the stored kind.
RK_API int sysDbPutRsym(DrawingId id, const RsymParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putRsym(id, kEntRsym, p, a, db, ent);
}

RK_API int sysDbPutRpict(DrawingId id, const RsymParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  return putRsym(id, kEntRpict, p, a, db, ent);
}

RK_API int sysDbPutWinObj(DrawingId id, const WinObjParam* p, const Attr* a, DbCtrl** db, EntRecord** ent) {
  if (!p) return 0;
  // The box comes straight from the parameters, with the two values as extents from the position:
  // position (10,20) with values 30 and 40 gives 10, 20, 40, 60. The null test has to precede this
  // line.
  ExtBox box{p->position.x, p->position.y, p->position.x + p->values[0], p->position.y + p->values[1]};
  PutPlan plan{kEntWinObj, shapeOf(1, 2, 2), boxOf(box)};
  return putEntity(id, a, plan, writeWinObj, p, db, ent);
}
