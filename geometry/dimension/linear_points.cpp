// Construction points of the linear dimensions (value kinds 0 to 6): base
// points, the span off the base line, extension lines, middle and text
// point, and the slant of an oblique dimension.
// Works in place on the caller's point list; reads the paper scale factor.
#include <cmath>
#include <initializer_list>

#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/vector.h"
#include "dimension/dimension_ops.h"

using namespace rkdim;

namespace {

bool endKinds(uint8_t kind) { return kind == 3 || kind == 4; }
bool middleCopyKinds(uint8_t kind) { return kind == 0 || kind == 1 || kind == 6; }

// The extension line's start: a figure distance g from the figure point
// towards the dimension line's end, or that end when the leg is shorter.
Vector extensionStart(const Vector& figure, const Vector& end, double legLength, double g) {
  if (legLength < kTol || g < kTol) return figure;
  if (legLength < g) return end;
  return towards(figure, end, g);
}

// The single-sided dimension (value kind 5): P5, P6 and P8.
void singleSidedPoints(Vector* p, double g, double o) {
  double l = len(sub(p[4], p[1]));
  put(&p[5], extensionStart(p[1], p[4], l, g));
  if (o < kTol) {
    p[6] = p[4];
  } else if (l > kTol) {
    put(&p[6], beyond(p[1], p[4], o));
  } else {
    Vector dir = sub(p[2], p[0]);
    if (len(dir) < kTol) dir = quarter(sub(p[3], p[2]));
    dir = upward(dir);
    double dl = len(dir);
    if (dl > kTol) put(&p[6], add(p[4], mul(o / dl, dir)));
  }
  put(&p[8], add(p[2], sub(p[4], p[3])));
}

// The overshoot direction of a leg whose figure point lies on the
// dimension line, scaled to the overshoot o.
Vector zeroLegDirection(const Vector* p, uint8_t kind, bool bothZero, double o) {
  Vector w{0.0, 0.0};
  double d = 0.0;
  bool found = false;
  if (endKinds(kind)) {
    Vector f;
    d = foot(p[2], p[3], p[9], &f);
    if (std::fabs(d) >= kTol) {
      w = sub(p[9], f);
      found = true;
    }
  }
  if (!found) {
    w = upward(quarter(bothZero ? sub(p[3], p[2]) : sub(p[5], p[4])));
    d = len(w);
  }
  if (std::fabs(d) > kTol) w = mul(o / d, w);
  return w;
}

void zeroLegs(Vector* p, uint8_t kind, bool zero0, bool zero1, double o) {
  if (!zero0 && !zero1) return;
  bool both = zero0 && zero1;
  Vector w = endKinds(kind) || both ? zeroLegDirection(p, kind, both, o) : Vector{0.0, 0.0};
  if (both) {
    put(&p[8], add(p[4], w));
    put(&p[9], add(p[5], w));
  } else if (zero1) {
    if (endKinds(kind)) {
      p[7] = p[5];
      put(&p[9], add(p[5], w));
    } else {
      put(&p[9], add(p[5], sub(p[8], p[4])));
    }
  } else if (endKinds(kind)) {
    p[6] = p[4];
    put(&p[8], add(p[4], w));
  } else {
    put(&p[8], add(p[4], sub(p[9], p[5])));
  }
}

// A stacked dimension's first extension line starts just past the
// dimension line of the level below.
void stackedStart(Vector* p, uint8_t level, double s, double g, double o) {
  double e = len(sub(p[4], p[2]));
  if (std::fabs(s) < kTol || e < kTol) {
    p[6] = p[4];
    return;
  }
  double e2 = len(sub(p[4], p[0]));
  double x = s + g <= e2 ? o : g;
  double t = std::fabs(s / (level - 1)) - x;
  put(&p[6], tvsVclcDivVec(&p[2], &p[4], e - t, t));
}

}  // namespace

RK_API void sysFgclcDimlBasePoint(Vector* points, const Vector* dir, const Vector* base) {
  if (!points || !dir || !base) return;
  Vector* p = points;
  if (std::fabs(dir->x) < kTol) {
    p[2] = {base->x, p[0].y};
    p[3] = {base->x, p[1].y};
  } else if (std::fabs(dir->y) >= kTol) {
    Vector on = add(*base, *dir);
    Vector f0, f1;
    foot(on, *base, p[0], &f0);
    foot(on, *base, p[1], &f1);
    put(&p[2], f0);
    put(&p[3], f1);
  } else {
    p[2] = {p[0].x, base->y};
    p[3] = {p[1].x, base->y};
  }
}

RK_API void sysFgclcDimlSpanPoint(DrawingId id, uint8_t valueKind, Vector* points, const Vector* side, double span) {
  if (!points || !side || valueKind >= 7) return;
  Vector* p = points;
  double s = span * readSettings(id).scale;
  Line line = classify(p[2], p[3]);
  bool givenSignCounts = valueKind == 2 || valueKind == 5;
  s = signedSpan(line, p[2], p[3], *side, s, givenSignCounts);
  Vector shift = std::fabs(s) >= kTol ? mul(s, spanNormal(line, p[2], p[3])) : Vector{0.0, 0.0};
  if (valueKind == 5) {
    put(&p[4], add(p[3], shift));
    return;
  }
  p[4] = p[2];
  p[5] = p[3];
  if (std::fabs(s) < kTol) return;
  put(&p[4], add(p[2], shift));
  put(&p[5], add(p[3], shift));
}

RK_API void sysFgclcDimlPoint(DrawingId id, uint8_t valueKind, Vector* points, const DimnPointAttr* pointAttr,
                              uint8_t leaderMode) {
  if (!points || !pointAttr || valueKind > 6) return;
  Vector* p = points;
  double k = readSettings(id).scale;
  double g = k * pointAttr->figureDistance, s = k * pointAttr->interval, o = k * pointAttr->overshoot;
  if (valueKind == 5) {
    singleSidedPoints(p, g, o);
    return;
  }
  if (std::fabs(s) > kTol) p[9] = p[5];
  Vector oldMiddle = p[10];
  bool zero[2] = {false, false};
  for (int i = 0; i < 2; ++i) {
    double l = len(sub(p[4 + i], p[i]));
    put(&p[6 + i], extensionStart(p[i], p[4 + i], l, g));
    if (o < kTol) {
      p[8 + i] = p[4 + i];
    } else if (l > kTol) {
      put(&p[8 + i], beyond(p[i], p[4 + i], o));
    } else {
      zero[i] = true;
    }
  }
  zeroLegs(p, valueKind, zero[0], zero[1], o);
  if (valueKind == 2 && pointAttr->level > 1) stackedStart(p, pointAttr->level, s, g, o);
  put(&p[10], endKinds(valueKind) ? p[5] : middle(p[4], p[5]));
  followMiddle(&p[12], p[10], oldMiddle, leaderMode);
  if (middleCopyKinds(valueKind)) p[11] = p[10];
  if (endKinds(valueKind)) p[12] = p[10];
}

RK_API void sysFgclcSsltPoint(Vector* points, double angle) {
  if (!points) return;
  Vector* p = points;
  for (int i : {2, 4, 6, 8}) put(&p[i], rotateAbout(p[0], angle, p[i]));
  for (int i : {3, 5, 7, 9}) put(&p[i], rotateAbout(p[1], angle, p[i]));
  put(&p[10], middle(p[4], p[5]));
}
