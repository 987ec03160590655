// Small utilities of the vector kernel beside the point modes: the box
// test, the rubber-band point, the middle of an arc, the corners of a parts
// list's table and the transform of sub-entities in place.
#include <cmath>

#include "RkDB32/calc.h"
#include "RkDB32/environment.h"
#include "RkEnti32/snap.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkStore.h"
#include "vector/vector_ops.h"

namespace {

using rkvec::add;
using rkvec::mul;
using rkvec::sub;

// Leaves a table's stored sizes unchanged when the drawing's paper scale cannot be read.
constexpr double kDefaultPaperScale = 1.0;
constexpr uint32_t kPlstRowPitch = 15;    // real 15
constexpr uint32_t kPlstFirstRow = 14;    // real 14
constexpr uint32_t kPlstFirstWidth = 16;  // reals 16 .. 15 + columns
constexpr uint32_t kPlstCornerInt = 2;    // int 2 d0: the justification

// k counts from 0. The stored count and the chain are both checked, so an index past the count and
// a chain that ends early both give null.
template <class Node>
const Node* nodeAt(const Node* chain, uint16_t count, uint32_t k) {
  if (k >= count) return nullptr;
  for (uint32_t i = 0; chain && i < k; ++i) chain = chain->next;
  return chain;
}

// The table of a stored parts list, read from its chains.
struct PlstTable {
  double height;
  double width;
  Vector direction;
  Vector base;
  uint8_t corner;
};

// Writes to t only after every node has been found, so a false return leaves it untouched.
bool readPlstTable(const EntRecord* e, PlstTable* t) {
  const IntNode *i0 = nodeAt<IntNode>(e->ints, e->intCount, 0), *i2 = nodeAt<IntNode>(e->ints, e->intCount, kPlstCornerInt);
  const RealNode *first = nodeAt<RealNode>(e->reals, e->realCount, kPlstFirstRow);
  const RealNode *pitch = nodeAt<RealNode>(e->reals, e->realCount, kPlstRowPitch);
  const PointNode *p0 = nodeAt<PointNode>(e->points, e->pointCount, 0), *p1 = nodeAt<PointNode>(e->points, e->pointCount, 1);
  if (!i0 || !i2 || !first || !pitch || !p0 || !p1) return false;
  double width = 0.0;
  const RealNode* w = pitch->next;
  // The high part of int 0 is the number of columns. Their widths start at the node right after
  // the pitch, so w and index 16 + i advance together; a column beyond the real count or the end
  // of the chain fails the read.
  for (uint32_t i = 0; i < rkIntHigh(i0); ++i, w = w->next) {
    if (kPlstFirstWidth + i >= e->realCount || !w) return false;
    width += w->value;
  }
  // The first row has its own height and the others share the pitch: 5 rows with pitch 8 and first
  // row 10 give 4 * 8 + 10 = 42.
  t->height = (rkIntLow(i0) - 1.0) * pitch->value + first->value;
  t->width = width;
  // Point 0 is a direction, used only for its angle; point 1 is the position.
  t->direction = {p0->x, p0->y};
  t->base = {p1->x, p1->y};
  t->corner = rkIntByte(i2, 0);
  return true;
}

double paperScaleOf(const DbCtrl* db) {
  EnvPScale s{};
  return tvsDbGetEnvPScale(db->id, &s) ? s.factor : kDefaultPaperScale;
}

Vector transformed(const Vector& p, const Vector& base, const Vector& newBase, double scale, double angle) {
  return tvsVclcTransVec(&p, &base, &newBase, scale, angle);
}

void transformSubEnt(SubEnt& s, const Vector& base, const Vector& newBase, double scale, double angle) {
  auto move = [&](Vector& v) { v = transformed(v, base, newBase, scale, angle); };
  switch (s.kind) {
    case kEntLine:
      move(s.line.start);
      move(s.line.end);
      break;
    case kEntCirc:
      move(s.circle.centre);
      // The quadrant points are stored positions of their own and would stay behind if only the
      // centre moved.
      for (Vector& q : s.circle.quadrant) move(q);
      break;
    case kEntArc:
      move(s.arc.centre);
      move(s.arc.start);
      move(s.arc.end);
      break;
    case kEntOval:
    case kEntEarc:
      move(s.ellipse.centre);
      move(s.ellipse.start);
      move(s.ellipse.end);
      break;
    default:
      break;  // other kinds carry no points to move
  }
}

}  // namespace

// The edges belong to the box. Swapped corners or a NaN coordinate give 0.
RK_API int sysVclcCheckAreaPnt(const Vector* p, const Vector* boxMin, const Vector* boxMax) {
  if (!p || !boxMin || !boxMax) return 0;
  return boxMin->x <= p->x && p->x <= boxMax->x && boxMin->y <= p->y && p->y <= boxMax->y ? 1 : 0;
}

// A positive distance puts the result on the far side of base from the cursor, a negative one on
// the cursor's side. With base (0,0), cursor (3,4), distance 10 and angle 0, len is 5, the factor
// -2 and the result (-6,-8).
RK_API int sysVclcRubberPnt(const Vector* cursor, const Vector* base, const double* dist, const double* angle,
                            Vector* result) {
  if (!cursor || !base || !dist || !angle || !result) return 0;
  // Tested before the direction is needed, so a cursor lying on base still succeeds here.
  if (std::fabs(*dist) < kRkGeomTol) {
    *result = *base;
    return 1;
  }
  double len = 0.0;
  tvsVclcDist(cursor, base, &len);
  // Without a length there is no direction to scale; the negated test also refuses NaN.
  if (!(len >= kRkGeomTol)) return 0;
  Vector away = mul(-*dist / len, sub(*cursor, *base));
  if (std::fabs(*angle) > kRkGeomTol) away = rkvec::rotate(*angle, away);
  *result = add(*base, away);
  return 1;
}

// Turns the start's direction by half the angle to the end. The radius comes from start alone:
// centre (0,0), start (2,0) and an angle of pi/2 give about (1.41,1.41).
RK_API int sysVclcArcDivide(const Vector* centre, const Vector* start, const Vector* end, Vector* mid) {
  if (!centre || !start || !end || !mid) return 0;
  double half = tvsVclcAngle3P(centre, start, end) / 2;
  // Start and end in the same direction leave nothing to halve; mid is then not written.
  if (!(std::fabs(half) >= kRkGeomTol)) return 0;
  Vector d = sub(*start, *centre);
  double r = rkvec::length(d), a = sysVclcCalcAtan(&d);
  *mid = {centre->x + r * std::cos(a + half), centre->y + r * std::sin(a + half)};
  return 1;
}

// points must have room for four corners; they are written only once the table has been read.
RK_API int sysVclcCalcPlstPnt(const EntityHndl* plst, Vector* points) {
  if (!plst || !plst->db || !plst->ent || !points || plst->ent->kind != kEntPlst) return 0;
  PlstTable t;
  if (!readPlstTable(plst->ent, &t)) return 0;
  // The scale applies to height and width only, while the base point is used as stored.
  double f = paperScaleOf(plst->db);
  Vector box[4] = {};
  sysCalcTextBox(box, t.height * f, t.width * f, sysVclcCalcAtan(&t.direction), t.corner);
  // Exchanges the last two corners of the text box: points[2] takes box[3] and points[3] takes
  // box[2].
  static constexpr int kOrder[4] = {0, 1, 3, 2};
  for (int i = 0; i < 4; ++i) points[i] = add(t.base, box[kOrder[i]]);
  return 1;
}

RK_API int sysVclcSubEntTransVec(SubEnt* subs, uint16_t n, const Vector* base, const Vector* newBase, double scale,
                                 double angle) {
  if (!subs || !base || !newBase) return 0;
  // Every record gets the same base, scale and angle, so the parts keep their arrangement.
  for (uint16_t i = 0; i < n; ++i) transformSubEnt(subs[i], *base, *newBase, scale, angle);
  return 0;
}
