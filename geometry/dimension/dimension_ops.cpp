// What the dimension geometry shares: the drawing's settings read
// with their fallbacks, point constructions, the span sign rule, terminal
// mark room and the dimension arc's middle.
// Relies on the database's settings getters and the vector kernel.
#include "dimension/dimension_ops.h"

#include "RkDB32/default_styles.h"
#include "RkDB32/environment.h"
#include "RkDB32/settings.h"
#include "RkEnti32/vector.h"

namespace rkdim {

namespace {
const double kCos10 = std::cos(10.0 * kRkPi / 180.0);
const double kCos45 = std::cos(45.0 * kRkPi / 180.0);
constexpr double kCircleMarkShare = 6.0;  // a circle mark takes a sixth of its terminal length
}  // namespace

Settings readSettings(DrawingId id) {
  // A getter that fails leaves its own fields at these fallbacks, without affecting the other
  // settings.
  Settings s{0, 0, 0, kDefaultOffset, kDefaultScale};
  EnvDimensionMode mode{};
  if (tvsDbGetEnvDimensionMode(id, &mode)) {
    s.sstd = mode.sstd;
    s.run = mode.run;
    s.ordd = mode.ordd;
  }
  EnvAnnotate annotate{};
  if (tvsDbGetEnvAnnotate(id, &annotate)) s.offset = annotate.offset;
  EnvPScale scale{};
  if (tvsDbGetEnvPScale(id, &scale)) s.scale = scale.factor;
  return s;
}

uint8_t textRatio(DrawingId id) {
  uint8_t ratios[3] = {};
  return tvsDbGetEnvTextRatio(id, ratios) ? ratios[0] : kDefaultTextRatio;
}

bool doubleByteDigits(DrawingId id) {
  uint8_t flag = 0;
  return tvsDbGetEnvAntDosCv(id, &flag) && flag != 0;
}

int termDirection(DrawingId id) {
  DefDimension style{};
  if (!tvsDbGetDefDimension(id, &style)) return -1;
  return style.termDirection;
}

Vector middle(const Vector& a, const Vector& b) { return tvsVclcDivVec(&a, &b, 1.0, 1.0); }

Vector towards(const Vector& a, const Vector& b, double dist) {
  double l = len(sub(b, a));
  return tvsVclcDivVec(&a, &b, dist, l - dist);
}

// When a and b coincide, unit gives (1, 0), so the result lies dist to the right of b.
Vector beyond(const Vector& a, const Vector& b, double dist) { return add(b, mul(dist, unit(sub(b, a)))); }

double foot(const Vector& l1, const Vector& l2, const Vector& p, Vector* out) {
  return rkvec::perpendicularFoot(l1, l2, p, out);
}

// Coincident points come out vertical, since x is tested first; an oblique line therefore has an x
// difference to divide by.
Line classify(const Vector& p2, const Vector& p3) {
  if (std::fabs(p3.x - p2.x) < kTol) return Line::kVertical;
  if (std::fabs(p3.y - p2.y) < kTol) return Line::kHorizontal;
  return Line::kOblique;
}

Vector spanNormal(Line kind, const Vector& p2, const Vector& p3) {
  switch (kind) {
    case Line::kVertical: return {1.0, 0.0};
    case Line::kHorizontal: return {0.0, 1.0};
    case Line::kOblique: break;
  }
  // The angle stays between -90 and 90 degrees, so the normal points upward whichever end comes
  // first; a slope of 1 gives about (-0.71, 0.71).
  double a = std::atan((p3.y - p2.y) / (p3.x - p2.x));
  return {-std::sin(a), std::cos(a)};
}

// A side point on the line counts as positive. With givenSignCounts, s = -5 on the negative side
// becomes 5, without it -5; an oblique line ignores the flag and uses only the size of s.
double signedSpan(Line kind, const Vector& p2, const Vector& p3, const Vector& side, double s, bool givenSignCounts) {
  if (kind == Line::kOblique) {
    double lineY = p2.y + (p3.y - p2.y) / (p3.x - p2.x) * (side.x - p2.x);
    return side.y < lineY ? -std::fabs(s) : std::fabs(s);
  }
  bool negativeSide = kind == Line::kVertical ? side.x < p2.x : side.y < p2.y;
  if (givenSignCounts) return negativeSide ? -s : s;
  return negativeSide ? -std::fabs(s) : std::fabs(s);
}

double markNeed(uint8_t mark, double length) {
  switch (mark) {
    case 1: return kCos10 * length;
    case 2: return kCos45 * length;
    case 3:
    case 4: return length / kCircleMarkShare;
    default: return 0.0;
  }
}

Vector arcMiddle(const Vector& vertex, const Vector& end1, const Vector& end2) {
  double theta = tvsVclcAngle3P(&vertex, &end1, &end2);
  Vector m = rotateAbout(vertex, theta < kRkTwoPi ? theta / 2.0 : kRkPi, end1);
  // Rounding in the turn can leave a tiny y difference, which a test on the sign of y would take
  // for a real slope.
  if (std::fabs(m.y - vertex.y) < kTol) m.y = vertex.y;
  return m;
}

// On a leader the text keeps its offset from the middle, so oldMiddle must be saved before the
// middle is overwritten: a middle raised from y 5 to 8 lifts a text at 6 to 9.
void followMiddle(Vector* text, const Vector& newMiddle, const Vector& oldMiddle, uint8_t leaderMode) {
  if (leaderMode < 2) {
    *text = newMiddle;
    return;
  }
  put(text, add(*text, sub(newMiddle, oldMiddle)));
}

}  // namespace rkdim
