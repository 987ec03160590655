// Input state of the thread: focus and activation (with their message
// order), capture, the key states, the pointer, double clicks, and the
// injection of mouse, key, character and drop events into the queue.
#include <algorithm>
#include <cstdlib>

#include "RkPlatform.h"
#include "window_internal.h"

namespace rk::win {

namespace {

// Injected events update the pointer and the asynchronous key state at once, pick a target window
// and put a message into the queue. Focus and activation work on each other: SetFocus activates
// the top-level window first, and activate drops a focus left outside it. Both send messages that
// run window procedures in the middle of the work, so handles and sys() state are checked again
// after such calls. When a window is hidden or destroyed, activation passes to the next one that
// can take it.
constexpr UINT kDefaultDoubleClickTime = 500;

// Only a visible, enabled window without a parent that is not being destroyed qualifies; `except`
// rules out the window about to lose activation.
bool activatable(HWND hwnd, HWND except) {
  std::shared_ptr<Window> w = find(hwnd);
  return w && hwnd != except && !w->parent && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) &&
         !w->destroying;
}

// The front of the list is the top of the order. A window that is unlisted or already first leaves
// the list untouched.
void raiseTopLevel(HWND top) {
  auto& list = sys().topLevel;
  auto it = std::find(list.begin(), list.end(), top);
  if (it == list.end() || it == list.begin()) return;
  list.erase(it);
  list.insert(list.begin(), top);
  if (std::shared_ptr<Window> w = find(top)) keepOwnedInFront(*w);
}

void tellApplication(bool active) {
  // Works on a copy, since a handler may create or destroy windows and change the list; find()
  // skips those gone meanwhile.
  std::vector<HWND> tops = sys().topLevel;
  for (HWND top : tops) {
    if (find(top)) send(top, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
  }
}

// Focus stays inside the active window.
void keepFocusInside(HWND top) {
  HWND focus = sys().focus;
  if (!focus) return;
  if (!top || (focus != top && !IsChild(top, focus))) SetFocus(nullptr);
}

// Expects button 0 (left), 1 (right) or 2 (middle); callers handle the negative value for a plain
// move first.
int buttonMessage(int button, bool down) {
  static const UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static const UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  return static_cast<int>(down ? kDown[button] : kUp[button]);
}

// Reads the state pressAsync writes, so it must run after it: a left press then carries MK_LBUTTON
// and its release does not.
WPARAM mouseKeys() {
  const BYTE* k = sys().asyncKeys;
  WPARAM flags = 0;
  if (k[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
  if (k[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
  if (k[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
  if (k[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
  if (k[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
  return flags;
}

void pressAsync(int vk, bool down) {
  System& s = sys();
  // Only the change from up to down flips the toggle bit and latches a press; auto-repeat does
  // neither. From 0x00, a press gives 0x81, a repeat 0x81, the release 0x01 and the next press
  // 0x80.
  if (down && !(s.asyncKeys[vk] & 0x80)) {
    s.asyncKeys[vk] ^= 0x01;
    s.asyncPressed[vk] = 1;
  }
  s.asyncKeys[vk] = static_cast<BYTE>(down ? (s.asyncKeys[vk] | 0x80) : (s.asyncKeys[vk] & ~0x80));
}

// A press becomes a double click on a CS_DBLCLKS window when it follows the
// last press of the button soon enough and near enough.
UINT doubleClickOf(HWND target, UINT message, POINT screen) {
  System& s = sys();
  std::shared_ptr<Window> w = find(target);
  DWORD now = GetTickCount();
  auto& last = s.lastPress;
  // Half the metric counts on either side: a width of 4 allows 2 pixels left or right.
  bool near = std::abs(screen.x - last.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
              std::abs(screen.y - last.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  // The unsigned subtraction stays right when the tick count wraps past zero.
  bool again = last.window == target && last.message == message && now - last.time <= s.doubleClickTime && near;
  if (again && w && (w->cls->style & CS_DBLCLKS)) {
    // Forgetting the press makes a third quick click a plain one again, not a second double click.
    last = {};
    return message + 2;  // WM_xBUTTONDBLCLK follows WM_xBUTTONUP
  }
  last = {target, message, now, screen};
  return message;
}

}  // namespace

HWND nextActivatable(HWND except) {
  std::shared_ptr<Window> w = find(except);
  // The owner comes first, so closing an owned window returns to its owner; otherwise the
  // frontmost window that qualifies is taken.
  if (w && activatable(w->owner, except)) return w->owner;
  for (HWND top : sys().topLevel) {
    if (activatable(top, except)) return top;
  }
  return nullptr;
}

void activate(HWND top, int how) {
  System& s = sys();
  // A stale handle is ignored, while null is valid and means that no window is active.
  if (top && !find(top)) return;
  HWND old = s.active;
  if (top == old) return;
  // The old window hears of the change while s.active still names it.
  if (old && find(old)) {
    send(old, WM_NCACTIVATE, FALSE, 0);
    send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(top));
  }
  s.active = top;
  if (!top) {
    keepFocusInside(nullptr);
    return;
  }
  s.lastActive = top;
  // WM_ACTIVATEAPP goes out only when the application was not active, not on each switch between
  // its windows.
  if (!s.appActive) {
    s.appActive = true;
    tellApplication(true);
  }
  raiseTopLevel(top);
  // The handlers run so far may have destroyed the window.
  if (!find(top)) return;
  send(top, WM_NCACTIVATE, TRUE, 0);
  send(top, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(top) ? 1 : 0), reinterpret_cast<LPARAM>(old));
  // A WM_ACTIVATE handler may have activated another window; the focus then belongs to that one
  // and is left alone.
  if (s.active == top) keepFocusInside(top);
}

void windowHidden(HWND hwnd) {
  System& s = sys();
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) return;
  HWND focus = s.focus;
  // A hidden child hands the focus to its parent, also when the focus was on a descendant; a
  // top-level window leaves none.
  if (focus && (focus == hwnd || IsChild(hwnd, focus))) SetFocus(isChildWindow(*w) ? w->parent : nullptr);
  if (s.active == hwnd) activate(nextActivatable(hwnd), WA_ACTIVE);
}

void windowDestroyed(HWND hwnd) {
  System& s = sys();
  // References are cleared directly, so the dying window gets no WM_KILLFOCUS or WM_CAPTURECHANGED
  // from here.
  if (s.focus == hwnd) s.focus = nullptr;
  if (s.capture == hwnd) s.capture = nullptr;
  if (s.lastActive == hwnd) s.lastActive = nullptr;
  if (s.lastPress.window == hwnd) s.lastPress = {};
  if (s.active == hwnd) {
    // Cleared first, so that activate sees no old window and sends it no deactivation messages.
    s.active = nullptr;
    activate(nextActivatable(hwnd), WA_ACTIVE);
  }
  dropTimersOf(hwnd);
  // Purging comes after the activation, so it also catches messages its handlers queued for this
  // window.
  auto gone = [hwnd](const QueuedMessage& q) { return q.msg.hwnd == hwnd; };
  s.posted.erase(std::remove_if(s.posted.begin(), s.posted.end(), gone), s.posted.end());
  s.input.erase(std::remove_if(s.input.begin(), s.input.end(), gone), s.input.end());
}

// A negative button means a plain move. The pointer and key state change even if no window lies
// under the point.
void injectMouse(int button, bool down, POINT screen) {
  System& s = sys();
  s.cursor = screen;
  if (button >= 0) pressAsync(button == 0 ? VK_LBUTTON : button == 1 ? VK_RBUTTON : VK_MBUTTON, down);
  HWND target = s.capture ? s.capture : WindowFromPoint(screen);
  if (!target) return;
  // A capturing window gets the event as client input without a hit test; its client coordinates
  // may then be negative or beyond its size.
  LRESULT hit = s.capture ? HTCLIENT : send(target, WM_NCHITTEST, 0, pointParam(screen.x, screen.y));
  MSG m{target, WM_MOUSEMOVE, mouseKeys(), 0, GetTickCount(), screen};
  if (hit == HTCLIENT) {
    POINT client = screen;
    ScreenToClient(target, &client);
    m.lParam = pointParam(client.x, client.y);
    if (button >= 0) {
      m.message = static_cast<UINT>(buttonMessage(button, down));
      if (down) m.message = doubleClickOf(target, m.message, screen);
    }
  } else {
    m.wParam = static_cast<WPARAM>(hit);
    m.lParam = pointParam(screen.x, screen.y);
    // The non-client messages keep the same spacing: WM_RBUTTONDOWN 0x204 - 0x201 + 0xA1 = 0xA4,
    // WM_NCRBUTTONDOWN.
    m.message = button < 0 ? WM_NCMOUSEMOVE : static_cast<UINT>(buttonMessage(button, down) - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN);
  }
  postInput(m, static_cast<UINT>(hit));
}

void injectKey(int vk, bool down, int repeat) {
  System& s = sys();
  vk &= 0xFF;
  // Must be read before pressAsync overwrites it; it tells a repeat from a first press in bit 30.
  bool wasDown = s.asyncKeys[vk] & 0x80;
  pressAsync(vk, down);
  bool alt = s.asyncKeys[VK_MENU] & 0x80;
  HWND target = s.focus ? s.focus : s.active;
  if (!target) return;
  // Alt itself is named because on its release the `alt` flag is already off. Without a focus the
  // active window gets the system form.
  bool system = (alt && vk != VK_MENU) || vk == VK_MENU || vk == VK_F10 || !s.focus;
  UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
  // Repeat count in the low word, key code from bit 16, Alt in bit 29, previous state in 30,
  // release in 31. A first press of key 0x41 gives 0x00410001; its release gives 0xC0410001 in the
  // low 32 bits.
  LPARAM lParam = (std::max(repeat, 1) & 0xFFFF) | (static_cast<LPARAM>(vk) << 16) | (alt ? (1L << 29) : 0) | ((wasDown || !down) ? (1L << 30) : 0) |
                  (down ? 0 : (1L << 31));
  postInput({target, message, static_cast<WPARAM>(vk), lParam, GetTickCount(), s.cursor}, HTCLIENT);
}

// Sends one byte per message with a repeat count of 1 and leaves the key states alone.
void injectChar(BYTE c) {
  System& s = sys();
  HWND target = s.focus ? s.focus : s.active;
  if (!target) return;
  postInput({target, WM_CHAR, c, 1, GetTickCount(), s.cursor}, HTCLIENT);
}

bool injectDrop(POINT screen, const std::vector<std::string>& files) {
  HWND target = WindowFromPoint(screen);
  // Climbs from the window under the point through its parents to the first that accepts files;
  // reaching a top-level window that does not means no drop.
  while (target) {
    std::shared_ptr<Window> w = find(target);
    if (!w) return false;
    if (w->exStyle & WS_EX_ACCEPTFILES) break;
    target = isChildWindow(*w) ? w->parent : nullptr;
  }
  if (!target) return false;
  std::shared_ptr<Window> w = find(target);
  Drop drop;
  drop.point = screen;
  ScreenToClient(target, &drop.point);
  RECT client{0, 0, clientWidth(*w), clientHeight(*w)};
  // PtInRect excludes the right and bottom edges: in a client area 100 wide, x = 99 is inside and
  // x = 100 is not.
  drop.nonClient = !PtInRect(&client, drop.point);
  drop.files = files;
  uintptr_t handle = newUserHandle();
  // The record must outlive this call, as the receiver queries it by handle; DragFinish removes
  // it.
  sys().drops[handle] = std::move(drop);
  post(target, WM_DROPFILES, static_cast<WPARAM>(handle), 0);
  return true;
}

}  // namespace rk::win

using namespace rk::win;

RK_PLAT_API HWND SetFocus(HWND hwnd) {
  System& s = sys();
  HWND old = s.focus;
  if (!hwnd) {
    if (old) {
      // Cleared before the message, so GetFocus in the handler already returns null.
      s.focus = nullptr;
      send(old, WM_KILLFOCUS, 0, 0);
    }
    return old;
  }
  if (!find(hwnd)) return nullptr;
  HWND top = topLevelOf(hwnd);
  if (top != s.active) {
    activate(top, WA_ACTIVE);
    // A handler may have refused or redirected the activation; the focus is then not forced onto
    // hwnd.
    if (s.active != top) return nullptr;
  }
  // Activation may have focused the top-level window on the way.
  HWND current = s.focus;
  if (current == hwnd) return old;
  if (current && find(current)) send(current, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The WM_KILLFOCUS handler may have destroyed the window about to get the focus.
  if (!find(hwnd)) return old;
  s.focus = hwnd;
  send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(current), 0);
  return old;
}

RK_PLAT_API HWND GetFocus(void) { return sys().focus; }

RK_PLAT_API HWND SetActiveWindow(HWND hwnd) {
  HWND old = sys().active;
  HWND top = topLevelOf(hwnd);
  if (!top) return nullptr;
  activate(top, WA_ACTIVE);
  return old;
}

RK_PLAT_API HWND GetActiveWindow(void) { return sys().active; }

// TRUE says that the window exists, not that it ended up active, since handlers can redirect the
// activation.
RK_PLAT_API BOOL SetForegroundWindow(HWND hwnd) {
  if (!find(hwnd)) return FALSE;
  activate(topLevelOf(hwnd), WA_ACTIVE);
  return TRUE;
}

RK_PLAT_API HWND GetForegroundWindow(void) { return sys().active; }

RK_PLAT_API HWND SetCapture(HWND hwnd) {
  System& s = sys();
  HWND old = s.capture;
  if (!find(hwnd) || old == hwnd) return old;
  // The new capture is in place before the old window is told, so its handler sees the new owner.
  s.capture = hwnd;
  if (old && find(old)) send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

RK_PLAT_API BOOL ReleaseCapture(void) {
  System& s = sys();
  HWND old = s.capture;
  // Cleared before the message, so a handler that calls ReleaseCapture again finds no owner and
  // sends nothing more.
  s.capture = nullptr;
  if (old && find(old)) send(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

RK_PLAT_API HWND GetCapture(void) { return sys().capture; }

RK_PLAT_API SHORT GetKeyState(int key) {
  BYTE b = sys().keys[key & 0xFF];
  // Bit 15 makes the result negative while the key is down; bit 0 is the toggle state.
  return static_cast<SHORT>(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

RK_PLAT_API SHORT GetAsyncKeyState(int key) {
  System& s = sys();
  int k = key & 0xFF;
  // A positive asyncPressAt counts queries down: with 3, the third query from now reports a press.
  if (s.asyncPressAt[k] > 0 && --s.asyncPressAt[k] == 0) s.asyncPressed[k] = 1;
  SHORT result = static_cast<SHORT>(((s.asyncKeys[k] & 0x80) ? 0x8000 : 0) | (s.asyncPressed[k] ? 1 : 0));
  // Each query uses up the latch, so a press and release between two queries is reported once.
  s.asyncPressed[k] = 0;
  return result;
}

RK_PLAT_API BOOL GetKeyboardState(BYTE* out256) {
  if (!out256) return FALSE;
  std::copy(std::begin(sys().keys), std::end(sys().keys), out256);
  return TRUE;
}

RK_PLAT_API BOOL GetCursorPos(POINT* out) {
  if (!out) return FALSE;
  *out = sys().cursor;
  return TRUE;
}

RK_PLAT_API BOOL SetCursorPos(int x, int y) {
  // Only the stored position changes; no mouse message is queued.
  sys().cursor = {x, y};
  return TRUE;
}

RK_PLAT_API UINT GetDoubleClickTime(void) { return sys().doubleClickTime; }

RK_PLAT_API BOOL SetDoubleClickTime(UINT ms) {
  // Zero restores the default of 500 ms.
  sys().doubleClickTime = ms ? ms : kDefaultDoubleClickTime;
  return TRUE;
}

RK_PLAT_API void DragAcceptFiles(HWND hwnd, BOOL accept) {
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) return;
  if (accept) {
    w->exStyle |= WS_EX_ACCEPTFILES;
  } else {
    w->exStyle &= ~WS_EX_ACCEPTFILES;
  }
}

RK_PLAT_API UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size) {
  auto it = sys().drops.find(reinterpret_cast<uintptr_t>(drop));
  if (it == sys().drops.end()) return 0;
  const std::vector<std::string>& files = it->second.files;
  // The count request must come before the range check, which would reject this index.
  if (index == 0xFFFFFFFF) return static_cast<UINT>(files.size());
  if (index >= files.size()) return 0;
  // The length leaves out the terminating zero, so the caller's buffer needs one byte more.
  if (!buffer) return static_cast<UINT>(files[index].size());
  if (size == 0) return 0;
  return static_cast<UINT>(rkSjisCopy(buffer, size, files[index].c_str()));
}

RK_PLAT_API BOOL DragQueryPoint(HDROP drop, POINT* clientPoint) {
  auto it = sys().drops.find(reinterpret_cast<uintptr_t>(drop));
  if (it == sys().drops.end() || !clientPoint) return FALSE;
  *clientPoint = it->second.point;
  // The point is filled in even when the drop fell outside the client area and the result is
  // FALSE.
  return it->second.nonClient ? FALSE : TRUE;
}

// Later queries with the handle return 0 or FALSE; finishing an unknown handle does nothing.
RK_PLAT_API void DragFinish(HDROP drop) { sys().drops.erase(reinterpret_cast<uintptr_t>(drop)); }
