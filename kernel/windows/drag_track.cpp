// The left button of drawing windows: a press delivers a point and, for a
// command that asks for repeats, starts the drag track (timer 1010 at the
// first delay, then points while the button is held: on each tick over the
// window and on each movement of the set distance); a release ends it and
// may deliver a point; a double click may run an object's first verb. The
// settings come from DragTrack of section General. The button is asked
// of the device, so a release over another window ends the track too.
#include <cmath>

#include "RkDB32/drawings.h"
#include "RkSys32/cursor.h"
#include "RkSrvc32.h"
#include "RkSys32.h"
#include "commands/command_links.h"
#include "draw_windows.h"
#include "mdi_windows.h"

namespace krnl {

namespace {

constexpr UINT_PTR kDragTrackTimerId = 1010;
constexpr uint32_t kDoVerbObjectId = 48;
constexpr uint32_t kFirstVerb = 0xE200;
constexpr int kSettingSize = 64;

struct DragTrack {
  int firstDelay = 0;  // ms; 0: no repeat
  int interval = 0;    // ms
  int distance = 0;    // pixels; 0: no movement repeat
  bool tracking = false;
  HWND window = nullptr;
  POINT last{0, 0};
  int count = 0;
};

DragTrack& track() {
  static DragTrack t;
  return t;
}

int settingValue(const char* text, int n) {
  int v = sysKrnlGetStringIntValue(text, n, 0);
  return v < 0 ? 0 : v;
}

uint32_t deliver(HWND window, int x, int y, UINT keys) {
  DrawWindowRecord* record = recordOfWindow(window);
  return record ? sysCmdClickPoint(record, x, y, keys) : 0;
}

void stopTracking() {
  DragTrack& t = track();
  if (t.tracking && IsWindow(t.window)) KillTimer(t.window, kDragTrackTimerId);
  t.tracking = false;
  t.window = nullptr;
}

// A delivered repeat point; the track ends when the command stops asking.
void repeated(int x, int y, bool restartTimer) {
  DragTrack& t = track();
  t.last = POINT{x, y};
  ++t.count;
  if (!sysCmdRepeatsPoint()) {
    stopTracking();
  } else if (restartTimer) {
    SetTimer(t.window, kDragTrackTimerId, static_cast<UINT>(t.interval), nullptr);
  }
}

UINT heldKeys() {
  UINT keys = 0;
  if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  return keys;
}

}  // namespace

void readDragTrackSettings() {
  char text[kSettingSize] = "";
  sysKrnlGetProfileString("General", "DragTrack", "", text, sizeof text);
  DragTrack& t = track();
  stopTracking();
  t = DragTrack{};
  t.firstDelay = settingValue(text, 1);
  t.interval = settingValue(text, 2);
  t.distance = settingValue(text, 3);
}

void dragTrackButtonDown(HWND window, int x, int y, UINT keys) {
  DragTrack& t = track();
  bool repeat = t.firstDelay != 0 && !t.tracking && sysCmdRepeatsPoint();
  tvsCmdResetDragZone();
  deliver(window, x, y, keys);
  if (repeat && IsWindow(window)) {
    SetTimer(window, kDragTrackTimerId, static_cast<UINT>(t.firstDelay), nullptr);
    t.tracking = true;
    t.window = window;
    t.last = POINT{x, y};
    t.count = 0;
  } else if (sysCmdPointOnButton(1)) {
    sysCmdMarkDragZone();
  }
}

void dragTrackButtonUp(HWND window, int x, int y, UINT keys) {
  if (track().tracking) stopTracking();
  if (sysCmdPointOnButton(2)) deliver(window, x, y, keys);
  tvsCmdResetDragZone();
}

void dragTrackTimer(HWND window) {
  DragTrack& t = track();
  if (!t.tracking || t.window != window || !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) {
    KillTimer(window, kDragTrackTimerId);
    if (t.window == window) stopTracking();
    return;
  }
  POINT at;
  if (!GetCursorPos(&at) || WindowFromPoint(at) != window) return;
  ScreenToClient(window, &at);
  deliver(window, at.x, at.y, heldKeys());
  if (t.tracking) repeated(at.x, at.y, false);
}

void dragTrackMouseMove(HWND window, int x, int y, UINT keys) {
  DragTrack& t = track();
  if (t.distance == 0 || t.count <= 0 || !t.tracking || t.window != window) return;
  double dx = x - t.last.x, dy = y - t.last.y;
  if (std::sqrt(dx * dx + dy * dy) < t.distance) return;
  deliver(window, x, y, keys);
  if (t.tracking) repeated(x, y, true);
}

void dragTrackWindowGone(HWND window) {
  if (track().window == window) stopTracking();
}

void drawWindowDoubleClick(HWND window, int x, int y) { sysCmdDoubleClick(recordOfWindow(window), x, y, 0); }

}  // namespace krnl

RK_API uint32_t sysCmdDoubleClick(DrawWindowRecord* record, int x, int y, uint32_t) {
  if (!record || !sysOleGetObjectMenuCount() || !sysCmdIsInputWindow(record)) return 0;
  DrawingId id = sysWndGetDrawingId(record);
  DbCtrl* db = id ? sysDbGetCtrlPtr(id) : nullptr;
  Vector point;
  if (!db || !tvsWndConvDevToLog(record, POINT{x, y}, &point)) return 0;
  if (!sysOleCheckVerbFromDblClick(db, &point)) return 0;
  CommandRecord* verb = sysCmdFindCommandById(krnl::kDoVerbObjectId);
  return verb ? sysKrnlDispatchCommand(verb, 4, record, krnl::kFirstVerb, 0) : 0;
}
