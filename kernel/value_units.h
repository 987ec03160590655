// The length and angle units of typed values: the active drawing's units
// and the conversion of lengths between them and millimetres.
#pragma once

namespace krnl {

constexpr int kUnitMillimetre = 0;
constexpr int kUnitMetre = 1;
constexpr int kUnitKilometre = 2;
constexpr int kUnitInch = 3;
constexpr int kAngleDegrees = 0;
constexpr int kAngleDms = 1;

struct ValueUnits {
  int length = kUnitMillimetre;
  int angle = kAngleDegrees;
};

// The units of the active drawing window's drawing (millimetres and
// degrees without one).
ValueUnits activeUnits();

inline double lengthFromUnit(double value, int unit) {
  switch (unit) {
    case kUnitMetre: return value * 1000.0;
    case kUnitKilometre: return value * 1000000.0;
    case kUnitInch: return value * 25.4;
    default: return value;
  }
}

inline double lengthToUnit(double value, int unit) {
  switch (unit) {
    case kUnitMetre: return value * 0.001;
    case kUnitKilometre: return value * 0.000001;
    case kUnitInch: return value * 0.03937007874015748;
    default: return value;
  }
}

}  // namespace krnl
