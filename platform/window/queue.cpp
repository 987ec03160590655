// The thread's message queue: sending (a direct call), posting, retrieval in
// the order posted, input, quit, paint, timer (with the mouse and keyboard
// hooks, mouse activation and WM_SETCURSOR as input is taken), waiting on
// the platform clock, translation of keys to characters and dispatching.
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

#include "RkPlatform.h"
#include "window_internal.h"

namespace rk::win {

namespace {

// Hands a thread its messages through peek, which asks the posted queue, then input, quit, paint
// and timers, and takes the first message that fits the window and range filters. PeekMessageA,
// GetMessageA and WaitMessage are built on it; the last two let the clock run to the next timer
// when it finds nothing, and then ask again. Taking input can call hooks and window procedures,
// which may themselves change the queues or destroy windows. The queues, the key state and the
// quit flag live in sys(). TranslateMessage must run before DispatchMessageA in a loop if key
// presses are to yield characters.
bool isMouseMessage(UINT m) { return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCRBUTTONDBLCLK + 3); }
bool isKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }
bool isButtonDown(UINT m) {
  return m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_MBUTTONDOWN || m == WM_LBUTTONDBLCLK ||
         m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDBLCLK || m == WM_NCLBUTTONDOWN || m == WM_NCRBUTTONDOWN;
}

// Zero for both ends means no filter. With first 0 and a nonzero last it is an ordinary range
// starting at message 0.
bool inRange(UINT message, UINT first, UINT last) {
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

// A null filter takes everything, the value -1 takes just messages without a window, and a real
// window takes its own messages and those of its descendants.
bool windowMatches(HWND msgWindow, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1))) return msgWindow == nullptr;
  return msgWindow == filter || IsChild(filter, msgWindow);
}

// Mirrors a retrieved key or button message in the key state.
void applyToKeyState(const MSG& m) {
  BYTE* keys = sys().keys;
  auto press = [keys](int vk, bool down) {
    // The low bit is the toggle and flips on the change from up to down, so a repeated key-down
    // leaves it alone. From 0x00, down gives 0x81, a repeat keeps 0x81, up leaves 0x01, and the
    // next down gives 0x80.
    if (down && !(keys[vk] & 0x80)) keys[vk] ^= 0x01;
    keys[vk] = static_cast<BYTE>(down ? (keys[vk] | 0x80) : (keys[vk] & ~0x80));
  };
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: press(static_cast<int>(m.wParam & 0xFF), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: press(static_cast<int>(m.wParam & 0xFF), false); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: press(VK_LBUTTON, true); break;
    case WM_LBUTTONUP: press(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: press(VK_RBUTTON, true); break;
    case WM_RBUTTONUP: press(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: press(VK_MBUTTON, true); break;
    case WM_MBUTTONUP: press(VK_MBUTTON, false); break;
    default: break;
  }
}

// The mouse hook's view of a message; true when the hook discards it.
bool mouseHookDiscards(const QueuedMessage& q, bool removing) {
  if (!hasHooks(WH_MOUSE)) return false;
  MOUSEHOOKSTRUCT info{q.msg.pt, q.msg.hwnd, q.hitTest, 0};
  LRESULT r = callHooks(WH_MOUSE, removing ? HC_ACTION : HC_NOREMOVE, q.msg.message, reinterpret_cast<LPARAM>(&info));
  // On a peek that leaves the message queued, the hook still sees it, as HC_NOREMOVE, but its
  // answer is ignored.
  return removing && r != 0;
}

bool keyboardHookDiscards(const QueuedMessage& q, bool removing) {
  // A queued WM_CHAR carries a character in wParam where the hook expects a virtual key, so it
  // bypasses the hook.
  if (!hasHooks(WH_KEYBOARD) || q.msg.message == WM_CHAR) return false;
  LRESULT r = callHooks(WH_KEYBOARD, removing ? HC_ACTION : HC_NOREMOVE, q.msg.wParam, q.msg.lParam);
  return removing && r != 0;
}

// Activation of an inactive window's top level by a press; false when the
// press is eaten.
bool mouseActivation(const QueuedMessage& q) {
  HWND target = q.msg.hwnd;
  HWND top = topLevelOf(target);
  // With no top level, one that is already active, or a disabled one, there is nothing to activate
  // and the press goes through.
  if (!top || top == sys().active || !IsWindowEnabled(top)) return true;
  LRESULT r = send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(q.hitTest, q.msg.message));
  if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) activate(top, WA_CLICKACTIVE);
  // Activating and eating are separate answers: MA_ACTIVATEANDEAT activates the window and still
  // loses the press, while MA_NOACTIVATE leaves activation alone and lets the press through.
  return r != MA_ACTIVATEANDEAT && r != MA_NOACTIVATEANDEAT;
}

// The input message at the front that survives the hooks, or none.
bool takeInput(MSG* out, HWND filter, UINT first, UINT last, bool removing) {
  System& s = sys();
  // An index is used, not an iterator, because hooks and window procedures called in the loop may
  // add or remove input. It moves on just for messages the filters skip; after an erase the same
  // index already names the next message.
  for (size_t i = 0; i < s.input.size();) {
    QueuedMessage q = s.input[i];
    if (!windowMatches(q.msg.hwnd, filter) || !inRange(q.msg.message, first, last)) {
      ++i;
      continue;
    }
    bool mouse = isMouseMessage(q.msg.message);
    bool discard = mouse ? mouseHookDiscards(q, removing) : keyboardHookDiscards(q, removing);
    if (discard) {
      s.input.erase(s.input.begin() + static_cast<long>(i));
      // A press the hook discards still counts in the key state, so a later release finds the key
      // down.
      applyToKeyState(q.msg);
      continue;
    }
    // A peek ends here, before the key state, cursor and activation steps, so those happen once,
    // when the message is really taken.
    if (!removing) {
      *out = q.msg;
      return true;
    }
    // The message leaves the queue before anything is sent, so a window procedure that runs its
    // own message loop can't take it a second time.
    s.input.erase(s.input.begin() + static_cast<long>(i));
    applyToKeyState(q.msg);
    // While a window has the mouse captured, no WM_SETCURSOR is sent.
    if (mouse && !sys().capture && find(q.msg.hwnd)) {
      send(q.msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(q.msg.hwnd), MAKELPARAM(q.hitTest, q.msg.message));
    }
    // The window is looked up again because its WM_SETCURSOR handler may have destroyed it. An
    // eaten press is already off the queue, so the loop goes on to the next input.
    if (mouse && isButtonDown(q.msg.message) && find(q.msg.hwnd) && !mouseActivation(q)) continue;
    // Activation may also have destroyed the window; its message is then dropped. Messages that
    // had no window from the start pass.
    if (!find(q.msg.hwnd) && q.msg.hwnd) continue;
    *out = q.msg;
    return true;
  }
  return false;
}

bool takePosted(MSG* out, HWND filter, UINT first, UINT last, bool removing) {
  System& s = sys();
  for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
    if (!windowMatches(it->msg.hwnd, filter) || !inRange(it->msg.message, first, last)) continue;
    *out = it->msg;
    if (removing) s.posted.erase(it);
    return true;
  }
  return false;
}

bool takeQuit(MSG* out, UINT first, UINT last, bool removing) {
  System& s = sys();
  // The window filter plays no part here, but a message range that leaves out WM_QUIT holds the
  // quit back, still pending.
  if (!s.quitPending || !inRange(WM_QUIT, first, last)) return false;
  *out = {nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, GetTickCount(), s.cursor};
  if (removing) s.quitPending = false;
  return true;
}

// Paint messages are made on demand and not queued, so there is nothing to remove: the same window
// can be reported again for as long as findPaintWindow returns it.
bool takePaint(MSG* out, HWND filter, UINT first, UINT last) {
  if (!inRange(WM_PAINT, first, last)) return false;
  HWND window = findPaintWindow(filter == reinterpret_cast<HWND>(static_cast<intptr_t>(-1)) ? nullptr : filter);
  if (!window) return false;
  *out = {window, WM_PAINT, 0, 0, GetTickCount(), sys().cursor};
  return true;
}

// A key's character under the present shift and control state (US keys).
int characterOf(UINT vk, bool shift, bool control) {
  if (vk >= 'A' && vk <= 'Z') {
    // Control with a letter gives its place in the alphabet, so Ctrl+C is 'C' - 'A' + 1 = 3,
    // whatever the shift state.
    if (control) return static_cast<int>(vk - 'A' + 1);
    return shift ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
  }
  if (control) return -1;
  static const char kShiftedDigits[] = ")!@#$%^&*(";
  // The table is indexed by the digit: Shift+2 picks index 2, '@', and Shift+0 picks index 0, ')'.
  if (vk >= '0' && vk <= '9') return shift ? kShiftedDigits[vk - '0'] : static_cast<int>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<int>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case 0xBA: return shift ? ':' : ';';
    case 0xBB: return shift ? '+' : '=';
    case 0xBC: return shift ? '<' : ',';
    case 0xBD: return shift ? '_' : '-';
    case 0xBE: return shift ? '>' : '.';
    case 0xBF: return shift ? '?' : '/';
    default: return -1;
  }
}

}  // namespace

// Time and cursor position are stamped now, at posting, and not at retrieval. The window isn't
// checked here; PostMessageA does that for its callers.
void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  QueuedMessage q;
  q.msg = {window, message, wParam, lParam, GetTickCount(), sys().cursor};
  sys().posted.push_back(q);
}

// Unlike post, this keeps the time and point the caller put into the message. The hit test travels
// beside it for the mouse hook, WM_SETCURSOR and WM_MOUSEACTIVATE.
void postInput(const MSG& msg, UINT hitTest) {
  QueuedMessage q;
  q.msg = msg;
  q.input = true;
  q.hitTest = hitTest;
  sys().input.push_back(q);
}

bool peek(MSG* out, HWND filter, UINT first, UINT last, UINT remove, bool allowQuit) {
  bool removing = remove & PM_REMOVE;
  MSG m{};
  // The order matters, and a later source isn't touched once an earlier one has answered. A
  // character posted by TranslateMessage thus arrives before the next key in the input queue, and
  // a quit waits until matching posted and input messages are used up.
  bool found = takePosted(&m, filter, first, last, removing) || takeInput(&m, filter, first, last, removing) ||
               (allowQuit && takeQuit(&m, first, last, removing)) || takePaint(&m, filter, first, last) ||
               (inRange(WM_TIMER, first, last) && takeDueTimer(filter, removing, &m));
  if (!found) return false;
  if (removing) {
    sys().lastMessageTime = m.time;
    sys().lastMessagePos = m.pt;
  }
  // The hook gets the address of the local copy, so changes it makes reach the caller. The time
  // and position recorded above are from before the hook.
  if (hasHooks(WH_GETMESSAGE)) callHooks(WH_GETMESSAGE, HC_ACTION, removing ? PM_REMOVE : PM_NOREMOVE, reinterpret_cast<LPARAM>(&m));
  if (out) *out = m;
  return true;
}

}  // namespace rk::win

using namespace rk::win;

RK_PLAT_API LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The shared pointer keeps the Window object alive during the call, even if the procedure
  // destroys its own window.
  std::shared_ptr<Window> w = find(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  WNDPROC proc = w->proc;
  return proc ? proc(window, message, wParam, lParam) : 0;
}

RK_PLAT_API BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window is accepted and makes a message that belongs to the thread.
  if (window && !find(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  post(window, message, wParam, lParam);
  return TRUE;
}

RK_PLAT_API DWORD GetCurrentThreadId(void) { return static_cast<DWORD>(syscall(SYS_gettid)); }

RK_PLAT_API BOOL PostThreadMessageA(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam) {
  // There is one queue, that of the calling thread, so any other thread id is refused.
  if (thread != GetCurrentThreadId()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  post(nullptr, message, wParam, lParam);
  return TRUE;
}

// Quit is a flag and not a queued message: a second call before retrieval replaces the exit code
// and still yields one WM_QUIT.
RK_PLAT_API void PostQuitMessage(int exitCode) {
  sys().quitPending = true;
  sys().quitCode = exitCode;
}

RK_PLAT_API BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
  return peek(msg, window, first, last, remove) ? TRUE : FALSE;
}

namespace {

// Lets time run to the next due timer; false when there is no timer.
bool waitForNextTimer() {
  int64_t due = nextTimerDue();
  if (due == INT64_MAX) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  int64_t wait = due - rkClockNowMs();
  // A timer that is already due needs no wait; true sends the caller back to peek.
  if (wait <= 0) return true;
  // A virtual clock jumps instead of sleeping: with a timer due at 1500 and the clock at 1200, it
  // advances by 300 at once.
  if (rkClockIsVirtual()) {
    rkClockAdvance(wait);
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
  }
  return true;
}

}  // namespace

RK_PLAT_API BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last) {
  for (;;) {
    MSG m{};
    if (peek(&m, window, first, last, PM_REMOVE)) {
      if (msg) *msg = m;
      return m.message == WM_QUIT ? FALSE : TRUE;
    }
    // With nothing to retrieve and no timer set, nothing could end the wait, so -1 is returned. It
    // is nonzero, so a loop that tests just for zero doesn't stop on it.
    if (!waitForNextTimer()) return -1;
  }
}

RK_PLAT_API BOOL WaitMessage(void) {
  for (;;) {
    MSG m{};
    if (peek(&m, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
    if (!waitForNextTimer()) return FALSE;
  }
}

RK_PLAT_API BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  bool system = msg->message == WM_SYSKEYDOWN;
  if (msg->message != WM_KEYDOWN && !system) return FALSE;
  bool shift = GetKeyState(VK_SHIFT) & 0x8000;
  bool control = GetKeyState(VK_CONTROL) & 0x8000;
  int c = characterOf(static_cast<UINT>(msg->wParam), shift, control);
  // The character is posted, so peek finds it ahead of waiting input. A key without a character,
  // such as an arrow key, posts nothing, yet the function returns TRUE.
  if (c >= 0) post(msg->hwnd, system ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(c), msg->lParam);
  return TRUE;
}

RK_PLAT_API LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  // This comes before the window test so that a timer with a callback but no window still runs.
  // The callback replaces the window procedure for this message.
  if (msg->message == WM_TIMER && msg->lParam) {
    TIMERPROC proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Sending is a direct call on the same thread, so no message is being handled for another thread.
RK_PLAT_API BOOL InSendMessage(void) { return FALSE; }

RK_PLAT_API DWORD GetMessageTime(void) { return sys().lastMessageTime; }

RK_PLAT_API DWORD GetMessagePos(void) {
  POINT p = sys().lastMessagePos;
  // Each coordinate is cut to 16 bits: x = -5 becomes 0xFFFB, so callers must read the halves as
  // signed.
  return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

RK_PLAT_API DWORD GetQueueStatus(UINT flags) {
  System& s = sys();
  UINT kinds = 0;
  if (!s.posted.empty() || s.quitPending) kinds |= QS_POSTMESSAGE;
  for (const QueuedMessage& q : s.input) {
    if (isKeyMessage(q.msg.message)) kinds |= QS_KEY;
    else if (q.msg.message == WM_MOUSEMOVE || q.msg.message == WM_NCMOUSEMOVE) kinds |= QS_MOUSEMOVE;
    else kinds |= QS_MOUSEBUTTON;
  }
  if (findPaintWindow(nullptr)) kinds |= QS_PAINT;
  if (timerDue()) kinds |= QS_TIMER;
  kinds &= flags;
  // Both words carry the same bits, the kinds waiting now that the caller asked for.
  return static_cast<DWORD>(MAKELONG(kinds, kinds));
}

RK_PLAT_API BOOL GetInputState(void) { return sys().input.empty() ? FALSE : TRUE; }
