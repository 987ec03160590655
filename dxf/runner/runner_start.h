// The one start of the DXF engine runner that the DXF import and the DXF
// export share: its argument vector, the deadline, the kill of a hung run
// and the stop of a run the user cancelled.
#pragma once

namespace rk::dxfrun {

// What runRunner answers when a cancel stopped the run.
constexpr int kRunnerCancelled = -2;

// Starts "<program folder>/vantrel source target 0 0 mode" and waits for it
// within the import's deadline, in short slices, so that the status line
// moves and a cancel by signal is heard: 1 when it ended (its exit code is
// not judged), 0 when it could not be started, -1 when it could not be
// waited for or was killed at the deadline, kRunnerCancelled when a cancel
// stopped it (the runner is given time to remove its own files).
int runRunner(const char* source, const char* target, const char* mode);

}  // namespace rk::dxfrun
