// Tessellation of circles, arcs, ellipses and elliptic arcs: the step by
// the radius in device pixels (on plot and print devices by the radius on
// paper), the drawing's arc division for circles and arcs that are
// clipped, 10 degrees under the coarse flag; points from the half-degree
// tables or computed.
#include "vgdi_caller_options.h"
#include "render/curves.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "RkDB32/environment.h"
#include "RkDB32/extbox.h"
#include "RkEnti32/vector.h"
#include "render/output_link.h"
#include "render/vgdi_context.h"

namespace rkvgdi {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
constexpr double kCoarseStep = 10.0;
constexpr double kMinStep = 0.1;         // an arc division finer than this would flood the point lists
constexpr double kFullTurnTolerance = 1e-200;
constexpr double kUnmeasured = 100.0;    // a radius no device difference measures

struct StepRow {
  double upTo;     // radius up to (inclusive)
  double degrees;  // step
};

constexpr StepRow kScreenSteps[] = {{1, 90},     {2, 45},    {8, 22.5},  {16, 18},   {32, 15},    {102, 10},
                                    {410, 6},    {1230, 4.5}, {4981, 2.5}, {9341, 2}, {18682, 1.5}};
constexpr double kScreenFinest = 1.0;
constexpr StepRow kPaperSteps[] = {{0.5, 45}, {1, 30},  {2, 20},   {4, 15},   {8, 12},   {16, 8},  {32, 6},
                                   {64, 4},   {128, 3}, {256, 2},  {512, 1},  {1000, 0.5}};
constexpr double kPaperFinest = 0.5;

template <size_t N>
double stepFor(const StepRow (&rows)[N], double n, double finest) {
  for (const StepRow& row : rows) {
    if (n <= row.upTo) return row.degrees;
  }
  return finest;
}

// The pixel of the logical origin, the same for every curve of a call:
// worked out again only when the mapping's offset or scale differs by a bit.
double originPixel(const Mapping& m) {
  struct Memo {
    uint64_t ox = 0, sx = 0;
    double pixel = 0.0;
    bool made = false;
  };
  static Memo memo;
  uint64_t ox = std::bit_cast<uint64_t>(m.ox), sx = std::bit_cast<uint64_t>(m.sx);
  if (!memo.made || memo.ox != ox || memo.sx != sx) memo = {ox, sx, std::floor(-m.ox / m.sx), true};
  return memo.pixel;
}

double screenRadius(double r) {
  const Mapping& m = vgdi().map;
  return std::fabs(std::floor((r - m.ox) / m.sx) - originPixel(m));
}

// The radius on the device: the first of four device differences that
// is at least the tolerance.
double deviceRadius(const Vector& c, double r) {
  POINT at;
  if (!outConvCoordNoAdjust(&c, &at)) return kUnmeasured;
  const Vector moves[] = {{c.x + r, c.y}, {c.x - r, c.y}, {c.x, c.y + r}, {c.x, c.y - r}};
  for (const Vector& m : moves) {
    POINT p;
    if (!outConvCoordNoAdjust(&m, &p)) continue;
    double d = std::hypot(static_cast<double>(p.x - at.x), static_cast<double>(p.y - at.y));
    if (d >= kPaperTolerance) return d;
  }
  return kUnmeasured;
}

CurveStep deviceStep(const Vector& centre, double radius) {
  if (vgdi().coarse) return {kCoarseStep, false};
  if (!isOutputKind(vgdi().kind)) return {stepFor(kScreenSteps, screenRadius(radius), kScreenFinest), false};
  double ratio = 0.0;
  if (!outGetRatio(&ratio)) return {};
  return {stepFor(kPaperSteps, deviceRadius(centre, radius) * ratio, kPaperFinest), false};
}

bool strictlyInside(const ExtBox& b, const ExtBox& v) {
  return b.minX > v.minX && b.maxX < v.maxX && b.minY > v.minY && b.maxY < v.maxY;
}

// The drawing's arc division when a clipped circle asks for it.
bool askedDivision(const Vector& centre, double radius, double* degrees) {
  Context& c = vgdi();
  ExtBox view, box;
  if (!windowView(c.window, &view)) return false;
  sysDbGetCircExtBox(&box, &centre, radius);
  if (strictlyInside(box, view)) return false;
  if (arcDivideOff()) return false;
  EnvArcDivide division{};
  DrawingId id = drawingOf(c.window);
  if (!id || !tvsDbGetEnvArcDivide(id, &division) || !division.on || !(division.angle > 0.0)) return false;
  *degrees = std::max(division.angle / kDegree, kMinStep);
  return true;
}

Vector circleAt(const Vector& c, double r, double degrees, bool computed) {
  if (computed) return {c.x + r * std::cos(degrees * kDegree), c.y + r * std::sin(degrees * kDegree)};
  double sine, cosine;
  tableSinCos(static_cast<int>(std::trunc(2.0 * degrees)), &sine, &cosine);
  return {c.x + r * cosine, c.y + r * sine};
}

// A point of an ellipse of half axes a, b turned by the axis angle.
struct Ellipse {
  Vector centre;
  double a, b, cosA, sinA;
  Vector at(double degrees) const {
    double sine, cosine;
    tableSinCos(static_cast<int>(std::trunc(2.0 * degrees)), &sine, &cosine);
    double x = a * cosine, y = b * sine;
    return {centre.x + x * cosA - y * sinA, centre.y + x * sinA + y * cosA};
  }
};

double angleOf(const Vector& centre, const Vector& p) {
  Vector axis{centre.x + 1.0, centre.y};
  return tvsVclcAngle3P(&centre, &axis, &p);
}

// The indexes j of the points between start and end angles (radians).
struct Span {
  long first;
  long last;
  int direction;  // +1 counter-clockwise, -1 clockwise
};

Span spanOf(double s, double e, bool counterClockwise, double stepDegrees) {
  double step = stepDegrees * kDegree;
  if (!std::isfinite(s) || !std::isfinite(e)) return {1, 0, 1};  // no points between
  bool fullTurn = std::fabs(e - s) < kFullTurnTolerance;
  if (counterClockwise) {
    if (s > e || fullTurn) e += 2.0 * kPi;
    return {static_cast<long>(std::floor(s / step)) + 1, static_cast<long>(std::floor(e / step)), 1};
  }
  if (s < e || fullTurn) e -= 2.0 * kPi;
  return {static_cast<long>(std::floor(s / step)), static_cast<long>(std::trunc(e / step + 1.0)), -1};
}

double positive(double degrees) { return degrees < 0.0 ? degrees + 360.0 : degrees; }

template <typename PointAt>
void spanPoints(const Span& span, double stepDegrees, PointAt at, std::vector<Vector>& out) {
  for (long j = span.first; span.direction > 0 ? j <= span.last : j >= span.last; j += span.direction) {
    out.push_back(at(positive(j * stepDegrees)));
  }
}

}  // namespace

CurveStep clippedCircleStep(const Vector& centre, double radius) {
  if (!vgdi().coarse && !isOutputKind(vgdi().kind)) {
    double degrees;
    if (askedDivision(centre, radius, &degrees)) return {degrees, vgdi().arcDivide.on != 0};
  }
  CurveStep step = deviceStep(centre, radius);
  step.computed = step.degrees > 0.0 && vgdi().arcDivide.on != 0 && !arcDivideOff() && !vgdi().coarse;
  return step;
}

CurveStep plainStep(const Vector& centre, double radius) { return deviceStep(centre, radius); }

int circlePointCount(CurveStep step) {
  return step.degrees > 0.0 ? static_cast<int>(std::floor(360.0 / step.degrees)) + 2 : 0;
}

void circlePoints(const Vector& centre, double radius, CurveStep step, std::vector<Vector>& out) {
  if (!(step.degrees > 0.0)) return;
  long last = static_cast<long>(std::floor(360.0 / step.degrees));
  for (long i = 0; i <= last; ++i) out.push_back(circleAt(centre, radius, i * step.degrees, step.computed));
  out.push_back(circleAt(centre, radius, 0.0, step.computed));
}

int arcPointCount(const Vector& centre, const Vector& start, const Vector& end, bool ccw, CurveStep step) {
  if (!(step.degrees > 0.0)) return 0;
  Span span = spanOf(angleOf(centre, start), angleOf(centre, end), ccw, step.degrees);
  long between = (span.last - span.first) * span.direction + 1;
  return static_cast<int>(std::max(0L, between)) + 2;
}

void arcPoints(const Vector& centre, const Vector& start, const Vector& end, double radius, bool ccw, CurveStep step,
               std::vector<Vector>& out) {
  if (!(step.degrees > 0.0)) return;
  out.push_back(start);
  Span span = spanOf(angleOf(centre, start), angleOf(centre, end), ccw, step.degrees);
  spanPoints(span, step.degrees, [&](double d) { return circleAt(centre, radius, d, step.computed); }, out);
  out.push_back(end);
}

void ovalPoints(const Vector& centre, double a, double b, double angle, CurveStep step, std::vector<Vector>& out) {
  if (!(step.degrees > 0.0)) return;
  Ellipse e{centre, a, b, std::cos(angle), std::sin(angle)};
  long last = static_cast<long>(std::floor(360.0 / step.degrees));
  for (long i = 0; i <= last; ++i) out.push_back(e.at(i * step.degrees));
  out.push_back(e.at(0.0));
}

void earcPoints(const Vector& centre, const Vector& start, const Vector& end, double a, double b, double angle, bool ccw,
                CurveStep step, std::vector<Vector>& out) {
  if (!(step.degrees > 0.0)) return;
  Ellipse e{centre, a, b, std::cos(angle), std::sin(angle)};
  // The ends in the ellipse's own frame, stretched onto its circle of radius a.
  Vector s, f, origin{0.0, 0.0};
  sysVclcEarcAxisRot(&start, &s, &centre, e.sinA, e.cosA);
  sysVclcEarcAxisRot(&end, &f, &centre, e.sinA, e.cosA);
  double stretch = b != 0.0 ? a / b : 1.0;
  s.y *= stretch;
  f.y *= stretch;
  out.push_back(start);
  Span span = spanOf(angleOf(origin, s), angleOf(origin, f), ccw, step.degrees);
  spanPoints(span, step.degrees, [&](double d) { return e.at(d); }, out);
  out.push_back(end);
}

}  // namespace rkvgdi
