// Leader points of dimension texts: where a text's leader attaches for each
// value kind and leader mode, the text put beyond a dimension line's end,
// the fall-backs of the radius family, and the foot on a segment.
// Writes back into the caller's text attributes and leader-mode byte.
#include <cmath>

#include "RkEnti32/dimension_geometry.h"
#include "dimension/dimension_ops.h"

using namespace rkdim;

namespace {

constexpr uint8_t kLastKind = 16;
constexpr uint8_t kNearEnd = 5, kFarEnd = 4;  // end codes of the segment foot

// Where the leader starts for a value kind; true when that point is the
// leader point itself whatever the mode.
bool leaderBase(uint8_t kind, const Vector* p, const StrAttr* text, uint8_t mode, Vector* base) {
  switch (kind) {
    case 3: case 4: *base = p[10]; return true;
    case 5: case 7: *base = p[8]; return true;
    case 8: case 9: case 15: *base = p[9]; return mode < 2;
    case 10: case 11: case 12: case 13: *base = p[2]; return mode < 2;
    case 14: *base = p[3]; return mode < 2;
    case 16:
      *base = p[2];
      return mode < 2 || std::fabs(text->hOffset) < kTol || std::fabs(text->vOffset - 1.0) < kTol ||
             equal(p[2], p[3]);
    default: *base = p[10]; return mode < 2;  // 0, 1, 2, 6
  }
}

// Text put beyond the end of the dimension line (leader modes 4 and 5).
Vector beyondLineEnd(const Settings& set, StrAttr* text, const Vector* p, const Vector& base, uint8_t mode,
                     double leaderLength) {
  double k = set.scale;
  Vector e = mode == 4 ? p[5] : p[4];
  Vector t = add(e, mul(k, Vector{text->hOffset, text->vOffset}));
  Vector u = upward(unit(quarter(sub(e, base))));
  Vector q = sub(t, mul(k * set.offset, u));
  uint8_t endCode = 0;
  int16_t inside = 0;
  Vector f = sysFgclcLlinParlPoint(&p[4], &q, &endCode, &inside);
  if (inside != 1) return f;
  double el = len(sub(p[4], base));
  Vector v = mul(k * leaderLength + el, unit(sub(e, base)));
  if (std::fabs(k) >= kRkZeroTol) {
    putReal(&text->hOffset, (v.x + k * set.offset * u.x) / k);
    putReal(&text->vOffset, (v.y + k * set.offset * u.y) / k);
  }
  return add(base, v);
}

// The radius family's fall-backs when the leader point lands on the wrong
// side; false when the leader point is not to be written.
bool radiusFallback(uint8_t kind, const Settings& set, StrAttr* text, const Vector* p, const Vector& base,
                    uint8_t* mode, Vector* at) {
  switch (kind) {
    case 10:
    case 16:
      if (dot(sub(*at, p[1]), sub(p[0], p[1])) > kTol) {
        *at = p[2];
        if (kind == 10) {
          *mode = 0;
        } else {
          text->hOffset = 0.0;
          text->vOffset = set.offset;
        }
      }
      return true;
    case 13: {
      Vector opposite = rotateAbout(p[0], kRkPi, p[1]);
      if (equal(opposite, *at) || equal(p[1], base)) {
        *mode = 0;
        return false;
      }
      if (dot(sub(opposite, *at), sub(p[1], *at)) < kTol) {
        *at = p[2];
        *mode = 0;
      }
      return true;
    }
    case 14:
      if (dot(sub(*at, p[2]), sub(p[3], p[2])) < kTol) {
        *at = p[3];
        *mode = 0;
      }
      return true;
    default: return true;
  }
}

}  // namespace

RK_API Vector sysFgclcLlinParlPoint(const Vector* segment, const Vector* p, uint8_t* endCode, int16_t* inside) {
  if (inside) *inside = 0;
  if (!segment || !p) return {0.0, 0.0};
  const Vector& s0 = segment[0];
  const Vector& s1 = segment[1];
  if (endCode) *endCode = len(sub(s0, *p)) < len(sub(s1, *p)) ? kNearEnd : kFarEnd;
  Vector f;
  foot(s0, s1, *p, &f);
  Vector m = middle(s0, s1);
  if (inside && len(sub(f, m)) < len(sub(s0, m)) + kTol) *inside = 1;
  return f;
}

RK_API int sysFgclcSetDimnLlin(DrawingId id, StrAttr* text, Vector* leaderPoint, uint8_t valueKind,
                               const Vector* points, const double* leaderLength, uint8_t* leaderMode) {
  if (valueKind > kLastKind || !text || !leaderPoint || !points || !leaderMode) return 0;
  const Vector* p = points;
  Vector base;
  if (leaderBase(valueKind, p, text, *leaderMode, &base)) {
    *leaderPoint = base;
    return 1;
  }
  Settings set = readSettings(id);
  double k = set.scale;
  uint8_t mode = *leaderMode;
  Vector at = base;
  if (mode == 2 || mode == 3) {
    Vector t = add(base, mul(k, Vector{text->hOffset, text->vOffset}));
    at = sub(t, mul(k * set.offset, quarter(text->direction)));
  } else if ((mode == 4 || mode == 5) && (valueKind < 10 || valueKind == 15)) {  // the radius family has no P5
    at = beyondLineEnd(set, text, p, base, mode, leaderLength ? *leaderLength : 0.0);
  }  // other modes keep the base point
  if (!radiusFallback(valueKind, set, text, p, base, leaderMode, &at)) return 1;
  put(leaderPoint, at);
  return 1;
}
