// The loop order of a paint's boundary: the elements that close into loops,
// loop by loop, each loop in the order its elements join.
#pragma once

#include <cstdint>
#include <vector>

#include "RkRecords.h"

namespace rkdb {

// The indexes of the kept elements in loop order; empty when none closes.
std::vector<uint16_t> paintLoopOrder(const BoundaryElement* els, uint16_t n);

}  // namespace rkdb
