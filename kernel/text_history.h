// The kernel's text history (start-up step 4), served by the
// sysKrnl*StackText exports.
#pragma once

namespace krnl {

bool createTextHistory();   // false when the heap or an entry cannot be had
void destroyTextHistory();

}  // namespace krnl
