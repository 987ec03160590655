// The kernel's window classes, registered at start-up in a fixed order.
#pragma once

namespace krnl {

// False at the first class that cannot be registered (one already
// registered in the process fails too).
bool sysKrnlRegisterClasses();

}  // namespace krnl
