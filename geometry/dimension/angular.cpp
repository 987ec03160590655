// Angular (value kinds 8, 9) and arc-length (value kind 15) dimensions: the
// dimension arc's ends, the extension lines, the arc's middle and text
// point, whether the text fits between the legs and its standard offset.
// Works in place on the caller's point list; P0 is the vertex.
#include <cmath>

#include "RkEnti32/cross.h"
#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/vector.h"
#include "dimension/dimension_ops.h"

using namespace rkdim;

namespace {

const double kNearlyFlat = std::sin(0.1 * kRkPi / 180.0);  // |u.y| below this: u is nearly horizontal
constexpr double kLowerHalfStart = -3.1415926361365005;    // -179.999999 degrees
constexpr double kLowerHalfEnd = 1.7453292519943295e-8;    // 0.000001 degrees
constexpr double kReflexSlack = 1e-12;                     // an arc-length sweep above pi by more is reflex

// The point at distance dist from the vertex on the ray of a leg; false
// when the leg has no direction.
bool onRay(const Vector& vertex, const Vector& figure, const Vector& arcEnd, double dist, Vector* out) {
  Vector dir = sub(figure, vertex);
  if (len(dir) < kTol) dir = sub(arcEnd, vertex);
  if (len(dir) < kRkZeroTol) return false;
  *out = add(vertex, mul(dist, unit(dir)));
  return isFinite(*out);
}

// Extension lines of one angular leg: figure point f, arc end a.
void angularLeg(const Vector& vertex, const Vector& f, const Vector& a, double g, double o, Vector* start,
                Vector* end) {
  double df = len(sub(f, vertex)), dd = len(sub(a, vertex));
  double gap = std::fabs(df - dd);
  Vector at;
  if (gap >= kTol && g >= kTol) {
    if (gap < g) {
      *start = a;
    } else if (onRay(vertex, f, a, df >= dd ? df - g : df + g, &at)) {
      *start = at;
    }
  } else {
    *start = f;
  }
  if (o < kTol) {
    *end = a;
  } else if (onRay(vertex, f, a, df >= dd ? dd - o : dd + o, &at)) {
    *end = at;
  }
}

// Extension lines of one arc-length leg, at the first leg's ratios.
void arcLengthLeg(const Vector& f, const Vector& a, double le, double g, double o, Vector* start, Vector* end) {
  if (le >= kTol && g >= kTol) {
    *start = le >= g ? tvsVclcDivVec(&f, &a, g, le - g) : a;
  } else {
    *start = f;
  }
  if (o < kTol) {
    *end = a;
  } else {
    put(end, add(a, mul(o / le, sub(a, f))));
  }
}

void placeMiddle(Vector* p, const Vector& oldMiddle, uint8_t leaderMode) {
  put(&p[9], arcMiddle(p[0], p[3], p[4]));
  followMiddle(&p[10], p[9], oldMiddle, leaderMode);
}

// The crossing of the line through from along v with the circle about c of
// radius r, nearer to near; false when it misses.
bool crossCircle(const Vector& from, const Vector& v, const Vector& c, double r, const Vector& near, Vector* out) {
  LineParam line{from, add(from, v)};
  Vector onCircle = {c.x + r, c.y};
  ArcParam circle{c, onCircle, onCircle, r, 1};
  Vector hit = near;
  if (!sysVclcCrossLC1Pnt(&line, &circle, &hit) || !isFinite(hit)) return false;
  *out = hit;
  return true;
}

// Whether a text laid along the arc at T fits between the legs (SSTD 0).
int chordHoldsText(const Vector* p, double theta, double r, double w, double h, const Vector& u) {
  if (theta >= kRkPi) return 1;
  bool flat = std::fabs(u.y) < kNearlyFlat;
  if ((flat && u.x > 0) || (!flat && u.y <= 0)) r -= h;
  Vector turned = rotateAbout(p[0], theta, p[1]);
  Vector f;
  double d1 = foot(p[1], turned, p[0], &f);
  if (d1 < kRkZeroTol) return 0;  // no chord without a leg
  double ch = len(sub(turned, p[1]));
  return ch * r / d1 >= w ? 1 : 0;
}

}  // namespace

RK_API void sysFgclcDimaBasePoint(Vector* points, const Vector* pick) {
  if (!points || !pick) return;
  Vector* p = points;
  double r = len(sub(p[0], *pick));
  for (int i = 1; i <= 2; ++i) {
    double d = len(sub(p[0], p[i]));
    put(&p[i + 2], d < kTol ? p[0] : tvsVclcDivVec(&p[0], &p[i], r, d - r));
  }
}

RK_API void sysFgclcDimaPoint(DrawingId id, Vector* points, const DimnPointAttr* pointAttr, uint8_t leaderMode) {
  if (!points || !pointAttr) return;
  Vector* p = points;
  double k = readSettings(id).scale;
  double g = k * pointAttr->figureDistance, o = k * pointAttr->overshoot;
  Vector oldMiddle = p[9];
  for (int i = 0; i < 2; ++i) angularLeg(p[0], p[i + 1], p[i + 3], g, o, &p[i + 5], &p[i + 7]);
  placeMiddle(p, oldMiddle, leaderMode);
}

RK_API int sysFgclcDimkBasePoint(uint8_t mode, Vector* points, const Vector* pick) {
  if (!points || !pick) return 0;
  sysFgclcDimaBasePoint(points, pick);
  if (mode == 1) return 1;
  Vector* p = points;
  double theta = tvsVclcAngle3P(&p[0], &p[1], &p[2]);
  Vector v = rotate(theta / 2.0, sub(p[3], p[0]));
  double r = len(sub(*pick, p[0]));
  if (len(v) < kTol) return 0;  // no bisector to run the lines along
  for (int i = 1; i <= 2; ++i) {
    Vector near = theta - kRkPi > kReflexSlack ? p[i] : add(p[i], v);
    if (!crossCircle(p[i], v, p[0], r, near, &p[i + 2])) return 0;
  }
  return 1;
}

RK_API void sysFgclcDimkPoint(DrawingId id, Vector* points, const DimnPointAttr* pointAttr, uint8_t leaderMode) {
  if (!points || !pointAttr) return;
  Vector* p = points;
  double k = readSettings(id).scale;
  double g = k * pointAttr->figureDistance, o = k * pointAttr->overshoot;
  double le = len(sub(p[3], p[1]));
  Vector oldMiddle = p[9];
  for (int i = 0; i < 2; ++i) arcLengthLeg(p[i + 1], p[i + 3], le, g, o, &p[i + 5], &p[i + 7]);
  placeMiddle(p, oldMiddle, leaderMode);
}

RK_API int sysFgclcDimaDirection(DrawingId id, const Vector* points, double w, double h) {
  if (!points) return 1;
  const Vector* p = points;
  uint8_t sstd = readSettings(id).sstd;
  double theta = tvsVclcAngle3P(&p[0], &p[1], &p[2]);
  Vector t = p[9];
  double r = len(sub(t, p[0]));
  Vector u = unit(sub(t, p[0])), n = quarter(u);
  Vector a = add(t, mul(w / 2.0, n)), b = sub(t, mul(w / 2.0, n));
  switch (sstd) {
    case 0: return chordHoldsText(p, theta, r, w, h, u);
    case 2:
    case 3: {
      Vector half = {w / 2.0, h / 2.0};
      Vector c1 = sub(t, half), c2 = add(t, half);
      sysFgclcCrossBoxLn(&c1, &c2, &a, &b);
      break;
    }
    case 1: break;
    default: return 1;
  }
  return tvsVclcAngle3P(&p[0], &b, &a) < theta ? 1 : 0;
}

RK_API int sysFgclcDimkDirection(DrawingId id, uint8_t mode, const Vector* points, double w, double h) {
  if (mode == 1) return sysFgclcDimaDirection(id, points, w, h);
  if (!points) return 1;
  const Vector* p = points;
  Settings set = readSettings(id);
  double theta = tvsVclcAngle3P(&p[0], &p[1], &p[2]);
  double la = len(sub(p[4], p[3]));
  if (set.sstd > 3 || theta >= kRkPi) return 1;
  double need = set.sstd == 0 ? w : 2 * set.scale + w;
  return need <= la ? 1 : 0;
}

RK_API uint8_t sysFgclcDimaTextStandard(DrawingId id, uint8_t /*valueKind*/, double* hOffset, double* vOffset,
                                        const Vector* points, uint8_t /*leaderMode*/, uint8_t direction) {
  if (!hOffset || !vOffset || !points) return kDefaultCode;
  const Vector* p = points;
  Settings set = readSettings(id);
  Vector u = unit(sub(p[9], p[0]));
  uint8_t code;
  if (set.sstd != 0 && (direction != 0 || set.sstd == 2 || set.sstd == 3)) {
    u = {0.0, 0.0};
    code = 5;
  } else if (set.sstd == 0 && direction != 0) {
    bool flat = std::fabs(u.y) < kNearlyFlat;
    if ((!flat && u.y < 0) || (flat && u.x > 0)) u = mul(-1.0, u);
    code = kDefaultCode;
  } else {
    Vector origin{0.0, 0.0}, xAxis{1.0, 0.0};
    double alpha = tvsVclcAngle3P(&origin, &xAxis, &u) - kRkPi;
    code = alpha <= kLowerHalfStart || alpha >= kLowerHalfEnd ? 6 : kDefaultCode;
  }
  Vector off = mul(set.offset, u);
  if (isFinite(off)) {
    *hOffset = off.x;
    *vOffset = off.y;
  }
  return code;
}
