// The kernel's own resources (strings, icons, dialog templates), written in
// its sources and registered under its module handle.
#pragma once

#include "RkWin.h"

namespace krnl {

// Resource ids of the kernel the start-up, the frame and the abort dialog use.
constexpr UINT kStringFrameCaption = 101;  // at most 40 characters
constexpr UINT kIconFrame = 101;
constexpr UINT kIconDrawingWindow = 102;
constexpr UINT kDialogAbort = 103;
constexpr UINT kAcceleratorKernelKeys = 101;
constexpr int kAbortTextId = 105;
constexpr int kAbortButtonId = 101;

void registerKernelResources(HMODULE module);

}  // namespace krnl
