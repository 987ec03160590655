// Small plane helpers of the dimension readers, the entity readers and the
// DXF export: angle normalisation, points beyond or beside a segment's end
// and the exchanges used when the two sides of a dimension change places.
#include <cmath>
#include <utility>

#include "RkDXF32/import_dims.h"
#include "RkEnti32/vector.h"

namespace {
constexpr double kShort = 0.0001;
}  // namespace

namespace {
// fmod(fmod(a, 360) + 360, 360) for an angle within one turn either way,
// as nearly every one is, without the divisions: fmod(a, 360) is then a
// itself, and x = a + 360 lies in (0, 720], where fmod by 360 leaves x
// below 360, takes 360 away once up to 720 (exactly: x and 360 lie
// within a factor of two) and leaves 0 at 720 itself.
double withinOneTurn(double a) {
  double x = a + 360.0;
  return x < 360.0 ? x : x < 720.0 ? x - 360.0 : 0.0;
}
}  // namespace

RK_API double dxfNormalizeDegrees(double a) {
  double r = a > -360.0 && a < 360.0 ? withinOneTurn(a) : std::fmod(std::fmod(a, 360.0) + 360.0, 360.0);
  return std::fabs(r - 360.0) < 0.01 ? 0.0 : r;
}

RK_API Vector dxfPointBeyondEnd(Vector p1, Vector p2, double d) {
  double len = std::hypot(p2.x - p1.x, p2.y - p1.y);
  if (std::fabs(d) < kShort || !(len >= kShort)) return p2;
  double k = d / len;
  return {p2.x + k * (p2.x - p1.x), p2.y + k * (p2.y - p1.y)};
}

RK_API Vector dxfPointBesideEnd(Vector p1, Vector p2, double d) {
  if (!(std::fabs(d) >= kShort)) return p2;
  Vector q = dxfPointBeyondEnd(p1, p2, std::fabs(d));
  Vector v{q.x - p2.x, q.y - p2.y};
  Vector turned = d > 0 ? Vector{-v.y, v.x} : Vector{v.y, -v.x};
  return {p2.x + turned.x, p2.y + turned.y};
}

RK_API void dxfSwapReal(double* a, double* b) { std::swap(*a, *b); }

RK_API void dxfSwapByte(uint8_t* a, uint8_t* b) { std::swap(*a, *b); }
