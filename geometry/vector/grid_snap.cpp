// The grid point nearest to a picked point: a rectangular grid rounds each
// coordinate to its interval; a slanted grid has columns of rows where every
// odd column is shifted by half a row, and the nearer of the two columns
// around the point wins.
#include <cmath>

#include "RkDB32/drawings.h"
#include "RkDB32/environment.h"
#include "vector/point_modes.h"
#include "vector/vector_ops.h"

namespace rksnap {

namespace {

constexpr uint8_t kGridRectangular = 0;
constexpr uint8_t kGridSlanted = 1;

// Halves go away from zero.
double roundHalfAway(double v) { return v >= 0 ? std::trunc(v + 0.5) : std::trunc(v - 0.5); }

// An interval the snap can divide by.
bool usableInterval(double v) { return std::isfinite(v) && std::fabs(v) > kRkZeroTol; }

bool isOdd(double k) { return std::fmod(k, 2.0) != 0.0; }

Vector rectangularPoint(const EnvGrid& g, const Vector& ref, const Vector& d, const Vector& picked) {
  if (!usableInterval(g.intervalX) || !usableInterval(g.intervalY)) return picked;
  return {ref.x + g.intervalX * roundHalfAway(d.x / g.intervalX),
          ref.y + g.intervalY * roundHalfAway(d.y / g.intervalY)};
}

// The grid point of column k nearest in y.
Vector slantedColumnPoint(double k, double w, double h, const Vector& ref, const Vector& d) {
  double y = isOdd(k) ? ref.y - h / 2 + h * roundHalfAway((d.y + h / 2) / h) : ref.y + h * roundHalfAway(d.y / h);
  return {ref.x + k * w, y};
}

Vector slantedPoint(const EnvGrid& g, const Vector& ref, const Vector& d, const Vector& picked) {
  double w = g.slantInterval * std::cos(g.angle);
  double h = 2 * g.slantInterval * std::sin(g.angle);
  if (!usableInterval(w) || !usableInterval(h)) return picked;
  double n = std::trunc(d.x / w);
  double other = d.x >= 0 ? n + 1 : n - 1;
  Vector a = slantedColumnPoint(n, w, h, ref, d), b = slantedColumnPoint(other, w, h, ref, d);
  double da = rkvec::length(rkvec::sub(a, picked)), db = rkvec::length(rkvec::sub(b, picked));
  return db < da ? b : a;
}

}  // namespace

Vector GridSnapPoint(DrawingId drawing, const Vector& picked) {
  EnvGrid g{};
  Vector ref{};
  if (!tvsDbGetEnvGrid(drawing, &g) || !tvsDbGetGridRefPoint(drawing, &ref)) return picked;
  Vector d = rkvec::sub(picked, ref);
  switch (g.type) {
    case kGridRectangular: return rectangularPoint(g, ref, d, picked);
    case kGridSlanted: return slantedPoint(g, ref, d, picked);
    default: return picked;
  }
}

}  // namespace rksnap
