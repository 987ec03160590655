// The export's shared pieces for entity writers (the entity style record,
// the export transform, LINE, BLOCK, ENDBLK and INSERT) and the writers of
// the plain figures: line, point, circle, arc, oval and elliptic arc (as an
// ELLIPSE for R13 output, else as a POLYLINE with bulges), hole and spline.
#include <cstring>
#include <vector>

#include "RkDB32/access.h"
#include "RkKinds.h"
#include "export_internal.h"

namespace rk::dxfexport {

namespace {

// Turns one drawing entity at a time into DXF group codes. writeFigure has dxfEntityStyle fill the
// style record, then picks a writer by the entity's kind; that writer reads the stored points and
// values, carries them through the transform held in the export state and appends text to a
// target. The transform must be applied exactly once: dxfWriteLine does it itself, while
// writeCircleAt, dxfWriteBlockHead and dxfWriteInsert expect points already carried. The last
// style and the hole number also live on between entities, so a new export depends on their being
// in step with its tables.
constexpr double kTiny = 1e-6;
constexpr uint32_t kSplineVertexMax = 10000;  // vertices one spline span may write

Vector rotate(Vector v, double a) {
  // No rotation, the common case, skips the library's sine and cosine; the
  // products stay, so that signed zeros come out as before.
  double c = 1, s = 0;
  if (a != 0) c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}
Vector add(Vector a, Vector b) { return {a.x + b.x, a.y + b.y}; }
Vector sub(Vector a, Vector b) { return {a.x - b.x, a.y - b.y}; }
double length(Vector v) { return std::hypot(v.x, v.y); }

// A missing node reads as the origin, and real and intByte likewise fall back to 0, so an entity
// with short chains is still written instead of failing.
Vector point(EntRecord* e, uint16_t n) {
  PointNode* p = sysDbGetEntVect(e, n);
  return p ? Vector{p->x, p->y} : Vector{0, 0};
}
double real(EntRecord* e, uint16_t n) {
  RealNode* r = sysDbGetEntReal(e, n);
  return r ? r->value : 0;
}
uint8_t intByte(EntRecord* e, uint16_t n, int k) {
  IntNode* i = sysDbGetEntInt(e, n);
  return i ? rkIntByte(i, k) : 0;
}

int styleHead(uint8_t t, const char* type, const DxfEntityStyle& s) {
  return put<"  0\r\n%s\r\n  8\r\n%s\r\n  6\r\n%s\r\n 62\r\n%d\r\n">(t, type, s.layerName, s.lineType, s.colour);
}

// An entity of type `Type` with its style groups (styleHead's) and then
// `Groups` of `args`, in one append.
template <FormatText Type, FormatText Groups, class... A>
int styled(uint8_t t, const DxfEntityStyle& s, A... args) {
  // The format is joined at compile time, so the arguments must follow its order: layer, line
  // type, colour, then those of Groups.
  return put<FormatText("  0\r\n") + Type + FormatText("\r\n  8\r\n%s\r\n  6\r\n%s\r\n 62\r\n%d\r\n") + Groups>(
      t, s.layerName, s.lineType, s.colour, args...);
}

int writePoint(EntRecord* e, const DxfEntityStyle& s, uint8_t t) {
  Vector p = dxfTransformPoint(point(e, 0));
  return styled<"POINT", " 10\r\n%.10f\r\n 20\r\n%.10f\r\n">(t, s, p.x, p.y);
}

int writeCircleAt(Vector centre, double radius, const DxfEntityStyle& s, uint8_t t) {
  // Tested before the size check, because a radius of minus infinity would otherwise pass as too
  // small to draw and count as written.
  if (!std::isfinite(radius)) return state().nonFinite = 1, 0;
  if (radius < kTiny) return 1;  // nothing drawn, still counted
  return styled<"CIRCLE", " 10\r\n%.10f\r\n 20\r\n%.10f\r\n 40\r\n%.10f\r\n">(t, s, centre.x, centre.y, radius);
}

int writeArc(EntRecord* e, const DxfEntityStyle& s, uint8_t t) {
  Vector c = dxfTransformPoint(point(e, 0));
  Vector p1 = dxfTransformPoint(point(e, 1)), p2 = dxfTransformPoint(point(e, 2));
  // The angles come from points already transformed, so the export rotation is in them and must
  // not be added again.
  double start = std::atan2(p1.y - c.y, p1.x - c.x) * kRadToDeg;
  double end = std::atan2(p2.y - c.y, p2.x - c.x) * kRadToDeg;
  // A DXF ARC runs counter-clockwise from group 50 to group 51, so other directions swap the ends.
  // With the centre at the origin, point 1 at (1, 0) and point 2 at (0, 1), flag 1 writes 0 to 90
  // degrees; another flag writes 90 to 0, the remaining 270 degrees.
  if (intByte(e, 0, 0) != 1) std::swap(start, end);
  return styled<"ARC", " 10\r\n%.10f\r\n 20\r\n%.10f\r\n 40\r\n%.10f\r\n 50\r\n%.10f\r\n 51\r\n%.10f\r\n">(
      t, s, c.x, c.y, dxfScaleLength(real(e, 0)), start, end);
}

// ---------------------------------------------------------------- ellipses
struct Ellipse {
  Vector centre;
  // Half lengths along the figure's own x and y axes, and the turn of those axes in radians; b may
  // be larger than a.
  double a, b, angle;
};

// Values stay in stored coordinates: the writers apply the export transform only to the finished
// points.
Ellipse ellipseOf(EntRecord* e) { return {point(e, 0), real(e, 0), real(e, 1), real(e, 2)}; }

// A point in the ellipse's own axes, and back.
Vector toAxes(const Ellipse& el, Vector p) { return rotate(sub(p, el.centre), -el.angle); }
Vector fromAxes(const Ellipse& el, Vector p) { return add(el.centre, rotate(p, el.angle)); }

// The bulge of the circular arc through p, q and the point where the
// chord's perpendicular bisector meets the ellipse (outwards).
double bulgeBetween(const Ellipse& el, Vector p, Vector q) {
  if (std::fabs(p.y - q.y) < 1e-12 && std::fabs(p.x - q.x) > 0) return 0;
  Vector m{(p.x + q.x) / 2, (p.y + q.y) / 2};
  Vector chord = sub(q, p);
  double half = length(chord) / 2;
  if (half <= 0 || el.a <= 0 || el.b <= 0) return 0;
  // Swapping p and q turns this normal inwards, and the sagitta found is then that of the far side
  // of the ellipse.
  Vector n{chord.y / (2 * half), -chord.x / (2 * half)};  // right of the chord: outwards for a CCW run
  // Puts m + h * n into the ellipse equation, giving A*h*h + B*h + C = 0 for the distance h from
  // the chord's middle to the curve.
  double A = n.x * n.x / (el.a * el.a) + n.y * n.y / (el.b * el.b);
  double B = 2 * (m.x * n.x / (el.a * el.a) + m.y * n.y / (el.b * el.b));
  double C = m.x * m.x / (el.a * el.a) + m.y * m.y / (el.b * el.b) - 1;
  double disc = B * B - 4 * A * C;
  if (disc < 0) return 0;
  double sagitta = (-B + std::sqrt(disc)) / (2 * A);
  if (sagitta <= 0) return 0;
  // A bulge is the sagitta over half the chord. On a unit circle from (1, 0) to (0, 1), half is
  // 0.7071 and the sagitta 0.2929, giving 0.4142, the tangent of a quarter of 90 degrees.
  // Inverting the larger case keeps the result at 1 or below.
  return sagitta > half ? half / sagitta : sagitta / half;
}

// The sixteen polygon vertices counter-clockwise from (a, 0), in the
// ellipse's own axes, and the bulge of each segment.
void polygonOf(const Ellipse& el, Vector v[16], double bulge[16]) {
  const double k1 = 0.8944271910398318, k2 = 0.7071067812230950, k3 = 0.4472135955199159;
  const Vector unit[4] = {{1, 0}, {k1, k3}, {k2, k2}, {k3, k1}};
  for (int q = 0; q < 4; q++) {
    for (int i = 0; i < 4; i++) {
      Vector u = unit[i];
      for (int r = 0; r < q; r++) u = {-u.y, u.x};  // a quarter turn per quadrant
      // Scaling comes after the quarter turns, so that x gets a and y gets b in all four
      // quadrants; turning a scaled point would swap the axes.
      v[4 * q + i] = {u.x * el.a, u.y * el.b};
    }
  }
  double b[4];
  for (int i = 0; i < 4; i++) b[i] = bulgeBetween(el, v[i], v[i + 1]);
  const int order[8] = {0, 1, 2, 3, 3, 2, 1, 0};
  // Only the first quadrant's bulges are computed. The next quadrant mirrors it, so its segments
  // take them backwards: segment 4, from (0, b), has the shape of segment 3, which ends there.
  for (int i = 0; i < 16; i++) bulge[i] = b[order[i % 8]];
}

// The ellipse's parameter, not the geometric angle, in 0 to two pi. With a = 4 and b = 2, the
// point (2.828, 1.414) gives 45 degrees although it is seen at about 26.6. Both half axes must be
// nonzero.
double paramOf(const Ellipse& el, Vector p) {
  double t = std::atan2(p.y / el.b, p.x / el.a);
  return t < 0 ? t + kTwoPi : t;
}

// Group 66 announces that VERTEX records follow, so a caller that succeeds here has to finish with
// seqEnd.
int polylineHead(uint8_t t, const DxfEntityStyle& s, int closed) {
  return styleHead(t, "POLYLINE", s) && put<" 66\r\n     1\r\n 70\r\n%6d\r\n">(t, closed);
}
int seqEnd(uint8_t t, const DxfEntityStyle& s) { return put<"  0\r\nSEQEND\r\n  8\r\n%s\r\n">(t, s.layerName); }

int writeOvalPolyline(EntRecord* e, const DxfEntityStyle& s, uint8_t t) {
  Ellipse el = ellipseOf(e);
  Vector v[16];
  double bulge[16];
  polygonOf(el, v, bulge);
  if (!polylineHead(t, s, 1)) return 0;
  for (int i = 0; i < 16; i++) {
    // The bulges need no transform: they are ratios of lengths, which turning, moving and uniform
    // scaling leave alone.
    Vector p = dxfTransformPoint(fromAxes(el, v[i]));
    if (!put<"  0\r\nVERTEX\r\n  8\r\n%s\r\n 10\r\n%.10f\r\n 20\r\n%.10f\r\n 42\r\n%.10f\r\n">(t, s.layerName, p.x, p.y,
             bulge[i])) {
      return 0;
    }
  }
  return seqEnd(t, s);
}

// The open polyline of an elliptic arc: the start point, the polygon's
// vertices up to the end point's segment, the end point; counter-clockwise,
// once around when start and end coincide.
int writeEarcPolyline(EntRecord* e, const DxfEntityStyle& s, uint8_t t) {
  Ellipse el = ellipseOf(e);
  // Written as negated comparisons so that a NaN half axis also ends here; the arc counts as
  // handled with nothing drawn.
  if (!(el.a > 0) || !(el.b > 0)) return 1;
  bool ccw = intByte(e, 0, 0) == 1;
  // A clockwise arc is read from its other end, so the rest of the method only deals with
  // counter-clockwise runs.
  Vector ps = toAxes(el, point(e, ccw ? 1 : 2)), pe = toAxes(el, point(e, ccw ? 2 : 1));
  Vector v[16];
  double bulge[16];
  polygonOf(el, v, bulge);
  double ts = paramOf(el, ps), te = paramOf(el, pe);
  if (te <= ts + 1e-12) te += kTwoPi;  // once around for a full or wrapping arc
  std::vector<Vector> run{ps};
  // Two turns of vertices are tried, since te may lie past two pi. For a start at 350 degrees and
  // an end at 10, te becomes 370: vertex 15 at 333.4 is skipped, vertex 16 at 360 is taken and
  // vertex 17 at 386.6 ends the loop.
  for (int k = 0; k < 32; k++) {
    double vk = paramOf(el, v[k % 16]) + (k >= 16 ? kTwoPi : 0);
    if (k % 16 == 0) vk = k == 0 ? 0 : kTwoPi;
    if (vk >= te - 1e-9) break;
    // The margins keep out a polygon vertex that falls on the start or end point, which would give
    // a segment of no length.
    if (vk > ts + 1e-9) run.push_back(v[k % 16]);
  }
  run.push_back(pe);
  if (!polylineHead(t, s, 0)) return 0;
  for (size_t i = 0; i < run.size(); i++) {
    // Bulges are worked out anew because the first and last segments are usually cut short; the
    // last vertex of an open polyline starts no segment and gets 0.
    double b = i + 1 < run.size() ? bulgeBetween(el, run[i], run[i + 1]) : 0;
    Vector p = dxfTransformPoint(fromAxes(el, run[i]));
    if (!put<"  0\r\nVERTEX\r\n  8\r\n%s\r\n 62\r\n%d\r\n 10\r\n%.10f\r\n 20\r\n%.10f\r\n 42\r\n%.10f\r\n">(
            t, s.layerName, s.colour, p.x, p.y, b)) {
      return 0;
    }
  }
  return seqEnd(t, s);
}

int writeEllipse(EntRecord* e, const DxfEntityStyle& s, uint8_t t, bool arc) {
  Ellipse el = ellipseOf(e);
  double major = el.a, ratio = el.a != 0 ? el.b / el.a : 0, angle = el.angle;
  // The ELLIPSE entity wants a ratio of at most 1, so the longer half axis becomes the major one.
  // With a = 2 and b = 4, the ratio becomes 0.5, the major axis 4 and the angle grows by a quarter
  // turn.
  if (ratio > 1) {
    ratio = el.a / el.b;
    major = el.b;
    angle += 1.5707963267948966;
  }
  double start = 0, end = kTwoPi;
  if (arc) {
    bool ccw = intByte(e, 0, 0) == 1;
    // Uses the adjusted angle, not el.angle, so that the parameters count from the major axis that
    // is written.
    Vector ps = rotate(sub(point(e, ccw ? 1 : 2), el.centre), -angle);
    Vector pe = rotate(sub(point(e, ccw ? 2 : 1), el.centre), -angle);
    start = std::atan2(ps.y / ratio, ps.x);
    end = std::atan2(pe.y / ratio, pe.x);
    // Keeps end from lying before start: 170 and -170 degrees become -190 and -170, a run of 20
    // degrees.
    if (end < start) start -= kTwoPi;
  }
  Vector c = dxfTransformPoint(el.centre);
  // Group 11 is relative to the centre, so the axis is turned and scaled but not moved.
  Vector axis = dxfTransformVector(rotate({major, 0}, angle));
  axis = {dxfScaleLength(axis.x), dxfScaleLength(axis.y)};
  return put<"  0\r\nELLIPSE\r\n100\r\nAcDbEntity\r\n  8\r\n%s\r\n  6\r\n%s\r\n 62\r\n%d\r\n100\r\n">(t, s.layerName,
             s.lineType, s.colour) &&
         put<"AcDbEllipse\r\n 10\r\n%.10f\r\n 20\r\n%.10f\r\n 11\r\n%.10f\r\n 21\r\n%.10f\r\n">(t, c.x, c.y, axis.x,
                                                                                              axis.y) &&
         put<" 40\r\n%.10f\r\n 41\r\n%.10f\r\n 42\r\n%.10f\r\n">(t, ratio, start, end);
}

bool holeDirect(const DxfCvPrm* prm) {
  // A hole is drawn in place when blocks are switched off for it, or when a block is already open,
  // since DXF block definitions do not nest.
  const ExportState& st = state();
  return prm->outBlockSwitch == 0 || (prm->outBlockSwitch == 3 && prm->outPointerMode == 1) || st.blockOpen ||
         st.refSymbol;
}

// Takes values that are already transformed and writes its lines through styled, because
// dxfWriteLine would transform them a second time. The cross uses the second line type and colour,
// the circle the first.
int holeFigures(Vector c, double r, double cross, double angle, const DxfEntityStyle& s, uint8_t t) {
  DxfEntityStyle second = s;
  std::strcpy(second.lineType, s.lineType2);
  second.colour = s.colour2;
  Vector d = rotate({cross, 0}, angle), n = rotate({0, cross}, angle);
  auto line = [&](Vector p, Vector q) {
    return styled<"LINE", " 10\r\n%.10f\r\n 20\r\n%.10f\r\n 11\r\n%.10f\r\n 21\r\n%.10f\r\n">(t, second, p.x, p.y, q.x, q.y);
  };
  return line(sub(c, d), add(c, d)) && line(sub(c, n), add(c, n)) && writeCircleAt(c, r, s, t);
}

int writeHole(EntRecord* e, const DxfCvPrm* prm, const DxfEntityStyle& s, uint8_t a, uint8_t b) {
  Vector c = dxfTransformPoint(point(e, 0));
  double r = dxfScaleLength(real(e, 0)), cross = dxfScaleLength(1.2 * real(e, 0));
  double angle = dxfAddRotation(real(e, 1));
  if (holeDirect(prm)) return holeFigures(c, r, cross, angle, s, targetOf(a, b));
  ExportState& st = state();
  uint32_t number = st.holeNumber++;
  // The block is drawn about its own origin with scale and angle already in it, so the INSERT
  // supplies only the position. The definition goes to the main target and the INSERT to b.
  return dxfWriteBlockHead(prm, "HOLE", number, {0, 0}, s.layerName, 0, kTargetMain) &&
         holeFigures({0, 0}, r, cross, angle, s, kTargetMain) && dxfWriteBlockEnd(kTargetMain, "0") &&
         dxfWriteInsert(s, "HOLE", number, c, b);
}

// ---------------------------------------------------------------- splines
Vector hermite(Vector p0, Vector p1, Vector m0, Vector m1, double u) {
  double u2 = u * u, u3 = u2 * u;
  double h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
  return {h00 * p0.x + h10 * m0.x + h01 * p1.x + h11 * m1.x, h00 * p0.y + h10 * m0.y + h01 * p1.y + h11 * m1.y};
}

struct VertexWriter {
  uint8_t t;
  const DxfEntityStyle& s;
  char last[128] = "";
  int write(Vector p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return state().nonFinite = 1, 0;
    char text[128];
    int n = std::snprintf(text, sizeof text, "%.10f\r\n 20\r\n%.10f", p.x, p.y);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof text) {
      return put<"  0\r\nVERTEX\r\n  8\r\n%s\r\n 10\r\n%.10f\r\n 20\r\n%.10f\r\n">(t, s.layerName, p.x, p.y);
    }
    // Compares printed text, not numbers, so consecutive vertices that agree to ten decimals are
    // written once.
    if (std::strcmp(text, last) == 0) return 1;
    std::strcpy(last, text);
    return put<"  0\r\nVERTEX\r\n  8\r\n%s\r\n 10\r\n">(t, s.layerName) && putText(t, text) && putText(t, "\r\n");
  }
};

int writeSpline(EntRecord* e, const DxfCvPrm* prm, const DxfEntityStyle& s, uint8_t t) {
  IntNode* head = sysDbGetEntInt(e, 0);
  uint16_t count = head ? rkIntLow(head) : 0;
  bool closed = head && rkIntByte(head, 2) != 0;
  if (count > e->pointCount) count = e->pointCount;
  std::vector<Vector> p;
  p.reserve(count + 2u);
  for (uint16_t i = 0; i < count; i++) p.push_back(dxfTransformPoint(point(e, i)));
  if (!put<"  0\r\nPOLYLINE\r\n  8\r\n%s\r\n  6\r\nCONTINUOUS\r\n 62\r\n%d\r\n 66\r\n1\r\n 70\r\n%d\r\n">(
          t, s.layerName, s.colour, closed ? 1 : 0)) {
    return 0;
  }
  VertexWriter out{t, s};
  size_t n = p.size(), spans = n < 2 ? 0 : closed ? n : n - 1;
  double shortest = 0, longest = 0;
  for (size_t i = 0; i < spans; i++) {
    double c = length(sub(p[(i + 1) % n], p[i]));
    if (i == 0 || c < shortest) shortest = c;
    if (c > longest) longest = c;
  }
  // With a setting of 0 the step is the longest chord, so no vertex falls between the points. With
  // chords of 10 and 40 and a setting of 4, the step is 2, putting 4 vertices inside the first
  // span and 19 inside the second.
  double step = prm->outSplineSegments == 0 ? longest : shortest / (prm->outSplineSegments + 1);
  // The floor of one output unit bounds the vertex count, and the negated test also replaces a NaN
  // step.
  if (!(step >= 1.0)) step = 1.0;
  auto tangent = [&](size_t i) -> Vector {
    if (!closed && (i == 0 || i == n - 1)) return {0, 0};
    // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at i = 0.
    Vector next = p[(i + 1) % n], prev = p[(i + n - 1) % n];
    return {(next.x - prev.x) / 2, (next.y - prev.y) / 2};
  };
  if (n > 0 && !out.write(p[0])) return 0;
  for (size_t i = 0; i < spans; i++) {
    Vector p0 = p[i], p1 = p[(i + 1) % n];
    double chord = length(sub(p1, p0));
    Vector m0 = tangent(i), m1 = tangent((i + 1) % n);
    uint32_t written = 0;
    // Stops at 9999 inner vertices, leaving room for the span's end point within the limit.
    for (double d = step; d < chord && written + 1 < kSplineVertexMax; d += step, written++) {
      if (!out.write(hermite(p0, p1, m0, m1, d / chord))) return 0;
    }
    if (!out.write(p1)) return 0;
  }
  return seqEnd(t, s);
}

}  // namespace

// ---------------------------------------------------------------- transform
void dxfResetTransform() { state().xf = Transform{}; }

Vector dxfTransformPoint(Vector p) {
  const Transform& x = state().xf;
  // The order is fixed: off the base, turn, scale, then onto the target. With base (1, 0), a
  // quarter turn, scale 2 and target (10, 10), the point (2, 0) goes to (10, 12).
  Vector r = rotate(sub(p, x.base), x.angle);
  return {x.target.x + x.scale * r.x, x.target.y + x.scale * r.y};
}
Vector dxfTransformVector(Vector v) { return rotate(v, state().xf.angle); }
double dxfScaleLength(double len) {
  double s = state().xf.scale;
  return std::fabs(s - 1) > kTiny ? len * s : len;
}
double dxfAddRotation(double angle) {
  double r = state().xf.angle;
  return std::fabs(r) > kTiny ? angle + r : angle;
}

// ---------------------------------------------------------------- style
namespace {

// What an entity's style is made of besides the export's tables: its
// colours, the line type it takes (-1 "BYLAYER"), whether its second line
// type is the fourth, its layer and whether it is a popped-in member shown
// in the third line type.
struct StyleKey {
  // An entity property that newly affects the style must be added here too, or the memo would hand
  // one entity the style of another.
  int32_t colour, colour2, layer;
  int16_t lineType;
  bool fourthSecond, poppedIn;
  bool operator==(const StyleKey&) const = default;
};

// The last style made: the entities that follow one another mostly share
// it, and take a copy of it instead of having the names copied again.
struct StyleMemo {
  // Needed because an all-zero key could equal a real entity's key before any style has been made.
  bool valid = false;
  StyleKey key{};
  DxfEntityStyle style{};
};
StyleMemo& styleMemo() {
  static StyleMemo m;
  return m;
}

}  // namespace

// Layer and line type names are not part of the key, so the memo has to be dropped when the tables
// behind them change.
void forgetEntityStyle() { styleMemo().valid = false; }

int dxfEntityStyle(const EntRecord* e, const DxfCvPrm* prm, DxfEntityStyle* out) {
  bool virt = (e->flags & kEntFlagVirtual) != 0;
  int k = e->kind;
  bool annotation = (k >= 10 && k <= 24) || (k >= 26 && k <= 29) || k == 46 || k == 49;
  StyleKey key{};
  key.colour = virt ? 3 : dxfColor(e->color1, e->pen1, prm);
  key.colour2 = virt ? 3 : dxfColor(e->color2, e->pen2, prm);
  key.layer = virt ? kConstructionLayer : e->layer;
  // Annotation is tested first, so a virtual entity of those kinds gets line type 1 and not
  // BYLAYER.
  key.lineType = annotation ? 1 : virt ? -1 : e->lineType;
  key.fourthSecond = k == 7 || k == 8;
  key.poppedIn = (e->flags & kEntFlagPoppedIn) && prm->outHiddenPictSwitch == 2;
  StyleMemo& memo = styleMemo();
  if (memo.valid && memo.key == key) {
    *out = memo.style;
    return 1;
  }
  *out = DxfEntityStyle{};
  out->colour = key.colour;
  out->colour2 = key.colour2;
  if (key.lineType < 0) {
    std::strcpy(out->lineType, "BYLAYER");
  } else {
    dxfLineTypeName(out->lineType, sizeof out->lineType, key.lineType);
  }
  if (key.fourthSecond) {
    dxfLineTypeName(out->lineType2, sizeof out->lineType2, 4);
  } else {
    std::strcpy(out->lineType2, out->lineType);
  }
  out->layer = key.layer;
  const char* name = layerName(out->layer);
  // A name longer than the field is cut, leaving room for the terminating zero.
  size_t length = strnlen(name, sizeof out->layerName - 1);
  std::memcpy(out->layerName, name, length);
  out->layerName[length] = '\0';
  // Runs after the second line type is set, so only the first is replaced, while both colours
  // become 6.
  if (key.poppedIn) {
    dxfLineTypeName(out->lineType, sizeof out->lineType, 3);
    out->colour = out->colour2 = 6;
  }
  memo = {true, key, *out};
  return 1;
}

int dxfWriteLine(Vector p1, Vector p2, const DxfEntityStyle& s, uint8_t target) {
  Vector a = dxfTransformPoint(p1), b = dxfTransformPoint(p2);
  return styled<"LINE", " 10\r\n%.10f\r\n 20\r\n%.10f\r\n 11\r\n%.10f\r\n 21\r\n%.10f\r\n">(target, s, a.x, a.y, b.x, b.y);
}

int dxfWriteBlockHead(const DxfCvPrm* prm, const char* prefix, uint32_t number, Vector base, const char* layer, int flags,
                   uint8_t target) {
  if (!put<"  0\r\nBLOCK\r\n  8\r\n%s\r\n  2\r\n%s%u\r\n 70\r\n     %d\r\n">(target, layer, prefix, number, flags)) {
    return 0;
  }
  // Version 0 leaves out group 3, the repeated block name.
  if (prm->outVersion == 0) return put<" 10\r\n%.10f\r\n 20\r\n%.10f\r\n">(target, base.x, base.y);
  return put<" 10\r\n%.10f\r\n 20\r\n%.10f\r\n  3\r\n%s%u\r\n">(target, base.x, base.y, prefix, number);
}

int dxfWriteBlockEnd(uint8_t target, const char* layer) { return put<"  0\r\nENDBLK\r\n  8\r\n%s\r\n">(target, layer); }

int dxfWriteInsert(const DxfEntityStyle& s, const char* prefix, uint32_t number, Vector at, uint8_t target) {
  return styleHead(target, "INSERT", s) &&
         put<"  2\r\n%s%u\r\n 10\r\n%.10f\r\n 20\r\n%.10f\r\n">(target, prefix, number, at.x, at.y);
}

int writeFigure(DbCtrl*, EntRecord* e, const DxfCvPrm* prm, uint8_t a, uint8_t b) {
  DxfEntityStyle s;
  if (!dxfEntityStyle(e, prm, &s)) return 0;
  uint8_t t = targetOf(a, b);
  switch (e->kind) {
    case kEntLine: return dxfWriteLine(point(e, 0), point(e, 1), s, t);
    case kEntPont: return writePoint(e, s, t);
    case kEntCirc: return writeCircleAt(dxfTransformPoint(point(e, 0)), dxfScaleLength(real(e, 0)), s, t);
    case kEntArc: return writeArc(e, s, t);
    case kEntOval: return r13() ? writeEllipse(e, s, t, false) : writeOvalPolyline(e, s, t);
    case kEntEarc: return r13() ? writeEllipse(e, s, t, true) : writeEarcPolyline(e, s, t);
    case kEntHole: return writeHole(e, prm, s, a, b);
    case kEntSpln: return writeSpline(e, prm, s, t);
    // A kind without a writer here gives -1, distinct from 0 for a failed write.
    default: return -1;
  }
}

}  // namespace rk::dxfexport
