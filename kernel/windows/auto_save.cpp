// The frame's auto-save timer: timer 1000 ticking every 60 seconds while an
// interval (minutes, 0 for off) is set, the time it was last started, and
// the switch that suspends auto saves without stopping the timer.
#include "RkSys32.h"
#include "frame_window.h"

namespace krnl {

namespace {

int64_t nowSeconds() { return static_cast<int64_t>(GetTickCount() / 1000); }

}  // namespace

void startAutoSaveTimer() {
  FrameState& f = frame();
  if (!f.frame) return;
  SetTimer(f.frame, kAutoSaveTimerId, kAutoSaveTickMs, nullptr);
  f.autoSaveStart = nowSeconds();
}

void stopAutoSaveTimer() {
  if (frame().frame) KillTimer(frame().frame, kAutoSaveTimerId);
}

}  // namespace krnl

using namespace krnl;

RK_API int sysKrnlGetAutoSaveTimer(void) { return frame().autoSaveInterval; }

RK_API int sysKrnlSetAutoSaveTimer(int minutes) {
  FrameState& f = frame();
  int previous = f.autoSaveInterval;
  if (previous != 0) stopAutoSaveTimer();
  f.autoSaveInterval = minutes;
  if (minutes != 0) startAutoSaveTimer();
  return previous;
}

RK_API void sysKrnlResetAutoSaveTimer(void) {
  FrameState& f = frame();
  if (!f.shownOnce || f.autoSaveInterval == 0) return;
  stopAutoSaveTimer();
  startAutoSaveTimer();
}

RK_API int sysKrnlIsAutoSaveEnabled(void) { return frame().autoSaveEnabled ? 1 : 0; }

RK_API int sysKrnlEnableAutoSave(int flag) {
  int previous = frame().autoSaveEnabled ? 1 : 0;
  frame().autoSaveEnabled = flag != 0;
  return previous;
}
