// The user-defined character area (start-up step 2): its size, the base
// index from the settings and the lead bytes the conversions look for.
#pragma once

namespace krnl {

void sysKrnlInitGaiji();

}  // namespace krnl
