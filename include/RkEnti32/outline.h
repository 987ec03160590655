// Exports of the automatic outline trace: the entity filter of every trace
// (ConstMode) and the trace of the closed outline around a point in a
// drawing window, into the caller's arrays of elements and their entities.
#pragma once

#include <cstdint>

#include "RkExport.h"
#include "RkRecords.h"
#include "RkStore.h"

struct DrawWindowRecord;

constexpr uint8_t kOtlinConstAll = 0;      // every entity takes part
constexpr uint8_t kOtlinConstReal = 1;     // only entities that are not virtual
constexpr uint8_t kOtlinConstVirtual = 2;  // only virtual entities

// Stores the filter of later traces; returns the mode.
RK_API int sysOtlinSetConstMode(uint8_t mode);
// Traces from `point` in `window`, appending at most `limit` - `*count`
// elements (and their entities); 1 when the trace ended normally (closed,
// dead end or limit reached), 0 on failure.
RK_API int sysOtlinOutLineAuto(DrawWindowRecord* window, Vector* point, SubEnt* elements, uint16_t* count,
                               EntRecord** entities, uint8_t elliptic, uint8_t* stepped, int16_t* sense,
                               uint16_t* mark, uint16_t limit);
