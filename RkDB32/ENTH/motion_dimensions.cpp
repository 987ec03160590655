// The steps a motion takes on a dimension (kinds 12 to 20): its text offset
// follows the text by leader mode, its text turns readable, its points
// move, then the extras of the kind (the mirrors' exchanges and leader
// directions, the free move's lengths and unit fixes), the justification,
// and last the regeneration of the dimension from its moved points.
#include <cmath>

#include "DB/extbox.h"
#include "DB/kind_layouts.h"
#include "DB/store.h"
#include "ENTH/motion.h"
#include "RkDB32/dimension.h"
#include "RkDB32/motion.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkLimits.h"

namespace rkdb {

namespace {

// Chain positions of the values the steps use.
constexpr uint16_t kOffsetYReal = 5;      // vertical text offset
constexpr uint16_t kOffsetXReal = 6;      // horizontal text offset
constexpr uint16_t kModeInt = 1;          // int 1 d3: the leader mode
constexpr int kModeByte = 3;
constexpr uint8_t kExtLine1Bit = 0x02;    // int 0 d3: the extension-line switches
constexpr uint8_t kExtLine2Bit = 0x04;

constexpr uint8_t kModeAlong = 1;         // the offset turns with the text
constexpr uint8_t kModeRight = 2;         // a horizontal leader pointing right
constexpr uint8_t kModeLeft = 3;          // ... pointing left
constexpr uint8_t kModeLastRaised = 5;    // modes 4 and 5 keep the text above its line

constexpr double kRaiseTol = kRkGeomTol;
constexpr uint16_t kNoLeaderPoint = 0xFFFF;

// A vector "raised": turned half round when it points downward (or along
// +x with no height), so that a text offset stays on the upper side.
Vector raised(const Vector& v) {
  if (v.y < 0.0 || (v.x > 0.0 && std::fabs(v.y) < kRaiseTol)) return {-v.x, -v.y};
  return v;
}

Vector plus(const Vector& a, const Vector& b) { return {a.x + b.x, a.y + b.y}; }
Vector minus(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y}; }
Vector times(double k, const Vector& v) { return {k * v.x, k * v.y}; }

bool moveTextOffsets(Motion& m, EntRecord* e, uint8_t mode, const Vector& oldDir, double f) {
  if (mode < kModeAlong || mode > kModeLastRaised) return true;
  RealNode* ry = chainAt(e->reals, e->realCount, kOffsetYReal);
  RealNode* rx = chainAt(e->reals, e->realCount, kOffsetXReal);
  if (!rx || !ry) return false;
  Vector v{rx->value, ry->value};
  if (mode == kModeAlong) {
    v = moveVector(m, v);
  } else if (mode == kModeRight || mode == kModeLeft) {
    Vector oldNormal = times(f, quarterTurn(oldDir));
    Vector newNormal = times(f, quarterTurn(readableDirection(m, oldDir)));
    v = plus(moveVector(m, minus(v, oldNormal)), newNormal);
  } else {
    Vector unit = tvsVclcUnitVec(&oldDir);
    Vector lift = raised(times(f, quarterTurn(unit)));
    v = plus(moveVector(m, minus(v, lift)), raised(moveVector(m, lift)));
  }
  rx->value = v.x;
  ry->value = v.y;
  m.changed = true;
  return true;
}

// Which way a horizontal leader points after a mirror: the general mirror
// derives it from the point the leader starts at, the vertical mirror
// exchanges left and right, the horizontal mirror keeps it.
bool mirrorLeaderDirection(Motion& m, EntRecord* e, uint16_t pointIndex) {
  IntNode* n = chainAt(e->ints, e->intCount, kModeInt);
  if (!n) return false;
  uint8_t mode = rkIntByte(n, kModeByte);
  if (mode != kModeRight && mode != kModeLeft) return true;
  uint8_t next = mode;
  switch (m.kind) {
    case MotionKind::kMirrorVert: next = mode == kModeRight ? kModeLeft : kModeRight; break;
    case MotionKind::kMirrorLine: {
      if (pointIndex == kNoLeaderPoint) return true;
      Vector p;
      if (!readPoint(e, pointIndex, &p)) return false;
      Vector old = movePoint(m, p);  // a mirror is its own inverse
      Vector u{mode == kModeRight ? 1.0 : -1.0, 0.0};
      Vector q = movePoint(m, plus(old, u));
      next = p.x > q.x ? kModeLeft : kModeRight;
      break;
    }
    default: return true;
  }
  rkSetIntByte(n, kModeByte, next);
  m.changed = true;
  return true;
}

// An angular dimension's two sides change places under a mirror.
bool exchangeSides(Motion& m, EntRecord* e) {
  static constexpr uint16_t kPairs[][2] = {{2, 3}, {4, 5}, {6, 7}, {8, 9}};
  for (const auto& pair : kPairs) {
    PointNode* a = chainAt(e->points, e->pointCount, pair[0]);
    PointNode* b = chainAt(e->points, e->pointCount, pair[1]);
    if (!a || !b) return false;
    Vector va{a->x, a->y}, vb{b->x, b->y};
    tvsVclcSwapVec(&va, &vb);
    a->x = va.x, a->y = va.y;
    b->x = vb.x, b->y = vb.y;
    m.changed = true;
  }
  IntNode* n = chainAt(e->ints, e->intCount, 0);
  if (!n) return false;
  uint8_t flags = rkIntByte(n, kDimFlagsByte);
  uint8_t swapped = static_cast<uint8_t>(flags & ~(kExtLine1Bit | kExtLine2Bit));
  if (flags & kExtLine1Bit) swapped |= kExtLine2Bit;
  if (flags & kExtLine2Bit) swapped |= kExtLine1Bit;
  rkSetIntByte(n, kDimFlagsByte, swapped);
  return true;
}

bool mirrorExtras(Motion& m, EntRecord* e) {
  switch (e->kind) {
    case kEntDiml: {
      RealNode* r = chainAt(e->reals, e->realCount, 13);  // the oblique angle
      if (!r) return false;
      r->value = -r->value;
      m.changed = true;
      return mirrorLeaderDirection(m, e, 13);
    }
    case kEntDima:
    case kEntDimk: return exchangeSides(m, e) && mirrorLeaderDirection(m, e, 11);
    case kEntDimo: return enthFixDimoSideSign(e) == 1;
    case kEntDimr:
    case kEntDimd: return mirrorLeaderDirection(m, e, 4);
    case kEntDimc: return mirrorLeaderDirection(m, e, kNoLeaderPoint);
    default: return true;
  }
}

// Sets point p to q + unit(p - q): the two stay exactly one unit apart.
bool unitFix(Motion& m, EntRecord* e, uint16_t p, uint16_t q) {
  Vector vp, vq;
  if (!readPoint(e, p, &vp) || !readPoint(e, q, &vq)) return false;
  Vector d = minus(vp, vq);
  return setPoint(m, e, p, plus(vq, tvsVclcUnitVec(&d)));
}

bool justify(EntRecord* e) { return enthSetDimnTextJust(e) == 1; }

bool moveExtras(Motion& m, EntRecord* e) {
  bool flag = false;
  switch (e->kind) {
    case kEntDiml:
      return unitFlag(e, &flag) && (!flag || unitFix(m, e, 11, 13)) && scaleReal(m, e, 14) && justify(e);
    case kEntDima:
    case kEntDimk:
      // Without the flag the justification stays as it was.
      return unitFlag(e, &flag) && (!flag || (unitFix(m, e, 10, 11) && justify(e)));
    case kEntDimo: return scaleReal(m, e, 12) && enthFixDimoSideSign(e) == 1 && justify(e);
    case kEntDimr:
    case kEntDimd: return unitFlag(e, &flag) && (!flag || unitFix(m, e, 3, 4)) && justify(e);
    case kEntDimb: return justify(e);
    case kEntDimc: return unitFlag(e, &flag) && (!flag || unitFix(m, e, 4, 5)) && justify(e);
    case kEntDims: return scaleReal(m, e, 11);
    default: return false;
  }
}

}  // namespace

int moveDimension(Motion& m, const EntityHndl* h) {
  EntRecord* e = h->ent;
  double f = annotationOffset(h->db);
  IntNode* modeNode = chainAt(e->ints, e->intCount, kModeInt);
  Vector oldDir;
  if (!modeNode || !readPoint(e, 0, &oldDir)) return 0;
  if (!moveTextOffsets(m, e, rkIntByte(modeNode, kModeByte), oldDir, f)) return 0;
  if (!moveTextDirection(m, e, true) || !movePoints(m, e->points, e->pointCount, 1)) return 0;
  bool extras = isMirror(m) ? mirrorExtras(m, e) && justify(e) : moveExtras(m, e);
  if (!extras) return 0;
  return tvsEnthResetDimnData(h) == 1 ? 1 : 0;
}

}  // namespace rkdb
