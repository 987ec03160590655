// The test driver of RkWinTest.h: pumping, the virtual clock walked through
// due timers, input injection, combo-box picks, readers of the window tree
// and pixels, the recorders and the reset that isolates tests.
#include "RkWinTestInput.h"
#include <algorithm>
#include <climits>
#include <cstdio>

#include "../gdi/gdi_internal.h"
#include "RkPlatform.h"
#include "window_internal.h"

using namespace rk::win;
namespace gdi = rk::gdi;

namespace {

// Lets a test play the user and the message loop, and then read back the result. Input helpers
// pass events to the injection functions, and pumpUntilIdle or advanceClock dispatches what is
// waiting, so a test injects, pumps, and then looks at windows, pixels or recorders. Most of the
// state is the shared sys() that the window code itself uses, which is why reset has to clear it
// piece by piece between tests.
void describe(HWND hwnd, int depth, std::string& out) {
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) return;
  RECT r = screenRect(*w);
  char line[512];
  std::snprintf(line, sizeof line, "%*s%s \"%s\" id=%lu (%ld,%ld %ldx%ld)%s%s%s%s%s%s\n", depth * 2, "",
                w->cls->name.c_str(), w->text.c_str(), static_cast<unsigned long>(w->id), static_cast<long>(r.left),
                static_cast<long>(r.top), static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top),
                (w->style & WS_VISIBLE) ? " visible" : " hidden", (w->style & WS_DISABLED) ? " disabled" : "",
                (w->style & WS_MINIMIZE) ? " minimised" : "", (w->style & WS_MAXIMIZE) ? " maximised" : "",
                sys().focus == hwnd ? " focus" : "", sys().active == hwnd ? " active" : "");
  out += line;
  std::vector<HWND> kids = w->children;
  for (HWND child : kids) describe(child, depth + 1, out);
}

HWND search(HWND hwnd, std::string_view className, std::string_view text) {
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) return nullptr;
  // An empty class or text matches anything. The class is compared through equalFold, the text
  // exactly.
  bool classOk = className.empty() || equalFold(w->cls->name, className);
  bool textOk = text.empty() || w->text == text;
  // A window is tested before its children, so the outermost match on a branch wins.
  if (classOk && textOk) return hwnd;
  for (HWND child : w->children) {
    if (HWND found = search(child, className, text)) return found;
  }
  return nullptr;
}

// Dispatches one message as a message loop would; false when none is left.
bool dispatchOne() {
  MSG m;
  // Quit messages are not taken, so pumping doesn't use up a quit and quitPending can still report
  // it.
  if (!peek(&m, nullptr, 0, 0, PM_REMOVE, false)) return false;
  TranslateMessage(&m);
  DispatchMessageA(&m);
  return true;
}

}  // namespace

namespace rk::wintest {

int pumpUntilIdle(int limit) {
  int count = 0;
  while (dispatchOne()) {
    // The limit stops handlers that keep posting to themselves. Reaching it gives -1 even if that
    // message was the last one: with a limit of 10, the tenth dispatch already returns -1.
    if (++count >= limit) return -1;
  }
  return count;
}

bool quitPending(int* code) {
  if (code) *code = sys().quitCode;
  return sys().quitPending;
}

int advanceClock(int64_t ms) {
  // The virtual clock starts at the present time, so switching over makes no jump.
  if (!rkClockIsVirtual()) rkClockSetVirtual(rkClockNowMs());
  int64_t target = rkClockNowMs() + std::max<int64_t>(ms, 0);
  // Waiting messages are handled before time moves, since they may set or stop timers.
  int count = std::max(pumpUntilIdle(), 0);
  for (;;) {
    int64_t due = nextTimerDue();
    // With no timer left the due time is INT64_MAX, which also ends the loop.
    if (due > target) break;
    int64_t now = rkClockNowMs();
    // The clock stops at each due time so that handlers see the time they were meant for. From
    // 1000 with ms = 250 and timers due at 1100 and 1200, it stops at both and ends at 1250.
    if (due > now) rkClockAdvance(due - now);
    int n = pumpUntilIdle();
    if (n < 0) return -1;
    count += n;
  }
  // The time is read again because a handler with its own message loop may have moved the clock,
  // perhaps past the target.
  int64_t now = rkClockNowMs();
  if (target > now) rkClockAdvance(target - now);
  int n = pumpUntilIdle();
  return n < 0 ? -1 : count + n;
}

// Lists posted messages before input, the order in which peek looks at them. Quit, paint and timer
// messages are in neither queue and don't appear.
std::vector<MSG> pendingMessages() {
  std::vector<MSG> out;
  for (const QueuedMessage& q : sys().posted) out.push_back(q.msg);
  for (const QueuedMessage& q : sys().input) out.push_back(q.msg);
  return out;
}

void mouseMove(int x, int y) { injectMouse(-1, false, {x, y}); }

void mouseButton(int button, bool down, int x, int y) {
  if (button < 0 || button > 2) return;
  injectMouse(button, down, {x, y});
}

void click(HWND window, int clientX, int clientY) {
  POINT p{clientX, clientY};
  if (!ClientToScreen(window, &p)) return;
  // The pointer is moved first, as with a real mouse, so the window gets a move before the press.
  mouseMove(p.x, p.y);
  mouseButton(0, true, p.x, p.y);
  mouseButton(0, false, p.x, p.y);
}

void clickCentre(HWND window) {
  RECT r;
  if (!GetClientRect(window, &r)) return;
  // A client rectangle starts at 0,0, so half of right and bottom is the centre.
  click(window, r.right / 2, r.bottom / 2);
}

void keyDown(int virtualKey) { injectKey(virtualKey, true); }
void keyDown(int virtualKey, int repeat) { injectKey(virtualKey, true, repeat); }
void keyUp(int virtualKey) { injectKey(virtualKey, false); }

void keyPress(int virtualKey) {
  keyDown(virtualKey);
  keyUp(virtualKey);
}

// The key is cut to a byte to stay inside the table, and a count of zero or less cancels an
// earlier request.
void pressAtAsyncRead(int virtualKey, int reads) { sys().asyncPressAt[virtualKey & 0xFF] = reads > 0 ? reads : 0; }

void typeText(std::string_view text) {
  // The cast keeps characters above 0x7F from turning into negative numbers.
  for (char c : text) injectChar(static_cast<BYTE>(c));
}

bool dropFiles(int x, int y, const std::vector<std::string>& paths) { return injectDrop({x, y}, paths); }

void setAppActive(bool active, HWND window) {
  System& s = sys();
  if (active) {
    // Without a given window, the last active one is used if it still exists, or else the next
    // that can be activated.
    HWND target = window ? topLevelOf(window) : (IsWindow(s.lastActive) ? s.lastActive : nextActivatable(nullptr));
    if (target) activate(target, WA_ACTIVE);
    return;
  }
  if (!s.appActive) return;
  // The active window is deactivated first, while the application still counts as active; after
  // that the flag is cleared and the top-level windows are told.
  activate(nullptr, WA_INACTIVE);
  s.appActive = false;
  // A copy is walked, and each window looked up again, because a handler may create or destroy
  // windows.
  std::vector<HWND> tops = s.topLevel;
  for (HWND top : tops) {
    if (find(top)) send(top, WM_ACTIVATEAPP, FALSE, 0);
  }
}

bool comboPick(HWND combo, int index) { return comboPickItem(combo, index); }

int comboDrawDroppedList(HWND combo, HDC dc) { return comboDrawDroppedItems(combo, dc); }

std::string windowTree(HWND root) {
  std::string out;
  if (root) {
    describe(root, 0, out);
  } else {
    std::vector<HWND> tops = sys().topLevel;
    for (HWND top : tops) describe(top, 0, out);
  }
  return out;
}

std::string windowText(HWND window) {
  std::shared_ptr<Window> w = find(window);
  if (!w) return {};
  int length = GetWindowTextLengthA(window);
  // One more place is reserved for the closing zero; the resize below cuts the text to what was
  // really copied.
  std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  int copied = GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(std::max(copied, 0)));
  return text;
}

HWND findWindow(HWND parent, std::string_view className, std::string_view text) {
  if (parent) {
    std::shared_ptr<Window> p = find(parent);
    if (!p) return nullptr;
    // The search starts at the children, so the parent itself is not returned even if it matches.
    for (HWND child : p->children) {
      if (HWND found = search(child, className, text)) return found;
    }
    return nullptr;
  }
  for (HWND top : sys().topLevel) {
    if (HWND found = search(top, className, text)) return found;
  }
  return nullptr;
}

COLORREF clientPixel(HWND window, int x, int y) {
  std::shared_ptr<Window> w = find(window);
  if (!w || !w->surface) return CLR_INVALID;
  return w->surface->get(x, y);
}

COLORREF bitmapPixel(HBITMAP bitmap, int x, int y) {
  std::shared_ptr<rk::gdi::Raster> r = rk::gdi::bitmapRaster(bitmap);
  return r ? r->get(x, y) : CLR_INVALID;
}

COLORREF screenPixel(int x, int y) { return rk::gdi::screenRaster()->get(x, y); }

void setSystemMetric(int index, int value) { setMetric(index, value); }

// This is a reference to the live list, so later calls add to it and clearRecorders empties it; a
// test that needs the old state must copy it.
const std::vector<HelpCall>& helpCalls() { return recorders().help; }
const std::vector<ImeCall>& imeCalls() { return recorders().ime; }

int cursorShape() {
  HCURSOR cursor = sys().currentCursor;
  if (!cursor) return 0;
  auto it = sys().icons.find(reinterpret_cast<uintptr_t>(cursor));
  if (it == sys().icons.end()) return 0;
  // A known cursor without a system id gives -1, to tell it from 0, which stands for no cursor or
  // an unknown one.
  return it->second.systemId ? it->second.systemId : -1;
}

void clearRecorders() { resetRecorders(); }

size_t liveWindows() { return sys().windows.size(); }
size_t liveTimers() { return sys().timers.size(); }
size_t liveHooks() { return sys().hooks.size(); }
size_t liveMenus() { return sys().menus.size(); }
size_t liveGdiObjects() { return rk::gdi::liveObjects(); }

void reset() {
  clearTrackedPopups();
  System& s = sys();
  std::vector<HWND> tops = s.topLevel;
  // Windows are destroyed first, while their classes, hooks and queues still exist, so their
  // handlers run as usual and whatever they post or set is cleared below. The test is needed
  // because destroying one window may take others in the copied list with it.
  for (HWND top : tops) {
    if (IsWindow(top)) DestroyWindow(top);
  }
  s.windows.clear();
  s.topLevel.clear();
  for (auto it = s.classes.begin(); it != s.classes.end();) {
    // System classes are kept for the next test; the others must be registered again.
    it = it->second->system ? std::next(it) : s.classes.erase(it);
  }
  // The window table was emptied directly above, so the counts of the classes that remain are set
  // to match.
  for (auto& [name, cls] : s.classes) cls->liveWindows = 0;
  s.posted.clear();
  s.input.clear();
  s.quitPending = false;
  s.quitCode = 0;
  s.timers.clear();
  s.hooks.clear();
  s.focus = s.active = s.lastActive = s.capture = nullptr;
  s.appActive = false;
  std::fill(std::begin(s.keys), std::end(s.keys), 0);
  std::fill(std::begin(s.asyncKeys), std::end(s.asyncKeys), 0);
  std::fill(std::begin(s.asyncPressed), std::end(s.asyncPressed), 0);
  std::fill(std::begin(s.asyncPressAt), std::end(s.asyncPressAt), 0);
  s.cursor = {0, 0};
  s.lastPress = {};
  s.menus.clear();
  s.accelerators.clear();
  s.drops.clear();
  resetMetrics();
  resetClipboard();
  resetRecorders();
  resetModal();
  removeTestPrinters();
  rk::gdi::resetObjects();
}

}  // namespace rk::wintest
