// The text slants whose shift is known without a library call: a zero
// slant (its tangent is that zero) and the upright one, the double nearest
// a right angle (its cosine is 6.1e-17, its distance from the right
// angle): both lie within the tolerance that makes a slant shift nothing.
#pragma once

#include "RkLimits.h"

namespace rkcalc {
inline bool slantShiftsNothing(double slant) { return slant == 0 || slant == kRkHalfPi; }
}  // namespace rkcalc
