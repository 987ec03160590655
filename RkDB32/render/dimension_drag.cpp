// A dimension under the figure cursor: its points moved and turned by the
// drag, then scaled by value kind so that gaps, overshoots and offsets keep
// their lengths, and its value text re-placed on the dragged geometry by
// the kind's standard placement of the geometry kernel.
#include <algorithm>
#include <cmath>

#include "RkDB32/calc.h"
#include "RkDB32/drawings.h"
#include "RkDB32/settings.h"
#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkLimits.h"
#include "render/dimension_lines.h"

namespace rkannot {

namespace {

// Carries a dimension's points and value text along with a drag, in two steps that must run in
// order. dbDragDimnPoints moves and turns the points, then applyScale scales them by the table row
// of their value kind. dragText works from those finished points: it renews the text direction,
// measures the text and hands over to the placement of the entity kind. Both steps fetch the drag
// anew through dragData, and the results stay in the caller's point array and Dimension.
constexpr double kScaleTol = 1e-6;
constexpr uint8_t kJustifyLeft = 1;
constexpr uint8_t kJustifyRight = 7;

struct Drag {
  Vector base, dest;
  double angle, scale;
};

// Values 0 and 1 are the base, 2 and 3 the destination, 4 the angle and 5 the scale. The block
// starts zeroed, so a value the call leaves alone reads as 0, and a scale of 0 makes
// dbDragDimnPoints stop after the move and turn.
Drag dragData() {
  DragCurData d{};
  sysDbGetDragCurData(&d);
  return {{d.values[0], d.values[1]}, {d.values[2], d.values[3]}, d.values[4], d.values[5]};
}

Vector add(const Vector& a, const Vector& b) { return {a.x + b.x, a.y + b.y}; }
Vector sub(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y}; }
Vector middle(const Vector& a, const Vector& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// How one value kind's points take the drag scale (stored point numbers).
struct ScaleRow {
  uint8_t scaledFirst, scaledLast, scaledExtra;  // scaled points; extra 0 for none
  uint8_t followers[8][2];                       // {point, anchor}, ended by {0, 0}
  uint8_t text;                                  // recomputed text position (0 none)
  uint8_t bend;                                  // the bend that follows the text (0 none)
  uint8_t direction;                             // the leader's direction point (0 none)
};

// Row numbers count from 1, so point n is p[n - 1]. Followers a row leaves out are zero from the
// initialisation, which the loop in applyScale skips. A value kind without a row gives null, and
// its points are then moved and turned but not scaled.
const ScaleRow* rowOf(uint8_t valueKind) {
  static const ScaleRow kLinear{1, 4, 12, {{5, 3}, {6, 4}, {7, 1}, {8, 2}, {9, 3}, {10, 4}}, 11, 13, 14};
  static const ScaleRow kOneSided{1, 4, 8, {{5, 4}, {7, 4}, {6, 2}, {9, 3}}, 0, 0, 0};
  static const ScaleRow kMould{1, 4, 8, {{5, 4}, {7, 4}, {6, 2}, {9, 4}}, 0, 0, 0};
  static const ScaleRow kAngular{1, 5, 0, {{6, 2}, {7, 3}, {8, 4}, {9, 5}}, 10, 11, 12};
  static const ScaleRow kRadius{1, 3, 0, {{4, 3}}, 0, 0, 5};
  static const ScaleRow kJogged{1, 5, 0, {}, 0, 0, 0};
  static const ScaleRow kChamfer{1, 4, 0, {{5, 4}}, 0, 0, 6};
  switch (valueKind) {
    case 0: case 1: case 2: case 3: case 4: case 6: return &kLinear;
    case 5: return &kOneSided;
    case 7: return &kMould;
    case 8: case 9: case 15: return &kAngular;
    case 10: case 11: case 13: case 16: return &kRadius;
    case 12: return &kJogged;
    case 14: return &kChamfer;
    default: return nullptr;
  }
}

// Base and destination are both the centre and the angle is 0, so only the scale acts.
Vector scaledAbout(const Vector& p, const Vector& centre, double scale) {
  return tvsVclcTransVec(&p, &centre, &centre, scale, 0.0);
}

// Point 4 turned about point 1 by half the counter-clockwise angle from point 4 to point 5.
Vector arcMiddle(const Vector* p) {
  // With point 1 at (0, 0), point 4 at (10, 0) and point 5 at (0, 10) the angle is 90 degrees;
  // point 4 turns by 45 and the middle is about (7.07, 7.07).
  double half = tvsVclcAngle3P(&p[0], &p[3], &p[4]) / 2;
  Vector v = sub(p[3], p[0]);
  Vector t = tvsVclcRotVec(half, &v);
  return add(p[0], t);
}

// A point moved by the displacement its anchor received, so that gaps,
// overshoots and offsets keep their lengths.
Vector dbShiftByDisplacement(const Vector& point, const Vector& anchor, const Vector& anchorBefore) {
  // If the anchor goes from (10, 0) to (20, 0), a point at (10, 3) lands at (20, 3): the gap of 3
  // stays.
  return add(point, sub(anchor, anchorBefore));
}

// Works in order of dependence: scaled points first, then the followers that need their anchors'
// final places, then text, bend and direction point. A count shorter than the row is fine, as
// has() skips the points beyond it, but it must not exceed kRkDimnPoints, the size of the copy.
void applyScale(uint8_t valueKind, const ScaleRow& row, Vector* p, int count, const Drag& drag) {
  Vector before[kRkDimnPoints];
  // Taken after the move and turn but before the scaling, so the displacements below hold the
  // scaling alone.
  std::copy(p, p + count, before);
  auto has = [count](int point) { return point >= 1 && point <= count; };
  for (int k = row.scaledFirst; k <= row.scaledLast; ++k) {
    if (has(k)) p[k - 1] = scaledAbout(p[k - 1], drag.dest, drag.scale);
  }
  if (has(row.scaledExtra)) p[row.scaledExtra - 1] = scaledAbout(p[row.scaledExtra - 1], drag.dest, drag.scale);
  for (const auto& f : row.followers) {
    if (f[0] == 0 || !has(f[0]) || !has(f[1])) continue;
    p[f[0] - 1] = dbShiftByDisplacement(p[f[0] - 1], p[f[1] - 1], before[f[1] - 1]);
  }
  if (has(row.text)) {
    // Value kinds 3 and 4 have their text at end 2 (point 6), the others midway between points 5
    // and 6. Both ends are followers and already in place here.
    if (row.text == 11) p[10] = valueKind == 3 || valueKind == 4 ? p[5] : middle(p[4], p[5]);
    if (row.text == 10 && count >= 5) p[9] = arcMiddle(p);
  }
  if (has(row.bend) && has(row.text)) {
    p[row.bend - 1] = dbShiftByDisplacement(p[row.bend - 1], p[row.text - 1], before[row.text - 1]);
  }
  int bend = row.direction ? row.direction - 1 : 0;
  if (has(row.direction) && has(bend)) {
    // The direction point is set one unit from the moved bend along its earlier direction. The
    // leader's shoulder is later drawn as a multiple of this distance, so it has to stay 1.
    Vector was = sub(before[row.direction - 1], before[bend - 1]);
    Vector u = tvsVclcUnitVec(&was);
    p[row.direction - 1] = add(p[bend - 1], u);
  }
}

// ---------------------------------------------------------------- text
// Turned to read from left to right; a vertical one points up.
Vector readable(const Vector& d) {
  // So (-3, 4) becomes (3, -4), and (0, -1) becomes (0, 1).
  if (std::fabs(d.x) < kTol) return {std::fabs(d.x), std::fabs(d.y)};
  return d.x > 0 ? d : Vector{-d.x, -d.y};
}

bool linearDirection(DrawingId id, uint8_t vk, const Vector& a, const Vector& b, Vector* out) {
  Vector t;
  if (!sysFgclcDimnTextAngle(id, vk, &a, &b, &t)) return false;
  *out = tvsVclcUnitVec(&t);
  return true;
}

bool textDirection(DrawingId id, const Frame& frame, Dimension& d, Vector* out) {
  const Vector* p = d.p;
  switch (d.kind) {
    case kEntDiml:
    case kEntDims: return linearDirection(id, d.valueKind, p[2], p[3], out);
    case kEntDimc: return linearDirection(id, d.valueKind, p[3], p[2], out);
    case kEntDimr:
    case kEntDimb:
    case kEntDimd: return linearDirection(id, d.valueKind, p[1], p[0], out);
    case kEntDima:
    case kEntDimk: {
      if (frame.mode.sstd == 2 || frame.mode.sstd == 3) {
        *out = {1.0, 0.0};
        return true;
      }
      Vector w = sub(p[textSlot(d.kind)], p[0]);
      // A text position on the vertex gives no radius to stand square to, so the drag of the text
      // fails.
      if (std::hypot(w.x, w.y) <= kTol) return false;
      Vector tangent = tvsVclcRotVec(kRkHalfPi, &w);
      Vector r = readable(tangent);
      *out = tvsVclcUnitVec(&r);
      return true;
    }
    default: {  // the mould dimension keeps its direction, turned with the drag
      Vector& dir = d.text.direction;
      *out = tvsVclcRotVec(dragData().angle, &dir);
      return true;
    }
  }
}

Vector turnedOffsets(const StrAttr& t, double angle) {
  Vector o{t.hOffset, t.vOffset};
  return tvsVclcRotVec(angle, &o);
}

void setOffsets(StrAttr& t, const Vector& o) {
  t.hOffset = o.x;
  t.vOffset = o.y;
}

// Leader modes 2 and 3: justified by the side the shoulder points to, the
// text put the annotation offset away from the shoulder, the leader rebuilt.
void shoulderPlacement(DrawingId id, const Frame& frame, Dimension& d) {
  int direction = leaderDirectionSlot(d.kind), bend = direction - 1, text = textSlot(d.kind);
  // The offsets below are divided by the paper scale, so a scale of 0 leaves the text as it is.
  if (direction < 0 || frame.f == 0.0) return;
  Vector s = sub(d.p[direction], d.p[bend]);
  // A vertical shoulder pointing down counts as left.
  bool left = s.x < -kTol || (std::fabs(s.x) < kTol && s.y < 0);
  StrAttr& t = d.text;
  t.refPosition = left ? kJustifyRight : kJustifyLeft;
  EnvAnnotate annotate{0, 1.0};
  double offset = tvsDbGetEnvAnnotate(id, &annotate) ? annotate.offset : 1.0;
  Vector n = tvsVclcRotVec(kRkHalfPi, &t.direction);
  // From the text position to the bend in drawing units. With a shift of (30, 10), a scale of 2,
  // an offset of 1 and the normal (0, 1), the text offsets become 15 and 5 + 1 = 6.
  Vector shift = sub(d.p[bend], d.p[text]);
  setOffsets(t, {shift.x / frame.f + offset * n.x, shift.y / frame.f + offset * n.y});
}

void rebuildLeader(DrawingId id, Dimension& d, int bendSlot) {
  Vector end;
  uint8_t mode = d.attr.llin.mode;
  double leaderLength = d.attr.term.length1;
  // The leader length and mode are passed as local copies, so d keeps its own; the bend is
  // replaced only on success.
  if (sysFgclcSetDimnLlin(id, &d.text, &end, d.valueKind, d.p, &leaderLength, &mode)) d.p[bendSlot] = end;
}

void placeLinear(DrawingId id, const Frame& frame, Dimension& d, double W, double angle) {
  uint8_t L = d.attr.llin.mode;
  StrAttr& t = d.text;
  if (L <= 1 || d.kind == kEntDims) {
    double h = t.hOffset, v = t.vOffset;
    t.refPosition = sysFgclcDimlTextStandard(id, d.valueKind, &h, &v, d.p, &d.attr.term, 0, &t, W);
    // Only mode 0 takes over the standard offsets. In mode 1 the stored offsets remain, and those
    // of a Diml turn with the drag.
    if (L == 0) setOffsets(t, {h, v});
    if (L == 1 && d.kind == kEntDiml) setOffsets(t, turnedOffsets(t, angle));
    return;
  }
  // The shoulder placement reads the old bend and the leader is rebuilt from the new text
  // settings, so this order must stay.
  if (L == 2 || L == 3) shoulderPlacement(id, frame, d);
  rebuildLeader(id, d, 12);
}

void placeAngular(DrawingId id, const Frame& frame, Dimension& d) {
  uint8_t L = d.attr.llin.mode;
  StrAttr& t = d.text;
  if (L <= 1) {
    double h = t.hOffset, v = t.vOffset;
    uint8_t vk = d.kind == kEntDimk ? 15 : 8;
    t.refPosition = sysFgclcDimaTextStandard(id, vk, &h, &v, d.p, L, d.attr.form.direction);
    if (L == 0) setOffsets(t, {h, v});
    return;
  }
  if (L == 2 || L == 3) {
    shoulderPlacement(id, frame, d);
    rebuildLeader(id, d, 10);
  }
}

void placeRadial(DrawingId id, const Frame& frame, Dimension& d) {
  uint8_t L = d.attr.llin.mode;
  StrAttr& t = d.text;
  if (L <= 1) {
    double h = t.hOffset, v = t.vOffset;
    t.refPosition = sysFgclcDimrTextStandard(id, d.valueKind, &h, &v, d.p, L);
    if (L == 0 || d.valueKind == 16) setOffsets(t, {h, v});
    return;
  }
  // Value kinds 11 and 12 keep their stored placement in these modes. Slot 3 or 4 is the bend just
  // before the kind's direction point.
  if ((L == 2 || L == 3) && d.valueKind != 11 && d.valueKind != 12) {
    shoulderPlacement(id, frame, d);
    rebuildLeader(id, d, d.valueKind == 14 ? 4 : 3);
  }
}

void placeMould(DrawingId id, Dimension& d) {
  Vector* p = d.p;
  Vector u = sub(p[4], p[5]);
  // When points 5 and 6 coincide they give no direction. The part of the way from point 4 to point
  // 8 that runs along the text is used instead.
  if (sysVclcCheckEquPnt(&p[4], &p[5])) {
    Vector n = tvsVclcRotVec(kRkHalfPi, &d.text.direction);
    Vector e = add(p[3], n), foot;
    tvsVclcPerLin(&p[3], &e, &p[7], &foot);
    u = sub(p[7], foot);
  }
  Vector unitU = tvsVclcUnitVec(&u);
  double h = d.text.hOffset, v = d.text.vOffset;
  uint8_t ref = sysFgclcDimoTextPoint(id, p, &h, &v, &d.text, &d.attr.text, &d.attr.point, &unitU, d.attr.llin.mode);
  d.text.refPosition = ref;
  if (d.attr.llin.mode == 0) setOffsets(d.text, {h, v});
}

}  // namespace

bool dragText(DrawingId id, Dimension& d) {
  Frame frame;
  if (!readFrame(id, &frame)) return false;
  Drag drag = dragData();
  Vector direction;
  if (!textDirection(id, frame, d, &direction)) return false;
  d.text.direction = direction;
  // Measured after the new direction is set, and used by the linear placement.
  double W = measureText(frame, d.text).W;
  switch (d.kind) {
    case kEntDiml:
    case kEntDims: placeLinear(id, frame, d, W, drag.angle); break;
    case kEntDima:
    case kEntDimk: placeAngular(id, frame, d); break;
    case kEntDimo: placeMould(id, d); break;
    default: placeRadial(id, frame, d); break;
  }
  EnvAnnotate annotate{};
  if (d.kind == kEntDimk && tvsDbGetEnvAnnotate(id, &annotate) && annotate.flag == 1) {
    // Done last, so the placement above has worked with the unscaled sizes.
    for (double* size : {&d.text.height, &d.text.width, &d.text.lineSpacing, &d.text.charSpacing}) *size *= drag.scale;
  }
  return true;
}

}  // namespace rkannot

RK_API void dbDragDimnPoints(uint8_t valueKind, Vector* points, int count) {
  using namespace rkannot;
  if (!points || count <= 0) return;
  count = std::min(count, kRkDimnPoints);
  Drag drag = dragData();
  for (int k = 0; k < count; ++k) points[k] = tvsVclcTransVec(&points[k], &drag.base, &drag.dest, 0.0, drag.angle);
  const ScaleRow* row = rowOf(valueKind);
  // Written as a negated comparison so that a scale that is not a number also ends here, with the
  // points moved and turned.
  if (!row || !(std::fabs(drag.scale) > kScaleTol)) return;
  applyScale(valueKind, *row, points, count, drag);
}
