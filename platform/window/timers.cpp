// Timers on the platform clock: one WM_TIMER per due timer however late,
// the next due time counted from its retrieval, the earliest due first.
#include <algorithm>
#include <climits>

#include "RkPlatform.h"
#include "window_internal.h"

namespace rk::win {

namespace {

// SetTimer raises shorter intervals to this, so a request for 0 ms becomes 10. With an interval of
// 0, a timer just taken would be due again at the same clock reading, and a loop draining due
// timers might not end.
constexpr UINT kMinimumInterval = 10;

// A null filter takes timers of all windows, the handle value -1 only those without a window, and
// a window its own and those of its descendants.
bool filterMatches(const Timer& t, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return t.window == nullptr;
  return t.window == filter || IsChild(filter, t.window);
}

}  // namespace

int64_t nextTimerDue() {
  int64_t due = INT64_MAX;
  // With no timers the result stays INT64_MAX, which timerDue reads as nothing due.
  for (const Timer& t : sys().timers) due = std::min(due, t.due);
  return due;
}

bool timerDue() { return nextTimerDue() <= rkClockNowMs(); }

void dropTimersOf(HWND window) {
  auto& timers = sys().timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [window](const Timer& t) { return t.window == window; }),
               timers.end());
}

bool takeDueTimer(HWND filter, bool remove, MSG* out) {
  int64_t now = rkClockNowMs();
  Timer* best = nullptr;
  for (Timer& t : sys().timers) {
    if (t.due > now || !filterMatches(t, filter)) continue;
    // Timers due at the same millisecond go in the order they were created, as `order` is set once
    // and kept when SetTimer restarts a timer.
    if (!best || t.due < best->due || (t.due == best->due && t.order < best->order)) best = &t;
  }
  if (!best) return false;
  *out = {best->window, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), GetTickCount(), sys().cursor};
  // Missed periods are not made up: a 10 ms timer due at 100 but taken at 135 is next due at 145.
  // Without `remove` the timer stays due and the next call can return it again.
  if (remove) best->due = now + best->interval;
  return true;
}

}  // namespace rk::win

using namespace rk::win;

RK_PLAT_API UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (window && !find(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  System& s = sys();
  elapse = std::max(elapse, kMinimumInterval);
  // A timer without a window gets a fresh id from the counter, whatever the caller passed;
  // KillTimer needs that returned id.
  if (!window) id = s.nextThreadTimerId++;
  for (Timer& t : s.timers) {
    if (t.window == window && t.id == id) {
      t.interval = elapse;
      t.proc = proc;
      t.due = rkClockNowMs() + elapse;
      return window ? id : t.id;
    }
  }
  Timer t;
  t.window = window;
  t.id = id;
  t.interval = elapse;
  t.proc = proc;
  t.due = rkClockNowMs() + elapse;
  t.order = s.nextTimerOrder++;
  s.timers.push_back(t);
  // Zero is the failure result, so a new window timer with id 0 reports 1. It is still stored
  // under id 0, which its WM_TIMER carries and KillTimer matches.
  return window ? (id ? id : 1) : id;
}

RK_PLAT_API BOOL KillTimer(HWND window, UINT_PTR id) {
  auto& timers = sys().timers;
  auto it = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == timers.end()) return FALSE;
  timers.erase(it);
  return TRUE;
}
