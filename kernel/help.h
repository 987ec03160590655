// The help window the kernel opened, closed again when the frame goes.
#pragma once

namespace krnl {

void closeKernelHelp();

}  // namespace krnl
