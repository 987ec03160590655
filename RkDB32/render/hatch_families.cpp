// The line families of the thirteen hatch patterns: each pattern kind is a
// small program that, for a family number, sets the spacing, dash, gap,
// jitter, wave and mark settings of one family of parallel lines. Lengths
// come out in paper millimetres; the engine scales them.
#include <cmath>

#include "RkDB32/hatch.h"
#include "render/entity_draw.h"
#include "render/hatch_core.h"

namespace rkhatch {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg45 = kPi / 4;
constexpr double kDeg135 = 3 * kPi / 4;

HatchLine defaults(uint8_t kind, const Vector& base) {
  HatchLine h{};
  h.markSize = 1.0;
  h.spacing = 1.0;
  h.growth = 1.0;
  h.dotLength = 0.1;
  h.direction = 1;
  h.kind = kind;
  h.base = base;
  return h;
}

// Families 0 and 1 (or the three of kinds 4 and 5) of the random fine dots.
void fineDots(HatchLine& h, int family, double spacing, double spacingJitter, double gap, double gapJitter) {
  h.spacing = spacing;
  h.spacingJitter = spacingJitter;
  h.gap = gap;
  h.gapJitter = gapJitter;
  // In kinds 4 and 5 families 1 and 2 have the same settings, yet their dots differ because the
  // random sequence runs on from one family to the next.
  h.angle = family == 0 ? kDeg45 : kDeg135;
}

// Kinds 6 and 7: two dot families, then six of triangles.
int dotsAndMarks(HatchLine& h, int family, const double fine[4], const double coarse[4]) {
  if (family < 2) {
    fineDots(h, family, fine[0], fine[1], fine[2], fine[3]);
  } else {
    fineDots(h, 0, coarse[0], coarse[1], coarse[2], coarse[3]);
    h.angle = family % 2 == 0 ? kDeg45 : kDeg135;
    h.markSize = 1.0;
    // Families 2 and 3 get mode 1, 4 and 5 mode 2, 6 and 7 mode 3, each pair once at 45 and once
    // at 135 degrees.
    h.markMode = static_cast<int8_t>(family / 2);
  }
  return family < 7 ? family + 1 : 0;
}

// Blocks of four short lines, alternately along and across. For an interval of 8, b is 2: dashes
// of 6 with gaps of 10 repeat every 16, and the eight offsets run from 0 to 14 in steps of 2.
int earth(HatchLine& h, int family, const double* r) {
  double interval = r[1], b = interval / 4;
  h.spacing = 2 * interval;
  h.dash = 3 * b;
  h.gap = 5 * b;
  if (family < 8) {
    // The half turn makes the scan start from the opposite side, and direction -1 counts the
    // dashes from the other end. With angles counted counter-clockwise, both sets of lines then
    // start from the same corner of the region.
    h.angle = r[0] + kPi;
    h.direction = -1;
  } else {
    h.angle = r[0] + kPi / 2;
  }
  h.lineOffset = (family % 8) * b;
  // Half a period of shift for the second half of the first set and the first half of the second,
  // which puts the blocks in a checkerboard.
  if (family >= 4 && family <= 11) h.phase = interval;
  return family < 15 ? family + 1 : 0;
}

// For height 60, width 200 and both joints 10, the long lines lie at 0, 60, 70, 130 and so on, the
// upright ones at 0, 10, 210, 220. The phase wo starts the long dashes at 10, where the first
// brick begins.
int stackBrick(HatchLine& h, int family, const double* r) {
  double t = r[0], height = r[1], width = r[2], wo = r[3], ho = r[4];
  if (family < 2) {
    h.angle = t + kPi;
    h.direction = -1;
    h.dash = width;
    h.gap = wo;
    h.phase = wo;
    h.spacing = ho + height;
    h.lineOffset = family == 0 ? 0 : height;
  } else {
    h.angle = t + kPi / 2;
    h.dash = height;
    h.gap = ho;
    h.spacing = wo + width;
    h.lineOffset = family == 2 ? 0 : wo;
  }
  return family < 3 ? family + 1 : 0;
}

// Two courses make one period. With the same sizes as an example, the long lines lie at 0, 60, 70
// and 130 and repeat every 140; their dashes start at 5 in the first course and at 110 in the
// second, half a brick further on.
int runningBrick(HatchLine& h, int family, const double* r) {
  double t = r[0], height = r[1], width = r[2], wo = r[3], ho = r[4];
  if (family < 4) {
    const double offsets[] = {0, height, height + ho, 2 * height + ho};
    h.angle = t + kPi;
    h.direction = -1;
    h.dash = width;
    h.gap = wo;
    h.spacing = 2 * (ho + height);
    h.phase = family < 2 ? wo / 2 : width / 2 + wo;
    h.lineOffset = offsets[family];
  } else {
    const double offsets[] = {wo / 2, wo / 2 + width, width / 2, width / 2 + wo};
    h.angle = t + kPi / 2;
    h.dash = height;
    h.gap = 2 * ho + height;
    h.spacing = wo + width;
    h.lineOffset = offsets[family - 4];
    // The uprights of the second course start one brick and one joint later, at 70 in the example.
    if (family >= 6) h.phase = ho + height;
  }
  return family < 7 ? family + 1 : 0;
}

// The program of one kind for a family it has; the result is not used.
int program(HatchLine& h, int family, const double* r) {
  static constexpr double kFine6[] = {3.0, 3.0, 9.0, 9.0}, kCoarse6[] = {30.0, 30.0, 90.0, 90.0};
  static constexpr double kFine7[] = {2.0, 1.0, 6.0, 3.0}, kCoarse7[] = {20.0, 10.0, 27.0, 18.0};
  switch (h.kind) {
    case 1:
      h.angle = r[0];
      h.spacing = r[1];
      return family < 0 ? 1 : 0;
    case 2:
      h.angle = family == 0 ? r[0] : r[1];
      h.spacing = family == 0 ? r[2] : r[3];
      return family < 1 ? family + 1 : 0;
    case 3:
      h.angle = r[0];
      h.spacing = r[1];
      // With r[1] = 10 and r[2] = 3 the offset is 7, so each of these lines lies 3 from a line of
      // family 0.
      if (family == 1) h.lineOffset = std::fabs(r[1] - r[2]);
      return family < 2 ? family + 1 : 0;
    case 4: fineDots(h, family, 3.0, 3.0, 9.0, 9.0); return family < 2 ? family + 1 : 0;
    case 5: fineDots(h, family, 2.0, 1.0, 6.0, 3.0); return family < 2 ? family + 1 : 0;
    case 6: return dotsAndMarks(h, family, kFine6, kCoarse6);
    case 7: return dotsAndMarks(h, family, kFine7, kCoarse7);
    case 8: return earth(h, family, r);
    case 9:
      h.spacing = 6.0;
      h.spacingJitter = 4.0;
      h.dash = 10.0;
      h.dashJitter = 10.0;
      h.wave = 4.0;
      return 0;
    case 10:
      h.angle = r[0] + kPi;
      h.spacing = r[1];
      // Each spacing is the last one times r[2]: 2 with growth 1.5 gives 2, 3, 4.5. The engine
      // draws nothing for a growth under 1.
      h.growth = r[2];
      return 0;
    case 11:
      h.dash = 20.0;
      h.dashJitter = 20.0;
      h.wave = 3.0;
      h.spacing = 1.6;
      h.growth = 1.4;
      return 0;
    case 12: return stackBrick(h, family, r);
    case 13: return runningBrick(h, family, r);
    default: return 0;
  }
}

// Families each kind has.
int familyCount(uint8_t kind) {
  // Indexed by kind. These counts, not the results of program(), decide how many families are run,
  // so a change to a program must be matched here.
  static constexpr int kCounts[] = {0, 1, 2, 3, 3, 3, 8, 8, 16, 1, 1, 1, 4, 8};
  return kind < sizeof kCounts / sizeof kCounts[0] ? kCounts[kind] : 0;
}

}  // namespace

size_t realCount(uint8_t kind) {
  switch (kind) {
    case 1: case 8: return 2;
    case 2: return 4;
    case 3: case 10: return 3;
    case 12: case 13: return 5;
    default: return 0;
  }
}

bool fixedPattern(uint8_t kind) { return kind >= 4 && kind <= 11 && kind != 8 && kind != 10; }

int family(uint8_t kind, const Vector& base, const double* reals, int number, double fixedTurn, bool drag,
           HatchLine& out) {
  out = defaults(kind, base);
  // out has been reset by now, so a refused call leaves the defaults in it and not the previous
  // family.
  if (number < 0 || number >= familyCount(kind)) return 0;
  if (realCount(kind) && !reals) return 0;
  program(out, number, reals);
  // Kinds 9 and 11 are fixed patterns too, but their lines run at angle 0 and take no extra turn.
  if (fixedPattern(kind) && kind != 9 && kind != 11) out.angle += fixedTurn;
  if (drag) dbAddDragAngle(&out.angle);
  return number + 1;
}

}  // namespace rkhatch

namespace {
// One shared record: each dbSetHatchPattern call overwrites what an earlier dbGetHatchLine pointer
// shows. Its lengths are unscaled, as the engine's scaling is not applied here.
HatchLine g_line{};
}

RK_API int dbSetHatchPattern(uint8_t kind, const Vector* base, const double* reals, int family) {
  Vector b = base ? *base : Vector{0, 0};
  return rkhatch::family(kind, b, reals, family, 0.0, dbDragOn(), g_line);
}

RK_API const HatchLine* dbGetHatchLine(void) { return &g_line; }
