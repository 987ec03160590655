// Exports of the browser library's start and end and of its three
// process-wide file-parameter slots (scale, angle and load flags of the
// loads its dialogs start).
#pragma once

#include <cstdint>

#include "RkExport.h"

constexpr int kFilebParamSlotCount = 3;

// Every slot back to scale 1.0, angle 0, load flags 0x8007 (slots 0 and 1)
// or 0x0401 (slot 2); 1. May be called again.
RK_API int sysFilebInitialize(void);
// Releases nothing; 1.
RK_API int sysFilebTerminate(void);
// Slot 0, 1 or 2; a higher slot reads or stores nothing. All answer 1.
RK_API int sysFilebGetFileParamScale(int slot, double* out);
RK_API int sysFilebGetFileParamAngle(int slot, double* out);
RK_API int sysFilebGetFileParamLoadFlag(int slot, uint16_t* out);
RK_API int sysFilebSetFileParamScale(int slot, const double* value);
RK_API int sysFilebSetFileParamAngle(int slot, const double* value);
RK_API int sysFilebSetFileParamLoadFlag(int slot, const uint16_t* value);
