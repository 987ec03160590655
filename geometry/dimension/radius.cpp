// The radius family (value kinds 10 to 14 and 16): whether the terminal
// mark sits inside the circle and the standard offset and reference
// position of the value text at the leader's end.
// P0 is the centre, P1 a point of the circle, P2 (and P3) the leader.
#include <cmath>

#include "RkEnti32/dimension_geometry.h"
#include "dimension/dimension_ops.h"

using namespace rkdim;

namespace {

bool textInside(const Vector* p) { return len(sub(p[1], p[0])) > len(sub(p[2], p[0])); }

// u reversed when d points left, or, nearly vertical, down.
Vector facingRight(const Vector& u, const Vector& d) {
  bool reversed = std::fabs(d.x) < kTol ? d.y < 0 : d.x < 0;
  return reversed ? mul(-1.0, u) : u;
}

}  // namespace

RK_API int sysFgclcDimrDirection(DrawingId id, uint8_t valueKind, const Vector* points) {
  switch (valueKind) {
    case 10:
    case 13:
      if (termDirection(id) == 0 || !points) return 0;
      return textInside(points) ? 1 : 0;
    case 16: return 0;
    default: return 1;
  }
}

RK_API uint8_t sysFgclcDimrTextStandard(DrawingId id, uint8_t valueKind, double* hOffset, double* vOffset,
                                        const Vector* points, uint8_t leaderMode) {
  if (!hOffset || !vOffset || !points) return kDefaultCode;
  const Vector* p = points;
  double ofst = readSettings(id).offset;
  Vector off{0.0, 0.0};
  uint8_t code = kDefaultCode;
  switch (valueKind) {
    case 10: case 11: case 12: case 13: {
      Vector d = sub(p[2], p[0]);
      Vector v = mul(ofst, facingRight(unit(d), d));
      off = {-v.y, v.x};  // across the leader
      uint8_t side = pointsRight(d) ? 1 : 7;
      code = valueKind == 11 ? kDefaultCode
             : valueKind == 12 ? side
                               : (textInside(p) ? kDefaultCode : side);
      break;
    }
    case 14: {
      Vector d = sub(p[3], p[2]);
      off = mul(ofst, facingRight(unit(quarter(d)), d));
      code = pointsRight(d) ? 1 : 7;
      break;
    }
    case 16:
      if (!equal(p[2], p[3])) off = mul(ofst, quarter(readable(unit(sub(p[2], p[3])))));
      code = leaderMode == 2 ? 1 : 7;
      break;
    default: break;
  }
  if (isFinite(off)) {
    *hOffset = off.x;
    *vOffset = off.y;
  }
  return code;
}
