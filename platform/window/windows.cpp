// Windows: the handle table and the window tree (Z order per parent),
// creation with its message sequence (WM_GETMINMAXINFO, WM_NCCREATE,
// WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, show), destruction (owned
// windows, WM_DESTROY top-down, WM_NCDESTROY bottom-up), the window words,
// texts, properties and enumeration.
#include <algorithm>
#include <cstring>

#include "RkPlatform.h"
#include "window_internal.h"

namespace rk::win {

namespace {

// Handles run 0x00010000, 0x00010004 and so on; makeWindow does not go back to those of destroyed
// windows, so a stale handle does not come to mean a newer window.
constexpr uintptr_t kWindowStep = 4;
constexpr int kDefaultX = 0;
constexpr int kDefaultY = 0;
constexpr int kDefaultWidth = 768;
constexpr int kDefaultHeight = 576;

}  // namespace

// Bytes are compared unsigned, so those above 0x7F sort after ASCII. When one name is the start of
// the other, the shorter comes first.
bool FoldLess::operator()(const std::string& a, const std::string& b) const {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

// Two names are equal when neither sorts before the other, the same test the maps keyed with
// FoldLess use.
bool equalFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  FoldLess less;
  std::string x(a), y(b);
  return !less(x, y) && !less(y, x);
}

System& sys() {
  static System* s = new System;  // lives as long as the process
  return *s;
}

// All kinds of user object that draw from this one counter get distinct values: 0x30000000 is
// followed by 0x30000004.
uintptr_t newUserHandle() {
  uintptr_t value = sys().nextUserObject;
  sys().nextUserObject += 4;
  return value;
}

// The returned pointer keeps the Window object alive even after its table entry is erased. Holding
// one therefore does not prove that the window still exists: after any message or callback, which
// may destroy it, callers look the handle up again.
std::shared_ptr<Window> find(HWND window) {
  auto it = sys().windows.find(reinterpret_cast<uintptr_t>(window));
  return it == sys().windows.end() ? nullptr : it->second;
}

// Both conditions count, because SetParent changes the parent but leaves WS_CHILD as it was. A
// window can thus sit in a parent's list and still not be a child window here.
bool isChildWindow(const Window& w) { return (w.style & WS_CHILD) && w.parent; }

// The list is chosen by the parent link alone, not by WS_CHILD. The result is null when the parent
// is no longer in the table, and the pointer is good only while the parent lives.
std::vector<HWND>* siblingsOf(const Window& w) {
  if (!w.parent) return &sys().topLevel;
  std::shared_ptr<Window> parent = find(w.parent);
  return parent ? &parent->children : nullptr;
}

bool ownedBy(HWND window, HWND owner) {
  // SetWindowLongPtrA stores an owner without checking it, so owners could form a ring; the depth
  // limit ends the walk in that case.
  for (int depth = 0; window && depth < 64; ++depth) {
    std::shared_ptr<Window> w = find(window);
    if (!w) return false;
    if (w->owner == owner) return true;
    window = w->owner;
  }
  return false;
}

// Owned windows stay in front of their owners: a top-level window put
// behind its owner goes just in front of it, and the windows it owns that
// now lie behind it come just in front of it, keeping their order.
void keepOwnedInFront(Window& w) {
  std::vector<HWND>& list = sys().topLevel;
  // Positions are searched anew for each use, since every erase or insert on the vector
  // invalidates earlier iterators.
  auto at = [&list](HWND h) { return std::find(list.begin(), list.end(), h); };
  // With W owned by A, the order A, X, W becomes W, A, X.
  if (w.owner && at(w.owner) != list.end() && at(w.owner) < at(w.handle)) {
    list.erase(at(w.handle));
    list.insert(at(w.owner), w.handle);
  }
  std::vector<HWND> lifted;
  // The window must be in the top-level list, or the step past its position would run beyond the
  // end. With D1 and D2 owned by W, the order W, D1, X, D2 becomes D1, D2, W, X.
  for (auto it = at(w.handle) + 1; it != list.end(); ++it) {
    if (ownedBy(*it, w.handle)) lifted.push_back(*it);
  }
  if (lifted.empty()) return;
  std::erase_if(list, [&lifted](HWND h) { return std::find(lifted.begin(), lifted.end(), h) != lifted.end(); });
  list.insert(at(w.handle), lifted.begin(), lifted.end());
}

// Climbs the parent links and stops at the last window still in the table, so a missing parent
// makes its child the result. An unknown window gives null.
HWND topLevelOf(HWND window) {
  std::shared_ptr<Window> w = find(window);
  while (w && w->parent) {
    std::shared_ptr<Window> up = find(w->parent);
    if (!up) break;
    w = up;
  }
  return w ? w->handle : nullptr;
}

LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessageA(window, message, wParam, lParam);
}

// The control's id goes into the low word and the code into the high word: id 5 with code 1 gives
// 0x00010005. Ids are thereby cut to 16 bits.
void notifyParent(HWND control, UINT code) {
  std::shared_ptr<Window> w = find(control);
  if (!w || !w->parent) return;
  send(w->parent, WM_COMMAND, MAKEWPARAM(w->id, code), reinterpret_cast<LPARAM>(control));
}

// Gives integer and string names one key space: the integer 32770 and the string "#32770" both
// become "#32770". Null gives an empty key.
std::string nameKey(const char* nameOrAtom) {
  if (!nameOrAtom) return {};
  if (!IS_INTRESOURCE(nameOrAtom)) return nameOrAtom;
  std::string key = "#";
  key += std::to_string(reinterpret_cast<uintptr_t>(nameOrAtom));
  return key;
}

int copyText(const std::string& text, char* buffer, int size) {
  // The size must be checked before the cast, which would turn a negative value into a huge
  // size_t.
  if (!buffer || size < 1) return 0;
  return static_cast<int>(rkSjisCopy(buffer, static_cast<size_t>(size), text.c_str()));
}

}  // namespace rk::win

using namespace rk::win;

namespace {

// The starting rectangle, with CW_USEDEFAULT resolved.
RECT initialRect(DWORD style, int x, int y, int width, int height) {
  bool overlapped = !(style & (WS_CHILD | WS_POPUP));
  // Only x is tested: CW_USEDEFAULT there replaces y too, whatever y holds. Width governs height
  // the same way, so an overlapped window asked for with a default width and a height of 200
  // becomes 768 by 576.
  if (x == CW_USEDEFAULT) {
    x = overlapped ? kDefaultX : 0;
    y = overlapped ? kDefaultY : 0;
  }
  if (width == CW_USEDEFAULT) {
    width = overlapped ? kDefaultWidth : 0;
    height = overlapped ? kDefaultHeight : 0;
  }
  return {x, y, x + std::max(width, 0), y + std::max(height, 0)};
}

void clampToTracking(HWND window, DWORD style, RECT& r) {
  // Popup and child windows without a sizing border keep the size they asked for; overlapped
  // windows and those with WS_THICKFRAME are limited.
  if (!(style & WS_THICKFRAME) && (style & (WS_POPUP | WS_CHILD))) return;
  // The window gets its provisional rectangle before minMaxInfo is asked, as that sends
  // WM_GETMINMAXINFO and the handler may look at the window. runCreation stores the final one.
  find(window)->rect = r;
  MINMAXINFO info = minMaxInfo(window);
  // std::clamp needs a lower bound no greater than the upper, so the minimum wins over a smaller
  // maximum: minimum 120 and maximum 100 give a width of 120.
  LONG maxX = std::max(info.ptMinTrackSize.x, info.ptMaxTrackSize.x);
  LONG maxY = std::max(info.ptMinTrackSize.y, info.ptMaxTrackSize.y);
  r.right = r.left + std::clamp<LONG>(r.right - r.left, info.ptMinTrackSize.x, maxX);
  r.bottom = r.top + std::clamp<LONG>(r.bottom - r.top, info.ptMinTrackSize.y, maxY);
}

// A new child goes to the bottom of its parent's Z order, a new top-level window to the top. The
// parent must exist; CreateWindowExA has checked it by then.
void linkWindow(Window& w) {
  if (w.parent) {
    find(w.parent)->children.push_back(w.handle);  // below its siblings
  } else {
    sys().topLevel.insert(sys().topLevel.begin(), w.handle);
  }
}

// Must run while `parent` still names the old parent, because siblingsOf picks the list from it.
void unlinkWindow(const Window& w) {
  std::vector<HWND>* list = siblingsOf(w);
  if (!list) return;
  list->erase(std::remove(list->begin(), list->end(), w.handle), list->end());
}

// Tells the direct parent of a child's creation or destruction, with the event in the low word and
// the child's id in the high word. Windows with WS_EX_NOPARENTNOTIFY stay silent.
void parentNotify(const Window& w, UINT event) {
  if (!isChildWindow(w) || (w.exStyle & WS_EX_NOPARENTNOTIFY)) return;
  send(w.parent, WM_PARENTNOTIFY, MAKEWPARAM(event, w.id), reinterpret_cast<LPARAM>(w.handle));
}

// Builds the window and enters it in the table and the tree before any message is sent, so that
// handlers of the creation messages can already use its handle. finalDestroy undoes each of these
// steps.
std::shared_ptr<Window> makeWindow(std::shared_ptr<WindowClass> cls, DWORD exStyle, const char* text, DWORD style,
                                   HWND parent, HMENU menu, HINSTANCE instance) {
  auto w = std::make_shared<Window>();
  System& s = sys();
  w->handle = reinterpret_cast<HWND>(s.nextWindow);
  s.nextWindow += kWindowStep;
  w->cls = cls;
  w->instance = instance;
  w->proc = cls->proc;
  bool child = style & WS_CHILD;
  if (!child && !(style & WS_POPUP)) style |= WS_CAPTION | WS_CLIPSIBLINGS;  // overlapped windows
  // WS_VISIBLE is held back; CreateWindowExA shows the window at the end, when its creation
  // messages have been handled.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  if (text && !IS_INTRESOURCE(text)) w->text = text;
  // The `menu` argument has two meanings: the control id for a child, a menu bar for other
  // windows.
  if (child) {
    w->parent = parent;
    w->id = reinterpret_cast<UINT_PTR>(menu);
  } else {
    // An owner is a top-level window, so a child given as parent is replaced by the root of its
    // tree.
    w->owner = parent ? topLevelOf(parent) : nullptr;
    w->menu = menu;
  }
  // The extra bytes are rounded up to words of 4: 10 bytes give 3 slots, reached by the indexes 0,
  // 4 and 8.
  w->slots.assign(static_cast<size_t>((cls->windowExtra + 3) / 4), 0);
  s.windows[reinterpret_cast<uintptr_t>(w->handle)] = w;
  ++cls->liveWindows;
  linkWindow(*w);
  return w;
}

// WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE; false when the window refused.
bool runCreation(HWND hwnd, CREATESTRUCTA& cs, RECT rect) {
  // A zero result refuses the window. The handler may also have destroyed it, hence the fresh
  // lookup, which is repeated after each message below.
  if (!send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) return false;
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) return false;
  w->rect = rect;
  // The handler shrinks this copy in place, in the same coordinates as the window rectangle.
  RECT client = rect;
  send(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
  if (!(w = find(hwnd))) return false;
  // The client rectangle is kept relative to the window's corner: window {100, 50, 500, 350} and
  // client {104, 80, 496, 346} store {4, 30, 396, 296}.
  w->client = {client.left - rect.left, client.top - rect.top, client.right - rect.left, client.bottom - rect.top};
  w->normal = rect;
  // A window destroyed inside its own WM_CREATE counts as refused, whatever the handler returned.
  return send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) != -1 && find(hwnd);
}

void sendInitialSize(HWND hwnd) {
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) return;
  send(hwnd, WM_SIZE, SIZE_RESTORED, pointParam(clientWidth(*w), clientHeight(*w)));
  if (!(w = find(hwnd))) return;
  // WM_MOVE reports the client origin and not the window's corner: a window at 100, 50 whose
  // client area starts at 4, 30 sends 104, 80.
  POINT origin{w->rect.left + w->client.left, w->rect.top + w->client.top};
  send(hwnd, WM_MOVE, 0, pointParam(origin.x, origin.y));
}

// First pass of destruction: it only sends messages, so every handler still finds the rest of the
// tree in place unless another handler removed something.
void sendDestroy(HWND hwnd) {
  if (!find(hwnd)) return;
  send(hwnd, WM_DESTROY, 0, 0);
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) return;
  // The list is read after the parent's WM_DESTROY, which may have destroyed children, and copied
  // because the children's handlers can change it too.
  std::vector<HWND> children = w->children;
  for (HWND child : children) sendDestroy(child);
}

// Second pass, which takes the tree apart. Children go first, so a parent gets WM_NCDESTROY when
// those in its list have been removed.
void finalDestroy(HWND hwnd) {
  std::shared_ptr<Window> w = find(hwnd);
  if (!w) return;
  std::vector<HWND> children = w->children;
  for (HWND child : children) finalDestroy(child);
  send(hwnd, WM_NCDESTROY, 0, 0);
  if (!(w = find(hwnd))) return;
  // The window must still be in the table for this clean-up and leaves it last. The local pointer
  // keeps the object valid until the function returns.
  windowDestroyed(hwnd);
  unlinkWindow(*w);
  // The test keeps a child's menu out of this, since for a child makeWindow stores the argument as
  // an id instead.
  if (!isChildWindow(*w) && w->menu) DestroyMenu(w->menu);
  if (w->systemMenu) DestroyMenu(w->systemMenu);
  --w->cls->liveWindows;
  sys().windows.erase(reinterpret_cast<uintptr_t>(hwnd));
}

// Works on a copy, because each DestroyWindow changes the top-level list and also takes the
// windows owned by that one; entries already gone fail the lookup.
void destroyOwned(HWND owner) {
  std::vector<HWND> tops = sys().topLevel;
  for (HWND top : tops) {
    std::shared_ptr<Window> w = find(top);
    if (w && w->owner == owner) DestroyWindow(top);
  }
}

// A null class name or text matches anything. Classes are compared as objects, so the name's case
// does not matter, while the text must match exactly and is read from the window without sending
// WM_GETTEXT.
bool matches(const Window& w, const char* className, const char* text) {
  if (className) {
    std::shared_ptr<WindowClass> cls = findClass(className);
    if (cls != w.cls) return false;
  }
  return !text || w.text == text;
}

// Visits each child before its own descendants. False means that the callback asked to stop and is
// passed up through every level; an unknown parent returns true, so the enumeration goes on.
bool enumTree(HWND parent, WNDENUMPROC proc, LPARAM data) {
  std::shared_ptr<Window> w = find(parent);
  if (!w) return true;
  std::vector<HWND> children = w->children;
  // The callback may destroy windows, so the loop runs over a copy and skips handles that no
  // longer exist.
  for (HWND child : children) {
    if (!find(child)) continue;
    if (!proc(child, data)) return false;
    if (!enumTree(child, proc, data)) return false;
  }
  return true;
}

}  // namespace

// Checks its arguments before anything is made, then builds the window, runs the creation messages
// and shows it last. Any handler on the way may destroy the window, so the handle is looked up
// again after each stage and null is returned once it is gone.
RK_PLAT_API HWND CreateWindowExA(DWORD exStyle, const char* className, const char* text, DWORD style, int x, int y,
                                 int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  std::shared_ptr<WindowClass> cls = findClass(className);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  if (parent && !find(parent)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  if ((style & WS_CHILD) && !parent) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::shared_ptr<Window> w = makeWindow(cls, exStyle, text, style, parent, menu, instance);
  HWND hwnd = w->handle;
  RECT rect = initialRect(style, x, y, width, height);
  clampToTracking(hwnd, style, rect);
  // Handlers see the style as the caller gave it, WS_VISIBLE included, although the window does
  // not have that bit yet. The size is the one already limited by clampToTracking.
  CREATESTRUCTA cs{param, instance, menu, parent, rect.bottom - rect.top, rect.right - rect.left,
                   rect.top, rect.left, static_cast<LONG>(style), text, className, exStyle};
  if (!runCreation(hwnd, cs, rect)) {
    // A refused window that still exists is taken down by the two passes directly. DestroyWindow
    // would also send the parent a WM_PARENTNOTIFY for a child whose creation was not announced.
    if (find(hwnd)) {
      sendDestroy(hwnd);
      finalDestroy(hwnd);
    }
    return nullptr;
  }
  sendInitialSize(hwnd);
  if (!(w = find(hwnd))) return nullptr;
  // A window made minimised or maximised takes that state before it is shown.
  if (style & (WS_MAXIMIZE | WS_MINIMIZE)) {
    // The bits are cleared first so that changeShowState starts from a window in the normal state.
    // When both are given, maximised wins.
    w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
    changeShowState(hwnd, (style & WS_MAXIMIZE) ? ShowState::kMaximized : ShowState::kMinimized, SWP_NOACTIVATE);
  }
  if (!(w = find(hwnd))) return nullptr;
  parentNotify(*w, WM_CREATE);
  // A handler may have shown the window already, in which case ShowWindow is not called again. A
  // child is shown without activation.
  if ((style & WS_VISIBLE) && find(hwnd) && !(find(hwnd)->style & WS_VISIBLE)) {
    ShowWindow(hwnd, (style & WS_CHILD) ? SW_SHOWNOACTIVATE : SW_SHOW);
  }
  return find(hwnd) ? hwnd : nullptr;
}

RK_PLAT_API BOOL DestroyWindow(HWND hwnd) {
  std::shared_ptr<Window> w = find(hwnd);
  // The flag stops a second destruction started from one of the handlers below; that inner call
  // fails while the outer one finishes the work.
  if (!w || w->destroying) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  w->destroying = true;
  parentNotify(*w, WM_DESTROY);
  // The window is hidden while it is still complete, before its owned windows and its own tree are
  // destroyed. The earlier notification may have removed it, hence the lookup.
  if (find(hwnd) && (w->style & WS_VISIBLE)) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  }
  destroyOwned(hwnd);
  sendDestroy(hwnd);
  finalDestroy(hwnd);
  return TRUE;
}

RK_PLAT_API BOOL IsWindow(HWND window) { return find(window) ? TRUE : FALSE; }

RK_PLAT_API BOOL IsWindowVisible(HWND window) {
  std::shared_ptr<Window> w = find(window);
  return w && visibleChain(*w) ? TRUE : FALSE;
}

RK_PLAT_API BOOL IsWindowEnabled(HWND window) {
  std::shared_ptr<Window> w = find(window);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call, not whether the call succeeded; an
// unknown window also gives FALSE.
RK_PLAT_API BOOL EnableWindow(HWND window, BOOL enable) {
  std::shared_ptr<Window> w = find(window);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  // Nothing is sent when the state is already the wanted one: enabling an enabled window compares
  // 0 with 0 and returns.
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    // WM_CANCELMODE goes out while the window is still enabled, so it can end what it is doing;
    // the handler may destroy it.
    send(window, WM_CANCELMODE, 0, 0);
    if (!(w = find(window))) return wasDisabled;
    w->style |= WS_DISABLED;
    HWND focus = sys().focus;
    // A disabled window must not keep the keyboard, nor may its descendants, as they would still
    // get keys through it. Capture is released only when this very window holds it.
    if (focus && (focus == window || IsChild(window, focus))) SetFocus(nullptr);
    if (sys().capture == window) ReleaseCapture();
  }
  send(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

// A window is not its own child. The climb ends at the first window without WS_CHILD, even if that
// one has a parent.
RK_PLAT_API BOOL IsChild(HWND parent, HWND window) {
  std::shared_ptr<Window> w = find(window);
  while (w && isChildWindow(*w)) {
    if (w->parent == parent) return TRUE;
    w = find(w->parent);
  }
  return FALSE;
}

RK_PLAT_API BOOL IsIconic(HWND window) {
  std::shared_ptr<Window> w = find(window);
  return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

RK_PLAT_API BOOL IsZoomed(HWND window) {
  std::shared_ptr<Window> w = find(window);
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

// The owner is reported only for WS_POPUP windows; an owned overlapped window gives null here,
// though GetWindow with GW_OWNER names its owner.
RK_PLAT_API HWND GetParent(HWND window) {
  std::shared_ptr<Window> w = find(window);
  if (!w) return nullptr;
  if (isChildWindow(*w)) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

RK_PLAT_API HWND GetAncestor(HWND window, UINT flags) {
  std::shared_ptr<Window> w = find(window);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent : GetDesktopWindow();
    case GA_ROOT: return topLevelOf(window);
    case GA_ROOTOWNER: {
      HWND root = topLevelOf(window);
      // Goes from owner to owner, beginning at the root of the window's tree, until a window has
      // no owner or is not in the table.
      for (std::shared_ptr<Window> r = find(root); r && r->owner; r = find(r->owner)) root = r->owner;
      return root;
    }
    default: return nullptr;
  }
}

RK_PLAT_API HWND SetParent(HWND window, HWND parent) {
  std::shared_ptr<Window> w = find(window);
  // Putting a window under itself or one of its descendants would close a ring in the tree, and
  // the walks up the parent links would not end.
  if (!w || (parent && !find(parent)) || parent == window || (parent && IsChild(window, parent))) return nullptr;
  HWND previous = w->parent ? w->parent : GetDesktopWindow();
  // Unlinking comes before the parent changes, since the old parent decides which list is edited.
  // The style and the rectangle stay as they are.
  unlinkWindow(*w);
  w->parent = parent;
  if (parent) {
    w->owner = nullptr;
    // The window goes on top of its new siblings, unlike a newly created child, which goes to the
    // bottom.
    find(parent)->children.insert(find(parent)->children.begin(), window);
  } else {
    sys().topLevel.insert(sys().topLevel.begin(), window);
  }
  return previous;
}

// find returns null for this value, so functions that accept the desktop compare against it before
// they look a window up.
RK_PLAT_API HWND GetDesktopWindow(void) {
  // The desktop is not a window of the table: a fixed value no window has.
  return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x00010000 - 4));
}

RK_PLAT_API HWND GetWindow(HWND window, UINT relation) {
  std::shared_ptr<Window> w = find(window);
  if (!w) return nullptr;
  // A window with a parent reports no owner, even if one is stored.
  if (relation == GW_OWNER) return w->parent ? nullptr : w->owner;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  std::vector<HWND>* list = siblingsOf(*w);
  if (!list || list->empty()) return nullptr;
  auto it = std::find(list->begin(), list->end(), window);
  switch (relation) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    // Next means further down in the Z order, previous further up; both give null at the end of
    // the list.
    case GW_HWNDNEXT: return (it == list->end() || it + 1 == list->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == list->end() || it == list->begin()) ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

RK_PLAT_API HWND GetTopWindow(HWND parent) {
  if (!parent || parent == GetDesktopWindow()) return sys().topLevel.empty() ? nullptr : sys().topLevel.front();
  return GetWindow(parent, GW_CHILD);
}

RK_PLAT_API BOOL EnumWindows(WNDENUMPROC proc, LPARAM data) {
  if (!proc) return FALSE;
  // The callback may create or destroy windows, so the loop uses a copy: new windows are not
  // visited and destroyed ones are skipped.
  std::vector<HWND> tops = sys().topLevel;
  for (HWND top : tops) {
    if (find(top) && !proc(top, data)) return FALSE;
  }
  return TRUE;
}

RK_PLAT_API BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data) {
  if (!proc) return FALSE;
  // Without a parent, the descendants of every top-level window are visited, but not the top-level
  // windows themselves.
  if (!parent) {
    std::vector<HWND> tops = sys().topLevel;
    for (HWND top : tops) {
      if (!enumTree(top, proc, data)) return FALSE;
    }
    return TRUE;
  }
  if (!find(parent)) return FALSE;
  return enumTree(parent, proc, data) ? TRUE : FALSE;
}

RK_PLAT_API HWND FindWindowExA(HWND parent, HWND after, const char* className, const char* text) {
  std::vector<HWND> list;
  if (!parent || parent == GetDesktopWindow()) {
    list = sys().topLevel;
  } else if (std::shared_ptr<Window> p = find(parent)) {
    list = p->children;
  } else {
    return nullptr;
  }
  auto it = list.begin();
  // The search starts just behind `after`, which must be in the searched list itself and not
  // deeper in the tree. Passing each result back as `after` steps through all matches.
  if (after) {
    it = std::find(list.begin(), list.end(), after);
    if (it == list.end()) return nullptr;
    ++it;
  }
  for (; it != list.end(); ++it) {
    std::shared_ptr<Window> w = find(*it);
    if (w && matches(*w, className, text)) return *it;
  }
  return nullptr;
}

RK_PLAT_API HWND FindWindowA(const char* className, const char* text) {
  return FindWindowExA(nullptr, nullptr, className, text);
}

RK_PLAT_API LONG_PTR GetWindowLongPtrA(HWND window, int index) {
  std::shared_ptr<Window> w = find(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (index >= 0) {
    // The index is a byte offset in steps of 4: 8 reads slot 2, while 6 is refused. Each slot
    // holds a whole LONG_PTR, so a stored pointer keeps all its bits.
    size_t slot = static_cast<size_t>(index) / 4;
    if (index % 4 != 0 || slot >= w->slots.size()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    return w->slots[slot];
  }
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w->parent ? w->parent : w->owner);
    case GWLP_ID: return static_cast<LONG_PTR>(w->id);
    // The cast through LONG carries the sign along, so a style with WS_POPUP, the top bit, comes
    // back negative.
    case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_USERDATA: return w->userData;
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
  }
}

namespace {

// Needs an existing window, which SetWindowLongPtrA has checked.
LONG_PTR setStyle(HWND window, int index, DWORD value) {
  std::shared_ptr<Window> w = find(window);
  DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
  STYLESTRUCT change{field, value};
  // The handler gets the address of `change` and may alter styleNew; the altered value is the one
  // stored below.
  send(window, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  // The field is looked up again because the handler may have destroyed the window or set its
  // style. The result is the value just before the store, which can then differ from styleOld.
  if (!(w = find(window))) return 0;
  DWORD& target = index == GWL_STYLE ? w->style : w->exStyle;
  DWORD previous = target;
  target = change.styleNew;
  send(window, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
  return static_cast<LONG_PTR>(static_cast<LONG>(previous));
}

}  // namespace

RK_PLAT_API LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  std::shared_ptr<Window> w = find(window);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  // For a bad index this call has already set the last error, so the failing paths below just
  // return 0.
  LONG_PTR previous = GetWindowLongPtrA(window, index);
  if (index >= 0) {
    size_t slot = static_cast<size_t>(index) / 4;
    if (index % 4 != 0 || slot >= w->slots.size()) return 0;
    w->slots[slot] = value;
    return previous;
  }
  switch (index) {
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWLP_HINSTANCE: w->instance = reinterpret_cast<HINSTANCE>(value); break;
    case GWLP_HWNDPARENT:
      // This sets the owner only and does not move the window in the tree; for a window with a
      // parent the value is ignored.
      if (!w->parent) w->owner = reinterpret_cast<HWND>(value);
      break;
    case GWLP_ID: w->id = static_cast<UINT_PTR>(value); break;
    case GWL_STYLE:
    case GWL_EXSTYLE: return setStyle(window, index, static_cast<DWORD>(value));
    case GWLP_USERDATA: w->userData = value; break;
    default: return 0;
  }
  return previous;
}

// LONG has 32 bits, so pointer values lose their upper half; those need GetWindowLongPtrA.
RK_PLAT_API LONG GetWindowLongA(HWND window, int index) {
  return static_cast<LONG>(GetWindowLongPtrA(window, index));
}

RK_PLAT_API LONG SetWindowLongA(HWND window, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrA(window, index, value));
}

// The `id` field also exists for other windows, so it is reported only for child windows.
RK_PLAT_API int GetDlgCtrlID(HWND window) {
  std::shared_ptr<Window> w = find(window);
  return w && isChildWindow(*w) ? static_cast<int>(w->id) : 0;
}

RK_PLAT_API LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(window, message, wParam, lParam) : 0;
}

// Setting a name again replaces its value. Names differing only in ASCII case are one property,
// and the handle stays the caller's, as nothing here frees it.
RK_PLAT_API BOOL SetPropA(HWND window, const char* name, HANDLE value) {
  std::shared_ptr<Window> w = find(window);
  if (!w || !name) return FALSE;
  w->props[nameKey(name)] = value;
  return TRUE;
}

// Null means either no such property or one stored with a null value.
RK_PLAT_API HANDLE GetPropA(HWND window, const char* name) {
  std::shared_ptr<Window> w = find(window);
  if (!w || !name) return nullptr;
  auto it = w->props.find(nameKey(name));
  return it == w->props.end() ? nullptr : it->second;
}

// Returns the handle it took out, so that the caller can release what it stands for.
RK_PLAT_API HANDLE RemovePropA(HWND window, const char* name) {
  std::shared_ptr<Window> w = find(window);
  if (!w || !name) return nullptr;
  auto it = w->props.find(nameKey(name));
  if (it == w->props.end()) return nullptr;
  HANDLE value = it->second;
  w->props.erase(it);
  return value;
}

// The text goes through WM_SETTEXT, so the window procedure decides what to keep. Null is sent as
// an empty string.
RK_PLAT_API BOOL SetWindowTextA(HWND window, const char* text) {
  if (!find(window)) return FALSE;
  return send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

RK_PLAT_API int GetWindowTextA(HWND window, char* buffer, int size) {
  if (!buffer || size < 1 || !find(window)) return 0;
  // Ended here so that a procedure that ignores WM_GETTEXT leaves an empty string and not the
  // buffer's old content.
  buffer[0] = '\0';
  return static_cast<int>(send(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

// The length is whatever the procedure answers to WM_GETTEXTLENGTH, which need not match the text
// stored in the window.
RK_PLAT_API int GetWindowTextLengthA(HWND window) {
  if (!find(window)) return 0;
  return static_cast<int>(send(window, WM_GETTEXTLENGTH, 0, 0));
}
