// The window heap: the one private heap of the process whose blocks all lie
// in a window of address space below 4 GiB, so that a block's address fits
// 32 bits (and reads back by zero extension). The window starts at 256 MiB
// and spans as much as is free up to 4 GiB (less where a sanitizer keeps its
// own memory there). Made on the first call and never destroyed; null when
// no such window can be had. Its blocks are freed (HeapFree) and reused as
// any heap's; HeapDestroy refuses it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkPlatExport.h"
#include "RkWin.h"

constexpr uintptr_t kRkWindowHeapLimit = uintptr_t{1} << 32;  // every block ends below this address
RK_PLAT_API HANDLE rkWindowHeap(void);
