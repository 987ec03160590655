// The dimension helpers not tied to one dimension kind: the 45-degree snap
// of the cursor, the break of a dimension line at its value text and the
// reading direction of a dimension text.
// Relies on the vector kernel and the drawing's dimension mode.
#include <cmath>

#include "RkDB32/environment.h"
#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/vector.h"
#include "dimension/dimension_ops.h"

using namespace rkdim;

namespace {

constexpr double kBoxClearance = 2.0;  // a broken line stops this far before the text box
constexpr double kBoxMinMove = 1.0;    // ends closer than this to the box stay
constexpr int kClipMaxMoves = 4;       // a segment crossing the box needs at most two moves per end

// ---------------------------------------------------------------- clipping
enum : int { kLeft = 1, kRight = 2, kBelow = 4, kAbove = 8 };

int outcode(const Vector& p, const Vector& c1, const Vector& c2) {
  int code = 0;
  if (p.y > c2.y) code |= kAbove;
  if (p.y < c1.y) code |= kBelow;
  if (p.x > c2.x) code |= kRight;
  if (p.x < c1.x) code |= kLeft;
  return code;
}

// Moves q onto the first boundary its outcode names, along the line q1 q2;
// false when the line runs parallel to that boundary.
bool moveToBoundary(Vector* q, int code, const Vector& q1, const Vector& q2, const Vector& c1, const Vector& c2) {
  if (code & (kLeft | kRight)) {
    double dx = q2.x - q1.x;
    if (std::fabs(dx) < kRkZeroTol) return false;
    double x = (code & kLeft) ? c1.x : c2.x;
    *q = {x, q1.y + (q2.y - q1.y) / dx * (x - q1.x)};
    return true;
  }
  double dy = q2.y - q1.y;
  if (std::fabs(dy) < kRkZeroTol) return false;
  double y = (code & kBelow) ? c1.y : c2.y;
  *q = {q1.x + (q2.x - q1.x) / dy * (y - q1.y), y};
  return true;
}

// Clips q1 q2 to the box; false when the segment misses it.
bool clipToBox(Vector* q1, Vector* q2, const Vector& c1, const Vector& c2) {
  int code1 = outcode(*q1, c1, c2), code2 = outcode(*q2, c1, c2);
  for (int moves = 0; code1 || code2; ++moves) {
    if ((code1 & code2) || moves >= kClipMaxMoves) return false;
    Vector* q = code1 ? q1 : q2;
    if (!moveToBoundary(q, code1 ? code1 : code2, *q1, *q2, c1, c2)) return false;
    code1 = outcode(*q1, c1, c2);
    code2 = outcode(*q2, c1, c2);
  }
  return true;
}

// The end p stops kBoxClearance before its clipped end q.
void stopBefore(Vector* p, const Vector& q) {
  double d = len(sub(q, *p));
  if (d >= kBoxMinMove) put(p, tvsVclcDivVec(p, &q, d - kBoxClearance, kBoxClearance));
}

// ---------------------------------------------------------------- text angle
int textAngle(DrawingId id, uint8_t kind, uint8_t sstd, const Vector* p1, const Vector* p2, Vector* out) {
  Vector d = sub(*p2, *p1);
  if (!(std::fabs(d.x) >= kTol || std::fabs(d.y) >= kTol)) return 0;  // coincident (or not a number)
  Vector t = readable(d);
  switch (kind) {
    case 0: case 1: case 2: case 5: case 6: case 8: case 9: case 15:
      if (sstd == 2 || sstd == 3) t = {1.0, 0.0};
      break;
    case 3: case 4: {
      EnvDimensionMode mode{};
      if (tvsDbGetEnvDimensionMode(id, &mode) && mode.run == 1)
        t = t.y >= kTol ? Vector{std::fabs(t.y), -t.x} : Vector{std::fabs(t.y), t.x};
      break;
    }
    default: break;
  }
  if (!isFinite(t)) return 0;
  *out = t;
  return 1;
}

}  // namespace

RK_API void sysFgclcGetDimnIndex(const Vector* base, Vector* point) {
  if (!base || !point) return;
  Vector xAxis = {base->x + 1.0, base->y};
  double theta = tvsVclcAngle3P(base, &xAxis, point);
  double dir = theta < kRkHalfPi ? kRkPi / 4
               : theta < kRkPi   ? 3 * kRkPi / 4
               : theta < kRkThreeHalfPi ? 5 * kRkPi / 4
               : theta < kRkTwoPi       ? 7 * kRkPi / 4
                                        : kRkPi / 4;
  Vector on = {base->x + std::cos(dir), base->y + std::sin(dir)};
  Vector f;
  foot(*base, on, *point, &f);
  put(point, f);
}

RK_API int sysFgclcCrossBoxLn(const Vector* c1, const Vector* c2, Vector* p1, Vector* p2) {
  if (!c1 || !c2 || !p1 || !p2) return 1;
  if (std::fabs(c1->x - c2->x) < kTol || std::fabs(c1->y - c2->y) < kTol) {
    Vector m = middle(*c1, *c2);
    put(p1, m);
    put(p2, m);
    return 1;
  }
  Vector q1 = *p1, q2 = *p2;
  if (!clipToBox(&q1, &q2, *c1, *c2)) return 1;  // a miss keeps both ends
  stopBefore(p1, q1);
  stopBefore(p2, q2);
  return 1;
}

RK_API int sysFgclcDimnTextAngle(DrawingId id, uint8_t valueKind, const Vector* p1, const Vector* p2, Vector* out) {
  if (!p1 || !p2 || !out) return 0;
  EnvDimensionMode mode{};
  uint8_t sstd = tvsDbGetEnvDimensionMode(id, &mode) ? mode.sstd : 0;
  return textAngle(id, valueKind, sstd, p1, p2, out);
}

RK_API int fgclcDimnTextAngleSstd(DrawingId id, uint8_t valueKind, uint8_t sstd, const Vector* p1, const Vector* p2,
                                  Vector* out) {
  if (!p1 || !p2 || !out) return 0;
  return textAngle(id, valueKind, sstd, p1, p2, out);
}
