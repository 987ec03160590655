// The parts of extent boxes that depend on the drawing's annotation
// settings: the paper-scale factor and text offset, terminal marks at the
// tips of leaders, and the box of a placed text measured as it is drawn.
#include <cmath>

#include "DB/extbox.h"
#include "RkDB32/calc.h"
#include "RkDB32/environment.h"
#include "RkDB32/settings.h"
#include "RkEnti32/vector.h"
#include "RkLimits.h"
#include "RkWin.h"
#include "calc/slant.h"
#include "render/term_angles.h"

namespace rkdb {

namespace {

constexpr double kDefaultFactor = 1.0;
constexpr double kDefaultOffset = 1.0;
constexpr uint8_t kMarkNone = 0;
constexpr uint8_t kMarkArrow = 1;
constexpr uint8_t kMarkSlash = 2;
constexpr uint8_t kMarkCircle = 3;
constexpr uint8_t kMarkDisc = 4;
constexpr double kMarkRadiusRatio = 1.0 / 6.0;  // the radius of a round mark per its length

DrawingId idOf(const DbCtrl* db) { return db ? db->id : 0; }

// The x and y offsets of a text box's corner 0 for its justification code.
Vector justificationOffset(uint8_t j, double width, double height) {
  if (j < 1 || j > 9) return {0.0, 0.0};
  int column = (j - 1) / 3, row = (j - 1) % 3;
  return {-width * column / 2.0, -height * row / 2.0};
}

// The cosine and sine of a text direction's angle. An unturned text's
// direction (x at least the zero tolerance, y a zero) has the angle
// atan(y / x) = y, the angle call's own answer: its cosine is 1 and its
// sine that zero, with no library call.
Vector turnOf(const Vector& direction) {
  if (direction.y == 0 && direction.x >= kRkZeroTol) return {1.0, direction.y};
  double theta = sysVclcCalcAtan(&direction);
  return {std::cos(theta), std::sin(theta)};
}

}  // namespace

double paperFactor(const DbCtrl* db) {
  EnvPScale s{};
  return db && tvsDbGetEnvPScale(db->id, &s) ? s.factor : kDefaultFactor;
}

double annotationOffset(const DbCtrl* db) {
  EnvAnnotate a{0, kDefaultOffset};
  return db && tvsDbGetEnvAnnotate(db->id, &a) ? a.offset : kDefaultOffset;
}

void uniteTermMark(ExtBox& b, const Vector& tip, const Vector& toward, uint8_t type, double size) {
  switch (type) {
    case kMarkNone: return;
    case kMarkCircle:
    case kMarkDisc: {
      double r = size * kMarkRadiusRatio;
      unitePoint(b, tip.x - r, tip.y - r);
      unitePoint(b, tip.x + r, tip.y + r);
      return;
    }
    case kMarkArrow:
    case kMarkSlash: {
      const Vector segment[2] = {tip, toward};
      Vector wings[2];
      dbCalcTermAngles(wings, segment, size, type);
      unitePoint(b, wings[0]);
      unitePoint(b, wings[1]);
      return;
    }
    default: unitePoint(b, tip); return;
  }
}

void uniteTextBox(ExtBox& b, const DbCtrl* db, const StrAttr& text, const Vector& ref, bool dimension) {
  DrawingId id = idOf(db);
  double height = 0.0, width = 0.0;
  if (sysCalcTextVolume(id, &height, &width, nullptr, &text, dimension, 1, 1) == 0.0) {
    StrAttr plain = text;  // no line has two characters: measure as a square stroke font
    plain.font = 0;
    plain.width = plain.height;
    sysCalcTextVolume(id, &height, &width, nullptr, &plain, dimension, 1, 1);
  }
  Vector o = justificationOffset(text.refPosition, width, height);
  double slant = text.font != 0 ? kRkHalfPi : text.slant;
  // A slant that shifts nothing needs no paper factor looked up.
  o.x += rkcalc::slantShiftsNothing(slant)
             ? 0.0
             : sysCalcTextShiftLength(text.height, slant, text.refPosition, paperFactor(db), 0);
  const Vector corners[4] = {{o.x, o.y}, {o.x + width, o.y}, {o.x + width, o.y + height}, {o.x, o.y + height}};
  Vector turn = turnOf(text.direction);
  for (const Vector& c : corners) {
    Vector p;
    sysVclcEarcAxisOrg(&c, &p, &ref, turn.y, turn.x);
    unitePoint(b, p);
  }
}

uint16_t lineBreaksOf(const char* text, uint16_t length) {
  if (!text) return 0;
  uint16_t breaks = 0;
  for (uint16_t i = 0; i < length && text[i];) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == 0x1C && i + 1 < length && text[i + 1] == 'n') ++breaks;
    i += (c == 0x1C || IsDBCSLeadByte(c)) && i + 1 < length && text[i + 1] ? 2 : 1;
  }
  return breaks;
}

}  // namespace rkdb
