// The corners of a text box around its justification point, and the
// horizontal shift of a slanted text inside its frame. Justification codes
// count by columns: 1..3 left, 4..6 centre, 7..9 right; bottom, middle, top.
#include <cmath>

#include "RkDB32/calc.h"
#include "RkEnti32/vector.h"
#include "RkLimits.h"
#include "calc/slant.h"

namespace {

enum class Column { kLeft, kCentre, kRight };

bool validJustification(uint8_t j) { return j >= 1 && j <= 9; }
Column columnOf(uint8_t j) { return j <= 3 ? Column::kLeft : (j <= 6 ? Column::kCentre : Column::kRight); }
int rowOf(uint8_t j) { return (j - 1) % 3; }  // 0 bottom, 1 middle, 2 top

double centreShift(double t, double h, double u, uint8_t f) {
  if (f == 2 || f == 5) return 0.0;
  if (t > 0) return f == 3 ? u * 1.5 * h : u * h / 2;
  return (f == 1 || f == 4) ? u * std::fabs(h / 2) : u * h / 2;
}

double rightShift(double t, double h, double g, double u, uint8_t f) {
  if (f == 2) return u * g;
  if (f == 5) return t < 0 ? 0.0 : -u * h;
  if (t > 0) return f == 3 ? u * 2 * g : u * g;
  return (f == 1 || f == 4) ? u * g : 0.0;
}

double leftShift(double t, double h, double g, double u, uint8_t f) {
  if (f == 2) return -u * g;
  if (f == 5) return t < 0 ? u * std::fabs(h) : 0.0;
  if (t < 0) return (f == 3 || f == 0) ? u * h : 0.0;
  return f == 3 ? u * h : 0.0;
}

// Finite corners, which a turn by 0 leaves as they are: an infinite one
// would turn into no number.
bool unturnedExactly(const Vector (&box)[4]) {
  for (const Vector& v : box)
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return false;
  return true;
}

}  // namespace

RK_API void sysCalcTextBox(Vector corners[4], double height, double width, double angle, uint8_t j) {
  if (!corners) return;
  double x0 = corners[0].x, y0 = corners[0].y;
  if (validJustification(j)) {
    Column c = columnOf(j);
    x0 = c == Column::kLeft ? 0.0 : (c == Column::kCentre ? -width / 2 : -width);
    int row = rowOf(j);
    y0 = row == 0 ? 0.0 : (row == 1 ? -height / 2 : -height);
  }
  const Vector box[4] = {{x0, y0}, {x0 + width, y0}, {x0 + width, y0 + height}, {x0, y0 + height}};
  if (angle == 0.0 && unturnedExactly(box)) {
    // Turning by 0 about the origin multiplies by 1 and adds zeros: what
    // stays is each coordinate plus 0 (a negative zero becomes a zero).
    for (int i = 0; i < 4; ++i) corners[i] = {box[i].x + 0.0, box[i].y + 0.0};
    return;
  }
  const Vector origin{0.0, 0.0};
  double s = std::sin(angle), c = std::cos(angle);
  for (int i = 0; i < 4; ++i) sysVclcEarcAxisOrg(&box[i], &corners[i], &origin, s, c);
}

RK_API double sysCalcTextShiftLength(double height, double slant, uint8_t j, double factor, uint8_t frameKind) {
  if (rkcalc::slantShiftsNothing(slant) || std::fabs(std::cos(slant)) <= kRkGeomTol ||
      std::fabs(std::tan(slant)) <= kRkGeomTol)
    return 0.0;
  double t = std::tan(slant), h = height / t, g = height / std::fabs(t), u = factor;
  if (frameKind == 6) return h / 2 * u;
  if (!validJustification(j)) return 0.0;
  switch (columnOf(j)) {
    case Column::kCentre: return centreShift(t, h, u, frameKind);
    case Column::kRight: return rightShift(t, h, g, u, frameKind);
    case Column::kLeft: return leftShift(t, h, g, u, frameKind);
  }
  return 0.0;
}
