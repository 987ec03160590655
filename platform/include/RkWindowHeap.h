// The window heap: the one private heap of the process whose blocks all lie
// within kRkWindowHeapBytes of address space from rkWindowHeapBase (never at
// the base itself), so that a block's address can be kept as a 32-bit offset
// from the base. Made on the first call and never destroyed; null when the
// address space cannot be had. Its blocks are freed (HeapFree) and reused as
// any heap's; HeapDestroy refuses it.
#pragma once

#include <cstddef>

#include "RkPlatExport.h"
#include "RkWin.h"

constexpr size_t kRkWindowHeapBytes = size_t{1} << 32;
RK_PLAT_API HANDLE rkWindowHeap(void);
RK_PLAT_API char* rkWindowHeapBase;  // null until the window heap is made
