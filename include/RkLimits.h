// Tolerances and limits named once for the whole engine: the geometry
// kernel's tolerances, the bounds of the empty extent box and the limits of
// the shared records. Geometry code compares against these, never literals.
#pragma once

#include <cstddef>

// ---------------------------------------------------------------- geometry
constexpr double kRkZeroTol = 1e-200;    // a length, difference or number counts as zero
constexpr double kRkAngleTol = 1e-10;    // an angle is a quarter turn; two lines are parallel
constexpr double kRkMinScale = 1e-12;    // the smallest scale factor that is applied
constexpr double kRkGeomTol = 1e-6;      // the general tolerance for lengths, ratios and angles
constexpr double kRkEqualPointTol = 1e-5;  // two points are equal (per coordinate)

constexpr double kRkHalfPi = 1.5707963267948966;
constexpr double kRkPi = 3.141592653589793;
constexpr double kRkThreeHalfPi = 4.71238898038469;
constexpr double kRkTwoPi = 6.283185307179586;

// The empty extent box, from which every union starts: minimum corner at
// +kRkBoxInfinity, maximum corner at -kRkBoxInfinity.
constexpr double kRkBoxInfinity = 1e200;

// ---------------------------------------------------------------- records
constexpr size_t kRkAttrMaxProps = 600;        // user properties a creation takes from an Attr
constexpr size_t kRkPaperScaleTextSize = 16;   // scale-text field of a paper-scale row
constexpr size_t kRkPaperScaleTextMax = 12;    // characters a paper-scale text holds
constexpr size_t kRkPaperScaleMaxRows = 100;   // entries of a paper-scale list file
