// The one start of the DXF engine runner that the DXF import and the DXF
// export share: its argument vector, the deadline and the kill of a hung run.
#pragma once

namespace rk::dxfrun {

// Starts "<program folder>/vantrel source target 0 0 mode" and waits for it
// within the import's deadline: 1 when it ended (its exit code is not
// judged), 0 when it could not be started, -1 when it could not be waited
// for or was killed at the deadline.
int runRunner(const char* source, const char* target, const char* mode);

}  // namespace rk::dxfrun
