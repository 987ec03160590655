// The window heap: the one private heap of the process whose blocks all lie
// in a window of address space from 256 MiB up to below 4 GiB, so that a
// block's address fits 32 bits (and reads back by zero extension). The
// window spans as much as is free there (less where a sanitizer keeps its
// own memory; under a limit on the address space, at most half of what the
// limit leaves). Made on the first call and never destroyed; null when no
// such window can be had. Its blocks are freed (HeapFree) and reused as any
// heap's; HeapDestroy refuses it.
//
// Store links. A link of four bytes holds an address from the window's
// start up to 4 GiB as it stands. Any other address (a node a caller keeps
// on its stack or in memory of its own) is held by a code below the
// window's start, standing for the address in the process's table of such
// addresses; 0 is null.
#pragma once

#include <cstddef>
#include <cstdint>

#include "RkPlatExport.h"
#include "RkWin.h"

constexpr uintptr_t kRkWindowHeapStart = uintptr_t{256} << 20;  // every block starts at or above this address
constexpr uintptr_t kRkWindowHeapLimit = uintptr_t{1} << 32;    // and ends below this one
RK_PLAT_API HANDLE rkWindowHeap(void);

// The code of an address a link cannot hold as it stands (1 up to below
// the window's start): the same code for the same address, for as long as
// the process lives.
RK_PLAT_API __attribute__((cold)) uint32_t rkStoreLinkCode(const void* node);
// The address a code stands for.
RK_PLAT_API __attribute__((cold)) void* rkStoreLinkAddress(uint32_t code);
