// Text side and standard text offsets of the linear dimensions: whether the
// terminal marks and the text fit between the extension lines, the side the
// text lies on and the offset and reference position that place it.
// Reads the drawing's placement standard, run mode, OFST and paper scale.
#include <cmath>
#include <initializer_list>

#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/vector.h"
#include "dimension/dimension_ops.h"

using namespace rkdim;

namespace {

bool endKinds(uint8_t kind) { return kind == 3 || kind == 4; }

// Upward unit normal of a vector.
Vector upNormal(const Vector& v) { return upward(quarter(v)); }

// The text side of a dimension whose text does not fit between the
// extension lines: away from the dimension line towards the extension ends.
Vector outsideDirection(uint8_t kind, const Vector* p) {
  Vector d;
  if (kind == 5) {
    d = sub(p[6], p[1]);
  } else if (kind == 6) {
    Vector m = middle(p[8], p[9]), f;
    foot(p[4], p[5], m, &f);
    d = sub(m, f);
  } else {
    d = sub(middle(p[8], p[9]), p[10]);
  }
  // A near-zero d has no usable direction, so each kind then falls back to its legs and last to a
  // normal, never to a zero vector passed on from here.
  if (len(d) >= kTol) return unit(d);
  if (kind == 5) {
    d = sub(p[8], p[0]);
    if (len(d) < kTol) d = upNormal(sub(p[3], p[2]));
    return unit(d);
  }
  Vector leg0 = sub(p[8], p[0]), leg1 = sub(p[9], p[1]);
  // Each end is pushed one unit further along its leg, so the midpoint leaves p[10] even where it
  // coincided with it: two legs pointing along (0, 1) give d = (0, 1). Opposed legs cancel out,
  // and the normal is used.
  Vector q0 = add(p[8], unit(leg0)), q1 = add(p[9], unit(leg1));
  d = sub(middle(q0, q1), p[10]);
  if ((len(leg0) < kTol && len(leg1) < kTol) || len(d) < kTol) d = upNormal(sub(p[5], p[4]));
  return unit(d);
}

// For run 1 the first difference of usable length wins, so the order of the list decides the side;
// other runs take the normal of p[4] to p[5].
Vector endTextDirection(uint8_t run, const Vector* p) {
  if (run != 1) return unit(upNormal(sub(p[5], p[4])));
  for (const Vector& d : {sub(p[5], p[1]), sub(p[5], p[3]), sub(p[9], p[5])})
    if (len(d) >= kTol) return unit(d);
  return unit(upNormal(sub(p[3], p[2])));
}

Vector textDirection(const Settings& set, uint8_t kind, const Vector* p, double w) {
  if (endKinds(kind)) return endTextDirection(set.run, p);
  // Text exactly as wide as the span counts as not fitting. middleTextOffset tests d <= w on the
  // same points, and the two must stay complementary or the offset would be built on the wrong
  // direction.
  if (w < len(sub(p[3], p[2]))) {
    if (set.sstd <= 1) return upNormal(unit(sub(p[3], p[2])));
    return {0.0, 1.0};
  }
  return outsideDirection(kind, p);
}

// The offset (drawing units) and code of the middle-text kinds 0, 1, 2, 5, 6.
uint8_t middleTextOffset(const Settings& set, uint8_t kind, const Vector* p, int suppress, double w, const Vector& v,
                         Vector* off) {
  *off = {0.0, 0.0};
  if (suppress != 0) return kDefaultCode;
  double d = len(sub(p[2], p[3]));
  bool horizontal = std::fabs(p[3].y - p[2].y) < kTol;
  if (d <= w) {
    if ((set.sstd == 2 || set.sstd == 3) && horizontal) return 5;
    // The base shift b carries the text out beyond the extension ends before the OFST gap is added
    // along v.
    Vector b = kind == 5 ? sub(p[6], p[4]) : sub(middle(p[8], p[9]), p[10]);
    *off = add(b, mul(set.offset, v));
    // A sideways v counts as down when it points right: (1, 0) gives code 6, (-1, 0) the default.
    bool down = v.y < 0 || (std::fabs(v.y) < kTol && v.x > 0);
    return down ? 6 : kDefaultCode;
  }
  // Only sstd 0, or sstd 3 on a horizontal dimension, lifts fitting text off the line; the rest
  // keep a zero offset with code 5.
  if (set.sstd != 0 && !(set.sstd == 3 && horizontal)) return 5;
  // A sideways normal has no upward side, so left is chosen: (3, 0) becomes (-3, 0).
  Vector up = std::fabs(v.y) < kTol ? Vector{-std::fabs(v.x), 0.0} : upward(v);
  *off = mul(set.offset, up);
  return kDefaultCode;
}

// The offset (drawing units) and code of the end-text kinds 3 and 4.
uint8_t endTextOffset(const Settings& set, const Vector* p, const DimnTermAttr* term, const StrAttr* text,
                      const Vector& v, Vector* off) {
  *off = {0.0, 0.0};
  double k = set.scale;
  if (set.run == 0) {
    double need = markNeed(term->mark2, k * term->length2);
    // With width 30, scale 1 and a mark need of 5, h is 15 + 5 = 20; on a span of 100 the shares
    // passed below are 80 and 20.
    double h = text->width * k / 2.0 + need;
    Vector at = tvsVclcDivVec(&p[4], &p[5], len(sub(p[2], p[3])) - h, h);
    Vector b = sub(at, p[5]);
    *off = add(mul(set.offset, v), b);
    return pointsRight(b) ? 1 : 7;
  }
  if (set.run == 1) {
    *off = add(sub(p[9], p[5]), mul(set.offset, v));
    return pointsRight(v) ? 2 : 8;
  }
  return kDefaultCode;
}

}  // namespace

RK_API int sysFgclcDimlDirection(DrawingId id, uint8_t valueKind, const Vector* points, const DimnTermAttr* term,
                                 double a, double b) {
  int tmdir = termDirection(id);
  // Zero settles the answer as 0 and a negative value as 1; only a positive one leads to
  // measuring.
  if (tmdir < 0) return 1;
  if (tmdir == 0) return 0;
  if (endKinds(valueKind) || valueKind > 6) return 1;
  if (!points || !term) return 1;
  const Vector* p = points;
  Settings set = readSettings(id);
  Vector v = valueKind == 5 ? sub(p[3], p[2]) : sub(p[5], p[4]);
  double l = len(v);
  double k = set.scale, tl = k * term->length1;
  double m = markNeed(term->mark1, tl) + markNeed(term->mark2, tl);
  // Absolute direction cosines, zero for a line without length so that nothing is divided by zero.
  double cy = l < kRkZeroTol ? 0.0 : std::fabs(v.y / l), cx = l < kRkZeroTol ? 0.0 : std::fabs(v.x / l);
  double need;
  switch (set.sstd) {
    case 1: need = m + 2 * k + a; break;
    // Here a is already in drawing units while b still needs the scale. With m = 4, k = 1, a = 10,
    // b = 3 and direction (0.6, 0.8), need is 4 + 4.8 + 6 = 14.8.
    case 2: need = m + 2 * cy * k * b + cx * a; break;
    case 3: need = std::fabs(v.y) >= kTol ? m + 2 * cy * k * b + cx * a : m + a; break;
    default: need = m + a; break;
  }
  if (valueKind == 5) need /= 2;
  return need <= l ? 1 : 0;
}

RK_API Vector sysFgclcDimlTextDirection(DrawingId id, uint8_t valueKind, const Vector* points, double textWidth) {
  if (!points) return {0.0, 1.0};
  Vector d = textDirection(readSettings(id), valueKind, points, textWidth);
  return isFinite(d) ? d : Vector{0.0, 1.0};
}

RK_API uint8_t sysFgclcDimlTextStandard(DrawingId id, uint8_t valueKind, double* hOffset, double* vOffset,
                                        const Vector* points, const DimnTermAttr* term, int suppress,
                                        const StrAttr* text, double textWidth) {
  if (!hOffset || !vOffset || !points || !term || !text) return kDefaultCode;
  Settings set = readSettings(id);
  double k = set.scale;
  Vector off{0.0, 0.0};
  uint8_t code = kDefaultCode;
  if (valueKind <= 6) {
    // This one w goes to both the direction and the offset, so they agree on whether the text
    // fits. Kind 5 with spacing 1, height 3, k = 2 and textWidth 20 gives 8 + 10 = 18.
    double w = valueKind == 5 ? (text->charSpacing + text->height) * k + textWidth / 2.0 : textWidth;
    Vector dir = sysFgclcDimlTextDirection(id, valueKind, points, w);
    // v has the length of the scale, which puts OFST times v in drawing units; the division by k
    // below brings the sum back to paper units.
    Vector v = mul(k, dir);
    code = endKinds(valueKind) ? endTextOffset(set, points, term, text, v, &off)
                               : middleTextOffset(set, valueKind, points, suppress, w, v, &off);
  }
  // A zero scale cannot be divided by, so the caller's offsets stay untouched and only the code is
  // returned, as with a result that is not finite.
  if (std::fabs(k) < kRkZeroTol) return code;
  Vector paper = mul(1.0 / k, off);
  if (!isFinite(paper)) return code;
  *hOffset = paper.x;
  *vOffset = paper.y;
  return code;
}
