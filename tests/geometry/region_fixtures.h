// Small builders of outline segments shared by the region tests.
#pragma once

#include "RkEnti32.h"

namespace regiontest {

constexpr double kPi = 3.141592653589793;

inline SubEnt line(double x1, double y1, double x2, double y2) {
  SubEnt s{};
  s.kind = 1;
  s.line.start = {x1, y1};
  s.line.end = {x2, y2};
  s.flag1 = s.flag2 = 1;
  return s;
}

}  // namespace regiontest
