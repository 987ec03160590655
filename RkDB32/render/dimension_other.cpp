// The lines of the dimensions that are not linear: the angular and
// arc-length dimensions (Dima, Dimk) with their interrupted arc, the
// radius family (Dimr, Dimb, Dimd, Dimc) with their lines, perpendicular
// marks and shoulders, and the mould dimension (Dimo) without marks.
#include <cmath>

#include "RkEnti32/dimension_geometry.h"
#include "RkEnti32/vector.h"
#include "RkKinds.h"
#include "RkLimits.h"
#include "render/dimension_lines.h"

namespace rkannot {

namespace {

// Turns the points and attributes of the dimensions that are not linear into lines, arcs and
// marks. linesOf picks a lines routine by entity kind; the routine has the geometry helpers work
// out end points where the stored points are not enough, and hands the parts to the frame's
// Emitter, so drawing and boxing take one path. The exported dbDraw functions reach the same
// routines through drawLines, which reads the drawing's settings first. Attribute lengths arrive
// unscaled and must meet the frame's factor exactly once, either in scaled or where they are used.
constexpr uint8_t kRadiusFromCentre = 10;  // the value kind whose line starts at the centre
constexpr uint8_t kDiameterTwoMarks = 13;
// Wider than kTol: when p[6] and p[8] of a mould line differ by less than this in both
// coordinates, their difference is too short to give a direction.
constexpr double kEqualTol = 1e-5;

Vector add(const Vector& a, const Vector& b) { return {a.x + b.x, a.y + b.y}; }
Vector sub(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y}; }
Vector mul(double k, const Vector& v) { return {k * v.x, k * v.y}; }
double length(const Vector& v) { return std::hypot(v.x, v.y); }
Vector unit(const Vector& v) { return tvsVclcUnitVec(&v); }
bool leaderShoulder(uint8_t mode) { return mode == 2 || mode == 3; }
// A mode above 3 answers false to both this and leaderShoulder, so neither test may be used as the
// opposite of the other.
bool onLine(uint8_t mode) { return mode <= 1; }

// p turned about c by angle.
Vector turned(const Vector& p, const Vector& c, double angle) {
  // Turning the offset instead of the point keeps the distance to c, so the gap ends of
  // dbCalcDimaArc lie as far from the centre as the text position does.
  Vector v = sub(p, c);
  Vector t = tvsVclcRotVec(angle, &v);
  return add(c, t);
}

// The shoulder's end: bend + W x (direction point - bend).
Vector shoulder(const Vector& bend, const Vector& direction, double W) { return add(bend, mul(W, sub(direction, bend))); }

// The blocks' lengths times the paper-scale factor.
DimnAttr scaled(const DimnAttr& a, double f) {
  // Works on a copy, so the caller's blocks stay unscaled. A routine that uses the result must not
  // multiply by frame.f again: with f = 2 a mark of 3 becomes 6 here and would become 12.
  DimnAttr s = a;
  s.term.length1 *= f;
  s.term.length2 *= f;
  s.form.shaftLength1 *= f;
  s.form.shaftLength2 *= f;
  s.llin.termLength *= f;
  return s;
}

void drawSegment(Emitter& out, const Vector* two) { out.line(two[0], two[1]); }

}  // namespace

// ---------------------------------------------------------------- angular
void linesDima(const Frame& frame, Vector* p, const DimnAttr& a, const StrAttr& text) {
  Emitter& out = *frame.out;
  TextSize ts = measureText(frame, text);
  // A standard above 3 is treated as 0, which leaves the arc whole.
  uint8_t m = frame.mode.sstd > 3 ? 0 : frame.mode.sstd;
  double r = length(sub(p[3], p[0]));
  Vector R[2], Q[2];
  // The helper reads just the direction from the form block, so the unscaled block will do; the
  // factor goes in separately as the clearance beside the text.
  dbCalcDimaArc(R, Q, p, &a.form, ts.H, ts.W, m, frame.f);
  if (a.form.extLine1) out.line(p[5], p[7]);
  if (m != 0 && onLine(a.llin.mode)) {
    // A part shorter than kTol is left out. This also covers a gap that does not fit: the helper
    // then returns the arc's own ends, and neither part is drawn.
    if (length(sub(p[3], R[0])) > kTol) out.arc(p[0], p[3], R[0], r);
    if (length(sub(R[1], p[4])) > kTol) out.arc(p[0], R[1], p[4], r);
  } else if (sysVclcCheckEquPnt(&p[3], &p[4])) {
    // Equal ends mean a full turn, which an arc from a point to itself would not express, so the
    // circle is drawn instead.
    out.circle(p[0], r);
  } else {
    out.arc(p[0], p[3], p[4], r);
  }
  if (a.form.extLine2) out.line(p[6], p[8]);
  if (a.form.direction == 0) {
    // The blocks are not passed through scaled in this routine, so the factor is applied at each
    // use. With the marks outside, a straight shaft continues each end along the tangent, away
    // from the arc.
    double shaft = frame.f * a.form.shaftLength1;
    out.line(p[3], add(p[3], mul(shaft, unit(sub(Q[0], p[3])))));
    out.line(p[4], add(p[4], mul(shaft, unit(sub(Q[1], p[4])))));
  }
  if (leaderShoulder(a.llin.mode)) {
    out.line(p[9], p[10]);
    // The shoulder is W long only if p[11] lies one unit from the bend p[10]. With the bend at
    // (10, 5), the direction point at (11, 5) and W = 8 it ends at (18, 5).
    out.line(p[10], shoulder(p[10], p[11], ts.W));
    out.mark(p[9], p[10], frame.f * a.llin.termLength, a.llin.termMark);
  }
  // Q lies on the tangent at the arc's end, so the wings follow the arc's direction there and not
  // the chord between the two ends.
  out.mark(p[3], Q[0], frame.f * a.term.length1, a.term.mark1);
  out.mark(p[4], Q[1], frame.f * a.term.length2, a.term.mark2);
}

// ---------------------------------------------------------------- radius family
void linesDimr(const Frame& frame, uint8_t valueKind, const Vector* p, const DimnAttr& given, const StrAttr& text) {
  Emitter& out = *frame.out;
  // From here on the lengths already hold the factor, so the mark and the shaft below are used as
  // they are.
  DimnAttr a = scaled(given, frame.f);
  TextSize ts = measureText(frame, text);
  Vector line[2], perp[2];
  dbCalcDimrLine(line, valueKind, p, &a.term, &a.form, &a.llin, ts.W);
  drawSegment(out, line);
  dbDimnPerpLine(perp, p, &a.form, 0);
  out.mark(perp[0], perp[1], a.term.length1, a.term.mark1);
  Vector S;
  // The helper answers 1 for leader modes 2 and 3 alone; S stays unset otherwise and must not be
  // read.
  if (dbDimnShiftPoint(&S, &text, p, &a.llin, ts.W)) {
    out.line(p[1], p[3]);
    out.line(p[3], S);
  }
}

void linesDimd(const Frame& frame, uint8_t, const Vector* p, const DimnAttr& given, const StrAttr& text) {
  Emitter& out = *frame.out;
  DimnAttr a = scaled(given, frame.f);
  TextSize ts = measureText(frame, text);
  Vector line[2], perp[2];
  dbCalcDimdLine(line, p, &a.form, &a.llin, ts.W);
  drawSegment(out, line);
  // Both ends take mark1, since the layout shared by Dimr and Dimd stores a single mark kind.
  for (int opposite = 0; opposite < 2; ++opposite) {
    dbDimnPerpLine(perp, p, &a.form, opposite);
    out.mark(perp[0], perp[1], a.term.length1, a.term.mark1);
  }
  Vector S;
  if (dbDimnShiftPoint(&S, &text, p, &a.llin, ts.W)) {
    out.line(line[sysVclcCalcPntNear(&p[3], line, 2)], p[3]);
    out.line(p[3], S);
  }
}

void linesDimdRadius(const Frame& frame, const Vector* p, const DimnAttr& given, const StrAttr& text) {
  Emitter& out = *frame.out;
  DimnAttr a = scaled(given, frame.f);
  TextSize ts = measureText(frame, text);
  Vector S;
  if (dbDimnShiftPoint(&S, &text, p, &a.llin, ts.W)) {
    out.line(p[1], p[3]);
    out.line(p[3], S);
  }
  // The mark is drawn in the other leader modes too, where no line goes with it; p[3] then still
  // gives the direction of its wings.
  out.mark(p[1], p[3], a.term.length1, a.term.mark1);
}

void linesDimb(const Frame& frame, const Vector* p, const DimnAttr& a) {
  // Draws p[1] to p[4] as stored. No text width enters, so the text is not measured.
  frame.out->polyline(&p[1], 4);
  frame.out->mark(p[1], p[0], frame.f * a.term.length1, a.term.mark1);
}

void linesDimc(const Frame& frame, const Vector* p, const DimnAttr& a, const StrAttr& text) {
  Emitter& out = *frame.out;
  TextSize ts = measureText(frame, text);
  Vector pts[3];
  int n = dbCalcDimcLine(pts, ts.W, p, &a.llin);
  // Draws one segment fewer than the points returned: two for a shoulder, one for a plain line,
  // none when the helper returned 0.
  for (int i = 0; i + 1 < n; ++i) out.line(pts[i], pts[i + 1]);
  out.mark(p[2], p[3], frame.f * a.term.length1, a.term.mark1);
}

// ---------------------------------------------------------------- mould
bool linesDimo(const Frame& frame, const Vector* p, const StrAttr& text) {
  TextSize ts = measureText(frame, text);
  Vector U;
  // The end point is computed before anything is emitted, so a mould line without a direction
  // leaves neither a partial drawing nor a partly grown box.
  if (!dbCalcDimoLine(&U, p, &text.direction, ts.W, frame.mode.ordd)) return false;
  Emitter& out = *frame.out;
  out.line(p[5], p[4]);
  out.line(p[4], p[6]);
  out.line(p[6], U);
  return true;
}

bool linesOf(const Frame& frame, Dimension& d) {
  const DimnAttr& a = d.attr;
  switch (d.kind) {
    case kEntDiml: linesDiml(frame, d.valueKind, d.p, a, d.text); return true;
    case kEntDima:
    case kEntDimk: linesDima(frame, d.p, a, d.text); return true;
    case kEntDimo: return linesDimo(frame, d.p, d.text);
    case kEntDimr: linesDimr(frame, d.valueKind, d.p, a, d.text); return true;
    case kEntDimb: linesDimb(frame, d.p, a); return true;
    case kEntDimd:
      // Value kind 13 gets the line across the circle with a mark at both ends; other value kinds
      // of Dimd get the leader form with one mark.
      if (d.valueKind == kDiameterTwoMarks) {
        linesDimd(frame, d.valueKind, d.p, a, d.text);
      } else {
        linesDimdRadius(frame, d.p, a, d.text);
      }
      return true;
    case kEntDimc: linesDimc(frame, d.p, a, d.text); return true;
    case kEntDims: linesDims(frame, d.p, a, d.text); return true;
    default: return false;
  }
}

}  // namespace rkannot

using namespace rkannot;

// ---------------------------------------------------------------- geometry helpers
RK_API void dbCalcDimaArc(Vector* R, Vector* Q, const Vector* p, const DimnFormAttr* form, double H, double W,
                          uint8_t mode, double f) {
  if (!R || !Q || !p || !form) return;
  const Vector& T = p[9];
  double total = tvsVclcAngle3P(&p[0], &p[3], &p[4]);
  Vector toText = unit(sub(T, p[0]));
  Vector n = tvsVclcRotVec(kRkHalfPi, &toText);
  // The default gap is empty: both parts of the arc meet at the text position, so without a text
  // width the arc stays closed.
  R[0] = R[1] = T;
  if (W >= kTol && mode == 1) {
    // The gap is half the text width plus one scaled unit on either side. With W = 20 and f = 1, g
    // is 11; for a text 50 from the centre phi is 2 x atan(11 / 50), about 24.8 degrees, and each
    // gap end lies half of that from T.
    double g = W / 2 + f;
    Vector a = sub(T, mul(g, n)), b = add(T, mul(g, n));
    double phi = tvsVclcAngle3P(&p[0], &a, &b);
    // The gap must be smaller than the arc and the marks must lie inside; otherwise the arc's ends
    // are returned and linesDima draws no arc.
    if (phi < total && form->direction == 1) {
      R[0] = turned(T, p[0], -phi / 2);
      R[1] = turned(T, p[0], phi / 2);
    } else {
      R[0] = p[3];
      R[1] = p[4];
    }
  } else if (W >= kTol && (mode == 2 || mode == 3)) {
    // The box has its sides along the axes whatever the slope of the arc, so the gap depends on
    // where the tangent through T leaves the text's box.
    Vector c1{T.x - W / 2, T.y - H / 2}, c2{T.x + W / 2, T.y + H / 2};
    // H + W on either side of T is more than half the box's diagonal, so the segment reaches past
    // the box at any slope: for W = 8 and H = 6 it is 14 against 5.
    Vector a = sub(T, mul(H + W, n)), b = add(T, mul(H + W, n));
    sysFgclcCrossBoxLn(&c1, &c2, &a, &b);
    if (tvsVclcAngle3P(&p[0], &a, &b) < total) {
      // The two sides are turned by their own angles, measured from T to each crossing. Unlike
      // mode 1, the direction of the marks plays no part here.
      R[0] = turned(T, p[0], -tvsVclcAngle3P(&p[0], &a, &T));
      R[1] = turned(T, p[0], tvsVclcAngle3P(&p[0], &T, &b));
    } else {
      R[0] = p[3];
      R[1] = p[4];
    }
  }
  for (int k = 0; k < 2; ++k) {
    const Vector& end = p[3 + k];
    Vector radial = sub(end, p[0]);
    // The turns are opposite so that both tangents point into the arc; a direction other than 1
    // reverses them to point outwards.
    Vector t = tvsVclcRotVec(k == 0 ? kRkHalfPi : -kRkHalfPi, &radial);
    Q[k] = form->direction == 1 ? add(end, t) : sub(end, t);
  }
}

RK_API void dbCalcDimrLine(Vector* out, uint8_t valueKind, const Vector* p, const DimnTermAttr*,
                           const DimnFormAttr* form, const DimnLlinAttr* leader, double W) {
  if (!out || !p || !form || !leader) return;
  bool centre = valueKind == kRadiusFromCentre;
  const Vector& pc = centre ? p[0] : p[1];
  // d2 is measured from the point where the line starts, so for value kinds other than 10 it is
  // the distance of the text from p[1], not from the centre.
  double d1 = length(sub(p[1], p[0])), d2 = length(sub(p[2], pc));
  bool inside = form->direction != 0;
  // Taken together the conditions come down to d1 <= d2. For value kind 10 with p[0] = (0, 0),
  // p[1] = (10, 0), p[2] = (15, 0) and W = 4 the line runs from the centre to (19, 0), under the
  // whole text.
  if (onLine(leader->mode) && (inside || d1 <= d2) && !(d2 < d1)) {
    out[0] = centre ? p[0] : p[1];
    out[1] = add(p[2], mul(centre ? W : W / 2, unit(sub(p[2], out[0]))));
    return;
  }
  if (onLine(leader->mode) && !inside && d1 > d2) {
    out[0] = centre ? p[0] : p[1];
    // The text is nearer than the radius and the marks lie outside, so the line passes p[1] by the
    // shaft: a radius of 10 and a shaft of 3 end it 13 from the centre. The caller passes the
    // shaft already scaled.
    out[1] = add(p[1], mul(form->shaftLength1, unit(sub(p[1], p[0]))));
    return;
  }
  out[0] = centre ? p[0] : p[1];
  out[1] = centre ? p[1] : p[0];
}

RK_API void dbDimnPerpLine(Vector* out, const Vector* p, const DimnFormAttr* form, int opposite) {
  if (!out || !p || !form) return;
  // The opposite end is p[1] mirrored in the centre: (10, 0) about (0, 0) gives (-10, 0).
  Vector base = opposite ? sub(mul(2, p[0]), p[1]) : p[1];
  out[0] = base;
  // Only the direction of this point matters to the wings: the centre for marks inside, else the
  // centre mirrored in the base, (20, 0) for a base of (10, 0).
  out[1] = form->direction ? p[0] : sub(mul(2, base), p[0]);
}

RK_API void dbCalcDimdLine(Vector* out, const Vector* p, const DimnFormAttr* form, const DimnLlinAttr* leader,
                           double W) {
  if (!out || !p || !form || !leader) return;
  double s = form->shaftLength1;
  bool inside = form->direction != 0;
  Vector ends[2] = {p[1], sub(mul(2, p[0]), p[1])};
  // Marks outside need a shaft beyond the circle, so the end moves away from the centre by the
  // scaled shaft length; marks inside leave it on the circle.
  auto prolonged = [&](const Vector& e) { return inside ? e : add(e, mul(s, unit(sub(e, p[0])))); };
  if (leaderShoulder(leader->mode)) {
    // The leader leaves on the side of the nearer end, so the line starts at the farther one and
    // crosses the whole circle to the bend p[3].
    uint16_t nearer = sysVclcCalcPntNear(&p[3], ends, 2);
    out[0] = prolonged(ends[nearer == 0 ? 1 : 0]);
    out[1] = p[3];
    return;
  }
  double d1 = length(sub(p[1], p[0])), d2 = length(sub(p[2], p[0]));
  if (d1 < d2) {
    out[0] = prolonged(ends[0]);
    out[1] = prolonged(ends[1]);
    return;
  }
  out[0] = prolonged(ends[0]);
  out[1] = add(p[2], mul(W, unit(sub(p[2], p[0]))));
}

RK_API int dbDimnShiftPoint(Vector* out, const StrAttr*, const Vector* p, const DimnLlinAttr* leader,
                            double length) {
  if (!out || !p || !leader || !leaderShoulder(leader->mode)) return 0;
  *out = shoulder(p[3], p[4], length);
  return 1;
}

// Returns the number of points written, and the caller's array must have room for three.
RK_API int dbCalcDimcLine(Vector* out, double W, const Vector* p, const DimnLlinAttr* leader) {
  if (!out || !p || !leader) return 0;
  out[0] = p[2];
  if (leaderShoulder(leader->mode)) {
    out[1] = p[4];
    out[2] = shoulder(p[4], p[5], W);
    return 3;
  }
  // The line goes on under the text by its width: from (0, 0) through p[3] at (10, 0) with W = 6
  // it ends at (16, 0).
  out[1] = add(p[3], mul(W, unit(sub(p[3], p[2]))));
  return 2;
}

RK_API int dbCalcDimoLine(Vector* out, const Vector* p, const Vector* direction, double W, uint8_t alignment) {
  if (!out || !p || !direction) return 0;
  // With the alignment set, the line ends at the text position itself and cannot fail for want of
  // a direction.
  if (alignment) {
    *out = p[8];
    return 1;
  }
  Vector v = sub(p[8], p[6]);
  if (std::fabs(v.x) < kEqualTol && std::fabs(v.y) < kEqualTol) {
    // The text sits on the bend p[6], so the direction is taken from p[1] to p[3], and if those
    // coincide too, from the side of the text direction on which p[7] lies.
    v = sub(p[3], p[1]);
    if (sysVclcCheckEquPnt(&p[1], &p[3])) {
      Vector n = tvsVclcRotVec(kRkHalfPi, direction);
      Vector along = add(p[3], n), foot;
      // p[7] on the perpendicular through p[3] gives no side, and the line fails. With p[3] = (0,
      // 0), text direction (1, 0) and p[7] = (5, 3) the foot is (0, 3) and the line runs towards
      // +x.
      if (tvsVclcPerLin(&p[3], &along, &p[7], &foot) < kTol) return 0;
      v = sub(p[7], foot);
    }
  }
  *out = add(p[8], mul(W, unit(v)));
  return 1;
}

// ---------------------------------------------------------------- lines routines
namespace {

// The emitter lives on this stack frame, so lines must not keep the frame beyond the call.
// Unreadable settings return 0 before anything is drawn.
template <class Lines>
int drawLines(HWND window, Lines lines) {
  Frame frame;
  if (!readFrame(drawingOf(window), &frame)) return 0;
  Emitter out;
  frame.out = &out;
  return lines(frame) ? 1 : 0;
}

}  // namespace

RK_API int dbDrawDimaLines(HWND window, Vector* points, const DimnTermAttr* term, const DimnLlinAttr* leader,
                           const DimnFormAttr* form, const DimnTextAttr* format, const StrAttr* text) {
  if (!points || !text) return 0;
  DimnAttr a = blocksOf(term, leader, nullptr, form, format);
  // The comma turns a lines routine without a result into success, which drawLines expects as a
  // truth value.
  return drawLines(window, [&](const Frame& f) { return linesDima(f, points, a, *text), true; });
}

RK_API int dbDrawDimrLines(HWND window, uint8_t valueKind, Vector* points, const DimnTermAttr* term,
                           const DimnLlinAttr* leader, const DimnBreakAttr* broken, const DimnFormAttr* form,
                           const DimnTextAttr* format, const StrAttr* text) {
  if (!points || !text) return 0;
  DimnAttr a = blocksOf(term, leader, broken, form, format);
  return drawLines(window, [&](const Frame& f) { return linesDimr(f, valueKind, points, a, *text), true; });
}

RK_API int dbDrawDimbLines(HWND window, Vector* points, const DimnTermAttr* term, const StrAttr*) {
  if (!points) return 0;
  // Only the marks matter to a Dimb; the null blocks count as zero.
  DimnAttr a = blocksOf(term, nullptr, nullptr, nullptr, nullptr);
  return drawLines(window, [&](const Frame& f) { return linesDimb(f, points, a), true; });
}

RK_API int dbDrawDimdLines(HWND window, uint8_t valueKind, Vector* points, const DimnTermAttr* term,
                           const DimnLlinAttr* leader, const DimnBreakAttr* broken, const DimnFormAttr* form,
                           const DimnTextAttr* format, const StrAttr* text) {
  if (!points || !text) return 0;
  DimnAttr a = blocksOf(term, leader, broken, form, format);
  return drawLines(window, [&](const Frame& f) { return linesDimd(f, valueKind, points, a, *text), true; });
}

RK_API int dbDrawDimdRadius(HWND window, uint8_t, Vector* points, const DimnTermAttr* term,
                            const DimnLlinAttr* leader, const DimnBreakAttr* broken, const DimnFormAttr* form,
                            const DimnTextAttr* format, const StrAttr* text) {
  if (!points || !text) return 0;
  DimnAttr a = blocksOf(term, leader, broken, form, format);
  return drawLines(window, [&](const Frame& f) { return linesDimdRadius(f, points, a, *text), true; });
}

RK_API int dbDrawDimcLines(HWND window, Vector* points, const DimnTermAttr* term, const DimnLlinAttr* leader,
                           const StrAttr* text) {
  if (!points || !text) return 0;
  DimnAttr a = blocksOf(term, leader, nullptr, nullptr, nullptr);
  return drawLines(window, [&](const Frame& f) { return linesDimc(f, points, a, *text), true; });
}

RK_API int dbDrawDimoLines(HWND window, Vector* points, const StrAttr* text) {
  if (!points || !text) return 0;
  // The result is passed on here, so a mould line without a direction makes the call return 0.
  return drawLines(window, [&](const Frame& f) { return linesDimo(f, points, *text); });
}
