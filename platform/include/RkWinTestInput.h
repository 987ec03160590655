// More of the headless window system's test driver: a held key with its
// repeat count, and the beeps recorded. Engine code never calls these.
#pragma once

#include <vector>

#include "RkWin.h"

namespace rk::wintest {

// A held key: the key-down message with that repeat count.
RK_PLAT_API_CPP void keyDown(int virtualKey, int repeat);
// The types of MessageBeep calls since the last rk::clearShownBoxes, oldest first.
RK_PLAT_API_CPP std::vector<UINT> beeps();

}  // namespace rk::wintest
