// The icon bar and its icon menus: a bar of icon buttons in two columns,
// one for each group of the icon menu file, showing the icon of the
// group's current command. Pressing a button opens the group's popup of
// all its commands; releasing on the bar runs the current command,
// releasing on a popup item makes that item current and runs it. The bar
// floats with a caption or is docked at the frame's left or right edge; it
// is made at the frame's first showing, of the stored bar type, shown as
// its stored position says.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "RkSys32/draw_helpers.h"
#include "bars.h"
#include "kernel_state.h"
#include "system_objects.h"
#include "tool_geometry.h"
#include "tool_windows.h"
#include "windows/draw_windows.h"
#include "windows/frame_window.h"
#include "windows/menu_tree.h"

namespace krnl {

namespace {

// The clamp in setIconBarButtonMetrics and the range test in sysKrnlSetIconBarMode rely on
// kFloating being the lowest type and kDockedRight the highest.
constexpr int kFloating = 0;
constexpr int kDockedLeft = 1;
constexpr int kDockedRight = 2;
constexpr int kIconBarId = 1200;
constexpr uint32_t kIconBarCommand = 29;
constexpr uint32_t kExecute = 3;
constexpr int kDragIconBar = 2;
constexpr int kBarSource = 3;
constexpr int kMenuSource = 4;
constexpr int kIconCell = 24;
constexpr int kMarkWidth = 8;
constexpr int kMarkHeight = 9;
constexpr UINT kMarkBitmaps[4] = {108, 109, 110, 111};  // right image, mask; left image, mask
constexpr int kNameSize = 41;
constexpr int kSettingSize = 64;

// One command of a group. Its icons are looked up on demand by fetchIcons, and rect is in the
// popup's client coordinates.
struct IconItem {
  CommandRecord* command = nullptr;
  HBITMAP pair[2] = {nullptr, nullptr};
  bool fetched = false;
  RECT rect{};
};

// One group. rect leaves out the bar's offset, which painting adds and hit testing takes off.
// picked carries the popup's answer back: menuReleased sets it and onButtonUp reads it.
struct IconButton {
  std::vector<IconItem> items;
  IconPopupLayout popup;
  RECT rect{};
  int current = 0;
  bool picked = false;
  bool enabled = true;
  char name[kNameSize] = "";
};

// The state outlives the bar's window, which is destroyed and made again when the bar changes
// between floating and docked. The menu tree under root lives in heap, and a non-null heap marks
// the icon menu as set up.
struct IconBar {
  int barType = 0;
  IconBarMetrics m;
  HANDLE heap = nullptr;
  MenuPopupNode* root = nullptr;
  std::vector<IconButton> buttons;
  int offset = 0;
  HWND window = nullptr;
  bool visible = false;
  bool madeOnce = false;
  int x = 0, y = 0;
  int width = 0, height = 0;
  bool popupsRight = true;
  int hot = -1;
  HWND popup = nullptr;
  bool popupUsed = false;
  bool systemMenuSet = false;
  HBITMAP marks[4] = {};
};

IconBar& bar() {
  static IconBar b;
  return b;
}

bool usable(CommandRecord* c) { return c && sysCmdGetCommandId(c) != 1; }

uint32_t idOf(const IconItem& item) { return item.command ? sysCmdGetCommandId(item.command) : 0; }

void fetchIcons(IconItem& item) {
  if (item.fetched) return;
  // Set before the lookup, so a command without icons is asked once and not at each repaint.
  item.fetched = true;
  sysCmdGetCommandBitmaps(item.command, item.pair);
}

// Forces current into range and stores it back, so the index cannot run past the items. The answer
// is null for a group without items.
IconItem* currentItem(IconButton& b) {
  if (b.items.empty()) return nullptr;
  b.current = std::clamp(b.current, 0, static_cast<int>(b.items.size()) - 1);
  return &b.items[static_cast<size_t>(b.current)];
}

bool runningIs(uint32_t id) {
  CommandRecord* running = sysCmdGetRunningCommand(0);
  return id != 0 && running && sysCmdGetCommandId(running) == id;
}

int metric(int index) { return systemObjects().metrics[index]; }

bool floating() { return bar().barType == kFloating; }

// ---------------------------------------------------------------- building

void sysKrnlBuildIconBar(IconBar& b) {
  // separators gets one value per separator or button, in the order of the menu file; groups
  // without commands leave no trace in it.
  b.buttons.clear();
  std::vector<bool> separators;
  for (RingList* l = sysKrnlRingGetNext(b.root->entries); l; l = l->next) {
    auto* e = reinterpret_cast<MenuEntryNode*>(l);
    if (e->kind == kEntrySeparator) {
      separators.push_back(true);
      continue;
    }
    if (e->kind != kEntrySubmenu) continue;
    auto* group = static_cast<MenuPopupNode*>(e->target);
    IconButton button;
    int entries = 0;
    for (RingList* i = sysKrnlRingGetNext(group->entries); i; i = i->next) {
      auto* item = reinterpret_cast<MenuEntryNode*>(i);
      if (item->kind != kEntryCommand) continue;
      ++entries;
      auto* c = static_cast<CommandRecord*>(item->target);
      // A command that is not usable gets no item but was counted in entries; iconPopupLayout
      // receives both numbers.
      if (usable(c)) button.items.push_back(IconItem{c, {nullptr, nullptr}, false, {}});
    }
    // A group without commands is dropped, while one whose commands are all unusable stays as a
    // button without an icon.
    if (entries == 0) continue;
    button.popup = iconPopupLayout(b.m, entries, static_cast<int>(button.items.size()));
    for (size_t k = 0; k < button.items.size(); ++k) button.items[k].rect = button.popup.items[k];
    rkSjisCopy(button.name, sizeof button.name, group->name);
    b.buttons.push_back(std::move(button));
    separators.push_back(false);
  }
  // The loop below relies on one rectangle per button, in button order, and none for a separator.
  const std::vector<RECT> rects = iconButtonRects(b.m, separators);
  for (size_t i = 0; i < b.buttons.size(); ++i) {
    b.buttons[i].rect = rects[i];
    // Just the icon shown on the bar is needed now; the others wait until their popup is created.
    if (IconItem* item = currentItem(b.buttons[i])) fetchIcons(*item);
  }
}

// ---------------------------------------------------------------- painting

int clientHeight(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return r.bottom;
}

// The mark sits in the lower corner on the side where the popup opens, inside the one-pixel frame.
// With offset 0 and a button whose right and bottom are 36, a right-hand mark takes columns 27 to
// 34 and rows 26 to 34.
void drawMark(HDC dc, const IconButton& button) {
  const IconBar& b = bar();
  const int side = b.popupsRight ? 0 : 2;
  const int x = b.popupsRight ? b.offset + button.rect.right - 9 : b.offset + button.rect.left + 1;
  const int y = button.rect.bottom - 10;
  HBITMAP image = b.marks[side], mask = b.marks[side + 1];
  if (!image || !mask) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, image);
  BitBlt(dc, x, y, kMarkWidth, kMarkHeight, memory, 0, 0, SRCPAINT);
  SelectObject(memory, mask);
  BitBlt(dc, x, y, kMarkWidth, kMarkHeight, memory, 0, 0, SRCAND);
  SelectObject(memory, old);
  DeleteDC(memory);
}

// Centres the 24-pixel cell: in a 36-pixel button it starts 6 pixels in, or 7 when pressed, so the
// icon moves with the face. An item whose icons were not fetched draws nothing.
void drawIcon(HDC dc, const RECT& r, const IconItem* item, bool pressed, bool enabled) {
  if (!item || !item->pair[0]) return;
  const int shift = pressed ? 1 : 0;
  const int x = r.left + (r.right - r.left - kIconCell) / 2 + shift;
  const int y = r.top + (r.bottom - r.top - kIconCell) / 2 + shift;
  sysKrnlDrawIconImage(dc, x, y, item->pair, enabled ? 0 : kIconDisabled);
}

void paintButton(HDC dc, IconButton& button, bool requested) {
  const IconBar& b = bar();
  IconItem* item = currentItem(button);
  bool pressed = requested;
  // With bit 1 of dentedIcon the running command's button looks pressed at rest, so an actual
  // press has to pop it out to be visible.
  if ((kernel().settings.dentedIcon & 1) && item && runningIs(idOf(*item))) pressed = !pressed;
  const RECT face{b.offset + button.rect.left, button.rect.top, b.offset + button.rect.right, button.rect.bottom};
  sysKrnlDrawButtonFace(dc, face.left, face.top, face.right - 1, face.bottom - 1, 1, pressed ? 1 : 0, 0);
  drawIcon(dc, face, item, pressed, button.enabled);
  if (!button.items.empty() && button.enabled) drawMark(dc, button);
}

// Draws straight to the window, outside WM_PAINT. An index of -1 is accepted, so callers can pass
// a hot index that names no button.
void repaintButton(int index, bool pressed) {
  IconBar& b = bar();
  if (!IsWindow(b.window) || index < 0 || index >= static_cast<int>(b.buttons.size())) return;
  IconButton& button = b.buttons[static_cast<size_t>(index)];
  // Buttons that do not fit above the bottom margin are not shown: with 200 rows and a margin of
  // 4, bottom may be 196 at most. paintBar and buttonAt apply the same limit, and the three have
  // to agree.
  if (button.rect.bottom > clientHeight(b.window) - b.m.vm) return;
  HDC dc = GetDC(b.window);
  if (!dc) return;
  paintButton(dc, button, pressed);
  ReleaseDC(b.window, dc);
}

void paintBar(HWND window) {
  IconBar& b = bar();
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  if (b.barType != kFloating) {
    // The dividing line is at the right of a bar docked left and at the left of one docked right.
    // In the second case offset moves the buttons past it.
    const int x = b.barType == kDockedLeft ? client.right - b.m.cxb : 0;
    RECT line{x, 0, x + b.m.cxb, client.bottom};
    HBRUSH frameBrush = CreateSolidBrush(systemObjects().colours[COLOR_WINDOWFRAME]);
    FillRect(dc, &line, frameBrush);
    DeleteObject(frameBrush);
  }
  for (size_t i = 0; i < b.buttons.size(); ++i) {
    IconButton& button = b.buttons[i];
    RECT r{b.offset + button.rect.left, button.rect.top, b.offset + button.rect.right, button.rect.bottom};
    RECT meet;
    if (!IntersectRect(&meet, &r, &ps.rcPaint) || button.rect.bottom > client.bottom - b.m.vm) continue;
    paintButton(dc, button, static_cast<int>(i) == b.hot && button.enabled);
  }
  EndPaint(window, &ps);
}

// ---------------------------------------------------------------- the bar window

constexpr DWORD kFloatingStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPSIBLINGS;

// The floating bar's window size: its client area holds the two columns
// with their margins and the last button with the bottom margin, with
// whatever frame the platform gives a captioned window.
SIZE floatingSize() {
  const IconBar& b = bar();
  const int last = b.buttons.empty() ? b.m.vm : b.buttons.back().rect.bottom;
  RECT r{0, 0, iconColumnsWidth(b.m), last + b.m.vm};
  AdjustWindowRectEx(&r, kFloatingStyle, FALSE, 0);
  return {r.right - r.left, r.bottom - r.top};
}

int barWidth() { return floating() ? floatingSize().cx : iconBarWidth(bar().m); }

int floatingHeight() { return floatingSize().cy; }

// Picks the side where popups open: away from the frame's edge when docked, by the bar's centre
// when floating. On a 1024-pixel screen a bar from 600 to 680 has its centre at 640, past 512, so
// they open left. A change repaints the bar, since the marks change sides.
void chooseSide() {
  IconBar& b = bar();
  bool right = true;
  if (b.barType == kDockedRight) {
    right = false;
  } else if (b.barType == kFloating && IsWindow(b.window)) {
    RECT r;
    GetWindowRect(b.window, &r);
    right = (r.left + r.right) / 2 < screenWidth() / 2;
  }
  if (right != b.popupsRight) {
    b.popupsRight = right;
    if (IsWindow(b.window)) InvalidateRect(b.window, nullptr, TRUE);
  }
}

// The setting holds visibility, x and y, as in "1 40 60", in the order writePosition uses. With no
// setting the bar is hidden and stays where the window was made.
void readPosition(IconBar& b, int madeX, int madeY) {
  char text[kSettingSize] = "";
  sysKrnlGetProfileString("IconBar", "Position", "", text, sizeof text);
  b.visible = sysKrnlGetStringIntValue(text, 1, 0) != 0;
  b.x = sysKrnlGetStringIntValue(text, 2, madeX);
  b.y = sysKrnlGetStringIntValue(text, 3, madeY);
}

void writePosition(const IconBar& b) {
  char text[kSettingSize];
  std::snprintf(text, sizeof text, "%d %d %d", b.visible ? 1 : 0, b.x, b.y);
  sysKrnlWriteProfileString("IconBar", "Position", text);
}

void loadMarks(IconBar& b) {
  for (int i = 0; i < 4; ++i) {
    // A bar window made again keeps the bitmaps already loaded.
    if (!b.marks[i]) b.marks[i] = LoadBitmapA(kernel().instance, MAKEINTRESOURCEA(kMarkBitmaps[i]));
  }
}

void deleteMarks(IconBar& b) {
  for (HBITMAP& mark : b.marks) {
    if (mark) DeleteObject(mark);
    mark = nullptr;
  }
}

// Runs at the first showing of each floating window. systemMenuSet is cleared when the window is
// replaced, because the new one starts with an unchanged system menu.
void setUpSystemMenu() {
  IconBar& b = bar();
  if (b.systemMenuSet || !floating() || !IsWindow(b.window)) return;
  sysKrnlSetToolSysMenu(b.window, kIconBarCommand);
  b.systemMenuSet = true;
}

// Leaves b.visible alone; callers that change the setting store it themselves. Showing takes no
// activation from the current window.
void showWindowNow(bool show) {
  IconBar& b = bar();
  if (!IsWindow(b.window)) return;
  if (show) {
    setUpSystemMenu();
    SetWindowPos(b.window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  } else {
    ShowWindow(b.window, SW_HIDE);
  }
}

// ---------------------------------------------------------------- hot button and popup

bool onBar(HWND window, POINT client) {
  RECT r;
  GetClientRect(window, &r);
  return PtInRect(&r, client) != 0;
}

int buttonAt(HWND window, POINT client) {
  IconBar& b = bar();
  // The + 1 makes bottom < limit the same as bottom <= height - vm, the limit used for painting,
  // so a button that is not drawn cannot be hit.
  const int limit = clientHeight(window) - b.m.vm + 1;
  POINT p{client.x - b.offset, client.y};
  for (size_t i = 0; i < b.buttons.size(); ++i) {
    const IconButton& button = b.buttons[i];
    if (PtInRect(&button.rect, p) && button.rect.bottom < limit) return static_cast<int>(i);
  }
  return -1;
}

void destroyPopup() {
  IconBar& b = bar();
  if (IsWindow(b.popup)) DestroyWindow(b.popup);
  b.popup = nullptr;
}

void showButtonHelp(int index) {
  IconBar& b = bar();
  IconItem* item = index >= 0 ? currentItem(b.buttons[static_cast<size_t>(index)]) : nullptr;
  if (item) {
    statusMenuHelp(kBarSource, nullptr, idOf(*item), nullptr, 0);
  } else {
    statusMenuHelp(kBarSource, nullptr, 0, nullptr, static_cast<UINT>(-1));
  }
}

// The popup slightly overlaps the button's edge. With offset 0, button left 4, bw 36 and cxb 1 it
// starts at 39 when opening right; opening left with width 120 it starts at -115 and ends at 5.
// The index travels as the creation parameter, because IconMenuProc needs it in WM_CREATE, before
// the handle is returned.
void openPopup(HWND window, int index) {
  IconBar& b = bar();
  const IconButton& button = b.buttons[static_cast<size_t>(index)];
  POINT at{b.popupsRight ? b.offset + button.rect.left + b.m.bw - 1
                         : b.offset + button.rect.left + b.m.cxb - button.popup.width,
           button.rect.top - b.m.cyb - b.m.vm + 1};
  ClientToScreen(window, &at);
  // Shown by the move to the top, so that it takes no activation.
  b.popup = CreateWindowExA(0, "TVornIconMenu", nullptr, WS_POPUP | WS_CLIPSIBLINGS | WS_BORDER, at.x, at.y,
                            button.popup.width, button.popup.height, window, nullptr, kernel().instance,
                            reinterpret_cast<void*>(static_cast<intptr_t>(index)));
  if (b.popup) {
    SetWindowPos(b.popup, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(b.popup);
  }
  b.popupUsed = true;
}

void lookUpHot(HWND window, POINT client) {
  IconBar& b = bar();
  const int next = buttonAt(window, client);
  if (next == b.hot) return;
  // The old popup has to go before a new one opens. Both use the one MenuState, and the old one's
  // WM_DESTROY sets its button to -1, which would cut a new popup off from its items.
  destroyPopup();
  const int old = b.hot;
  b.hot = next;
  if (next >= 0) {
    const IconButton& button = b.buttons[static_cast<size_t>(next)];
    if (!button.items.empty() && button.enabled) openPopup(window, next);
  }
  repaintButton(old, false);
  if (next >= 0) repaintButton(next, b.buttons[static_cast<size_t>(next)].enabled);
  showButtonHelp(next);
}

LPARAM inPopup(HWND window, POINT client) {
  POINT p = client;
  MapWindowPoints(window, bar().popup, &p, 1);
  return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

// Keeps the sign: with the mouse captured, a point left of or above the window has negative
// coordinates, which LOWORD would turn into large ones.
POINT pointOf(LPARAM lParam) { return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

void onButtonDown(HWND window, LPARAM lParam) {
  IconBar& b = bar();
  if (!sysKrnlIsIdle(window)) return;
  kernel().dragMode = kDragIconBar;
  SetCapture(window);
  // With no hot button, lookUpHot treats the pressed one as new and opens its popup.
  b.hot = -1;
  b.popupUsed = false;
  lookUpHot(window, pointOf(lParam));
}

void onDragMove(HWND window, WPARAM wParam, LPARAM lParam) {
  IconBar& b = bar();
  const POINT p = pointOf(lParam);
  // Outside the bar the hot button stays as it is, which keeps its popup open while the pointer is
  // over it. Moving over a part of the bar without a button closes the popup.
  if (!onBar(window, p)) {
    if (IsWindow(b.popup)) SendMessageA(b.popup, WM_MOUSEMOVE, wParam, inPopup(window, p));
  } else {
    lookUpHot(window, p);
  }
}

void onButtonUp(HWND window, WPARAM wParam, LPARAM lParam) {
  IconBar& b = bar();
  const POINT p = pointOf(lParam);
  // Cleared first, so picked tells only about this release. SendMessageA returns after
  // menuReleased has run, so current and picked are up to date when they are read below.
  if (b.hot >= 0) b.buttons[static_cast<size_t>(b.hot)].picked = false;
  const bool overBar = onBar(window, p);
  if (!overBar) {
    if (IsWindow(b.popup)) SendMessageA(b.popup, WM_LBUTTONUP, wParam, inPopup(window, p));
  } else {
    lookUpHot(window, p);
  }
  kernel().dragMode = 0;
  if (GetCapture() == window) ReleaseCapture();
  CommandRecord* run = nullptr;
  const int hot = b.hot;
  if (hot >= 0) {
    IconButton& button = b.buttons[static_cast<size_t>(hot)];
    IconItem* item = currentItem(button);
    // Over the bar the current command runs without a pick. Beyond the bar a pick is needed, so a
    // release on empty screen runs nothing.
    if (item && (button.picked || overBar)) run = item->command;
    if (item) fetchIcons(*item);
  }
  destroyPopup();
  b.hot = -1;
  repaintButton(hot, false);
  statusMenuHelp(kBarSource, nullptr, 0, nullptr, static_cast<UINT>(-1));
  if (floating() && b.popupUsed) sysCmdSetFocusCommandLine();
  // Comes last, when drag mode, capture, popup and hot button are cleared, so the command starts
  // without leftovers of the press.
  if (run) sysKrnlDispatchCommand(run, kExecute, nullptr, 0, 0);
}

// Ends a drag without running a command. It does nothing unless the bar's own drag is on, so
// WM_CANCELMODE and WM_DESTROY can call it without a test.
void cancelDrag(HWND window) {
  IconBar& b = bar();
  if (kernel().dragMode != kDragIconBar) return;
  kernel().dragMode = 0;
  if (GetCapture() == window) ReleaseCapture();
  destroyPopup();
  const int hot = b.hot;
  b.hot = -1;
  repaintButton(hot, false);
}

// A hit question brings a screen point in lParam and is answered with 1 or 0. For the text, lParam
// is the buffer and wParam its size, so the point comes from the cursor; the answer is the text's
// length, 0 when no button is there.
LRESULT toolHelpAnswer(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  IconBar& b = bar();
  if (message == kToolHelpCommand) return 0;
  POINT p{};
  if (message == kToolHelpHit) {
    p = pointOf(lParam);
  } else {
    GetCursorPos(&p);
  }
  ScreenToClient(window, &p);
  const int index = buttonAt(window, p);
  if (message == kToolHelpHit) return index >= 0 ? 1 : 0;
  char* out = reinterpret_cast<char*>(lParam);
  if (!out || wParam < 1) return 0;
  out[0] = 0;
  if (index >= 0) rkSjisCopy(out, wParam, b.buttons[static_cast<size_t>(index)].name);
  return static_cast<LRESULT>(std::strlen(out));
}

void onPositionChanged(HWND window, const WINDOWPOS* wp) {
  IconBar& b = bar();
  if (!wp) return;
  // Just a floating place is stored, so a docked bar remembers where it last floated.
  if (floating() && !(wp->flags & SWP_NOMOVE)) {
    RECT r;
    GetWindowRect(window, &r);
    b.x = r.left;
    b.y = r.top;
  }
  chooseSide();
}

LRESULT IconBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  IconBar& b = bar();
  switch (message) {
    case WM_PAINT: paintBar(window); return 0;
    case WM_WINDOWPOSCHANGED:
      onPositionChanged(window, reinterpret_cast<const WINDOWPOS*>(lParam));
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_DESTROY:
      // cancelDrag repaints through b.window, so the handle is cleared last. The position written
      // here is what readPosition finds when the bar is made again.
      if (b.window == window) {
        cancelDrag(window);
        writePosition(b);
        b.window = nullptr;
      }
      return 0;
    case WM_LBUTTONDOWN: onButtonDown(window, lParam); return 0;
    case WM_MOUSEMOVE:
      if (kernel().dragMode == kDragIconBar && GetCapture() == window) {
        onDragMove(window, wParam, lParam);
      } else {
        sysKrnlTrackToolHelp(window, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      }
      return 0;
    case WM_LBUTTONUP:
      if (kernel().dragMode == kDragIconBar && GetCapture() == window) onButtonUp(window, wParam, lParam);
      return 0;
    case WM_CANCELMODE: cancelDrag(window); return 0;
    case WM_LBUTTONDBLCLK:
      // With CS_DBLCLKS the second press of a quick pair arrives as this message, so over a button
      // it has to count as an ordinary press.
      if (buttonAt(window, pointOf(lParam)) < 0) {
        runKernelCommand(kIconBarCommand);
      } else {
        onButtonDown(window, lParam);
      }
      return 0;
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTCAPTION && floating()) {
        runKernelCommand(kIconBarCommand);
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_SYSCOMMAND:
      if (wParam == kIconBarCommand) {
        runKernelCommand(kIconBarCommand);
        return 0;
      }
      // The system uses the low four bits of wParam itself, so they are masked off. Closing hides
      // the bar and keeps its window.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        sysKrnlShowIconBar(0);
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_NCACTIVATE:
      // FALSE refuses the caption's change to inactive, so a floating bar keeps its active look
      // during a drag.
      if (!wParam && floating() && kernel().dragMode == kDragIconBar) return FALSE;
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_MENUSELECT: toolWindowMenuSelect(kBarSource, wParam, lParam); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      toolWindowKey(wParam, lParam);
      // System keys go on to the default procedure, which handles the Alt key combinations.
      return message == WM_KEYDOWN ? 0 : DefWindowProcA(window, message, wParam, lParam);
    case WM_SETFOCUS:
      if (!floating()) sysCmdSetFocusCommandLine();
      return 0;
    case WM_GETMINMAXINFO:
      if (floating()) reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize.x = barWidth();
      return 0;
    case kToolHelpHit:
    case kToolHelpText:
    case kToolHelpCommand: return toolHelpAnswer(window, message, wParam, lParam);
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

// ---------------------------------------------------------------- the icon menu popup

struct MenuState {
  int button = -1;
  int hot = -1;
  int background = 0;
};

MenuState& menuState() {
  static MenuState s;
  return s;
}

// Null once WM_DESTROY has set the index to -1 or the buttons are gone, so callers have to test
// it.
IconButton* menuButton() {
  const int n = menuState().button;
  IconBar& b = bar();
  return n >= 0 && n < static_cast<int>(b.buttons.size()) ? &b.buttons[static_cast<size_t>(n)] : nullptr;
}

void paintItem(HDC dc, IconItem& item, bool requested) {
  const uint32_t id = idOf(item);
  const bool enabled = sysKrnlCanStartCommand(id, kExecute, 0) != 0;
  bool pressed = requested;
  if ((kernel().settings.dentedIcon & 2) && runningIs(id)) pressed = !pressed;
  // Comes after the running test, so a command that cannot start is drawn unpressed even while it
  // is running.
  if (!enabled) pressed = false;
  const RECT& r = item.rect;
  sysKrnlDrawButtonFace(dc, r.left, r.top, r.right - 1, r.bottom - 1, 1, pressed ? 1 : 0, 0);
  // This rectangle is one pixel short, so in a 36-pixel item the icon starts at (35 - 24) / 2 = 5,
  // one less than in a bar button of that size.
  drawIcon(dc, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, &item, pressed, enabled);
}

void repaintItem(HWND window, int index, bool pressed) {
  IconButton* button = menuButton();
  if (!button || index < 0 || index >= static_cast<int>(button->items.size())) return;
  HDC dc = GetDC(window);
  if (!dc) return;
  paintItem(dc, button->items[static_cast<size_t>(index)], pressed);
  ReleaseDC(window, dc);
}

int itemAt(POINT p) {
  IconButton* button = menuButton();
  if (!button) return -1;
  for (size_t i = 0; i < button->items.size(); ++i) {
    if (PtInRect(&button->items[i].rect, p)) return static_cast<int>(i);
  }
  return -1;
}

void lookUpItem(HWND window, POINT p) {
  MenuState& s = menuState();
  const int next = itemAt(p);
  if (next == s.hot) return;
  const int old = s.hot;
  s.hot = next;
  repaintItem(window, old, false);
  repaintItem(window, next, true);
  IconButton* button = menuButton();
  if (next >= 0 && button) {
    statusMenuHelp(kMenuSource, nullptr, idOf(button->items[static_cast<size_t>(next)]), nullptr, 0);
  } else {
    statusMenuHelp(kMenuSource, nullptr, 0, nullptr, static_cast<UINT>(-1));
  }
}

// Records the choice but runs nothing: onButtonUp, which sent the message, reads current and
// picked and starts the command. An item that cannot start leaves both unchanged.
void menuReleased(HWND window, POINT p) {
  lookUpItem(window, p);
  MenuState& s = menuState();
  IconButton* button = menuButton();
  if (!button || s.hot < 0) return;
  if (!sysKrnlCanStartCommand(idOf(button->items[static_cast<size_t>(s.hot)]), kExecute, 0)) return;
  button->current = s.hot;
  button->picked = true;
}

void menuBackground(HWND window, const WINDOWPOS* wp) {
  MenuState& s = menuState();
  // Saves on showing and puts back on hiding. A move combined with a resize makes the saved
  // picture wrong for the new place, so it is dropped without being drawn.
  if (wp->flags & SWP_SHOWWINDOW) {
    if (!s.background) s.background = sysWndSaveBackground(window);
  } else if (wp->flags & SWP_HIDEWINDOW) {
    if (s.background) sysWndRestoreBackground(s.background);
    s.background = 0;
  } else if (!(wp->flags & SWP_NOMOVE) && !(wp->flags & SWP_NOSIZE) && s.background) {
    sysWndDiscardBackground(s.background);
    s.background = 0;
  }
}

LRESULT IconMenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MenuState& s = menuState();
  switch (message) {
    case WM_CREATE: {
      s = MenuState{};
      s.button = static_cast<int>(reinterpret_cast<intptr_t>(reinterpret_cast<const CREATESTRUCTA*>(lParam)->lpCreateParams));
      if (IconButton* button = menuButton()) {
        // Has to happen before the first paint, since drawIcon skips items without icons.
        for (IconItem& item : button->items) fetchIcons(item);
      }
      return 0;
    }
    case WM_DESTROY:
      // If menuBackground already restored the screen on hiding, background is 0 and nothing is
      // drawn a second time.
      if (s.background) {
        sysWndRestoreBackground(s.background);
        s.background = 0;
      }
      s.button = -1;
      return 0;
    case WM_WINDOWPOSCHANGED:
      if (lParam) menuBackground(window, reinterpret_cast<const WINDOWPOS*>(lParam));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      if (IconButton* button = menuButton()) {
        for (size_t i = 0; i < button->items.size(); ++i) paintItem(dc, button->items[i], static_cast<int>(i) == s.hot);
      }
      EndPaint(window, &ps);
      return 0;
    }
    // The bar holds the capture during a drag, so the moves and the release reach the popup
    // through SendMessageA from onDragMove and onButtonUp.
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN: lookUpItem(window, pointOf(lParam)); return 0;
    case WM_LBUTTONUP: menuReleased(window, pointOf(lParam)); return 0;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool registerClass(const char* name, UINT style, WNDPROC procedure) {
  WNDCLASSA wc{};
  wc.style = style;
  wc.lpfnWndProc = procedure;
  wc.hInstance = kernel().instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = name;
  return RegisterClassA(&wc) != 0;
}

}  // namespace

bool registerIconBarClasses() {
  return registerClass("TVornIconBar", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, IconBarProc) &&
         registerClass("TVornIconMenu", CS_HREDRAW | CS_VREDRAW, IconMenuProc);
}

// Has to run before sysKrnlInitIconMenu, because sysKrnlBuildIconBar lays out the buttons from
// these metrics and nothing here recomputes them. A type outside the range is clamped, for example
// 5 to kDockedRight.
void setIconBarButtonMetrics(int barType, int buttonWidth, int buttonHeight, int marginX, int marginY) {
  IconBar& b = bar();
  b.barType = std::clamp(barType, kFloating, kDockedRight);
  b.m.bw = buttonWidth;
  b.m.bh = buttonHeight;
  b.m.hm = marginX;
  b.m.vm = marginY;
  b.m.cxb = metric(SM_CXBORDER);
  b.m.cyb = metric(SM_CYBORDER);
  b.offset = b.barType == kDockedRight ? b.m.cxb : 0;
}

int iconBarMode() { return bar().barType; }

// Without a loaded icon menu no bar is made. An existing window counts as success, so a repeated
// call makes no second one.
bool createIconBarAtFirstShow() {
  IconBar& b = bar();
  if (!b.root) return false;
  if (IsWindow(b.window)) return true;
  return sysKrnlCreateIconBarWindow() != nullptr;
}

}  // namespace krnl

using namespace krnl;

// The bar window of the current type (hidden).
RK_API HWND sysKrnlCreateIconBarWindow() {
  IconBar& b = bar();
  HWND frameWindow = sysKrnlGetTopWindow();
  if (!frameWindow) return nullptr;
  const bool own = floating();
  const DWORD style = own ? kFloatingStyle : (WS_CHILD | WS_CLIPSIBLINGS);
  // For a child window this argument is its number; for a popup window it would be taken as a menu
  // handle, so a floating bar passes null.
  HMENU id = own ? nullptr : reinterpret_cast<HMENU>(static_cast<intptr_t>(kIconBarId));
  // A docked bar is made without height; sysKrnlLayoutIconBar gives it its place later.
  b.window = CreateWindowExA(0, "TVornIconBar", "", style, 0, 0, barWidth(), own ? floatingHeight() : 0, frameWindow,
                             id, kernel().instance, nullptr);
  if (!b.window) return nullptr;
  const ULONG_PTR classStyle = GetClassLongPtrA(b.window, GCL_STYLE);
  // The class style outlasts the window, so the docked case has to clear the bit a floating bar
  // has set.
  SetClassLongPtrA(b.window, GCL_STYLE,
                   static_cast<LONG_PTR>(own ? (classStyle | CS_BYTEALIGNWINDOW) : (classStyle & ~CS_BYTEALIGNWINDOW)));
  loadMarks(b);
  RECT made;
  GetWindowRect(b.window, &made);
  // readPosition overwrites b.visible, so the value is put aside for a bar that is made again.
  const bool visible = b.visible;
  readPosition(b, made.left, made.top);
  if (b.madeOnce) b.visible = visible;  // a re-made bar keeps its visibility
  b.madeOnce = true;
  // Keeps the bar on the screen: a width of 90 on 1024 pixels turns a stored x of 1000 into 934.
  // For y just the caption's height is held back, so the bar may hang over the bottom and still be
  // dragged.
  b.x = std::clamp(b.x, 0, std::max(0, screenWidth() - barWidth()));
  b.y = std::clamp(b.y, 0, std::max(0, screenHeight() - metric(SM_CYCAPTION)));
  if (own) MoveWindow(b.window, b.x, b.y, barWidth(), floatingHeight(), FALSE);
  chooseSide();
  return b.window;
}

// Returns the width the bar takes from the area, 0 when it floats or has no window. With
// area->right 800 and a width of 90, a bar docked right goes to x 710.
RK_API int sysKrnlLayoutIconBar(const RECT* area, int repaint) {
  IconBar& b = bar();
  if (!area || !IsWindow(b.window) || floating()) return 0;
  const int width = barWidth();
  const int x = b.barType == kDockedLeft ? area->left : area->right - width;
  MoveWindow(b.window, x, area->top, width, area->bottom - area->top, repaint ? TRUE : FALSE);
  return width;
}

RK_API void sysKrnlShowIconBarWithFrame(int show) {
  IconBar& b = bar();
  if (!IsWindow(b.window)) return;
  if (show) {
    if (b.visible) showWindowNow(true);
  } else if (floating()) {
    ShowWindow(b.window, SW_HIDE);
  }
}

RK_API void sysKrnlEnableIconBar(int enable) {
  if (IsWindow(bar().window)) EnableWindow(bar().window, enable ? TRUE : FALSE);
}

RK_API void sysKrnlUpdateIconBarState() {
  IconBar& b = bar();
  if (!kernel().settings.grayIcon) return;
  for (size_t i = 0; i < b.buttons.size(); ++i) {
    IconButton& button = b.buttons[i];
    bool any = false;
    // One command that can start is enough to enable the button, and a button without items
    // becomes disabled. After the first hit the || skips further queries.
    for (const IconItem& item : button.items) any = any || sysKrnlCanStartCommand(idOf(item), kExecute, 0) != 0;
    if (any == button.enabled) continue;
    button.enabled = any;
    repaintButton(static_cast<int>(i), static_cast<int>(i) == b.hot && any);
  }
}

RK_API void sysKrnlRedrawIconBarCommand(CommandRecord* command) {
  IconBar& b = bar();
  if (!(kernel().settings.dentedIcon & 1) || !command) return;
  const uint32_t id = sysCmdGetCommandId(command);
  for (size_t i = 0; i < b.buttons.size(); ++i) {
    IconItem* item = currentItem(b.buttons[i]);
    // paintButton asks anew which command is running, so the same call serves a command that
    // starts and one that ends.
    if (item && idOf(*item) == id) repaintButton(static_cast<int>(i), static_cast<int>(i) == b.hot);
  }
}

RK_API int sysKrnlInitIconMenu() {
  // A repeated call tears down the old bar first, so its window and heap are given back before new
  // ones are stored.
  sysKrnlTermIconMenu();
  IconBar& b = bar();
  constexpr size_t kHeapSize = 64 * 1024;
  // 64 KB are committed at once; the maximum of 0 lets the heap grow beyond that.
  b.heap = HeapCreate(0, kHeapSize, 0);
  b.root = b.heap ? newMenuPopup(b.heap, nullptr, 0, 0, nullptr) : nullptr;
  if (!b.root || !sysKrnlLoadMenuFile(b.heap, b.root, kMenuFileIcon, kMenuFileTokens)) {
    std::fprintf(stderr, "the icon menu file cannot be read\n");
    sysKrnlTermIconMenu();
    return false;
  }
  sysKrnlBuildIconBar(b);
  return true;
}

RK_API void sysKrnlTermIconMenu() {
  IconBar& b = bar();
  // The window goes first, because its WM_DESTROY writes the position and may still repaint a
  // button. The heap goes after the buttons, which were built from the tree inside it.
  if (IsWindow(b.window)) DestroyWindow(b.window);
  // Without a heap no icon menu was set up, so the teardown at the start of a first
  // sysKrnlInitIconMenu leaves the stored type alone.
  if (b.heap) sysKrnlWriteProfileInt("IconBar", "BarType", b.barType);
  deleteMarks(b);
  b.buttons.clear();
  if (b.heap) HeapDestroy(b.heap);
  b.heap = nullptr;
  b.root = nullptr;
  b.madeOnce = false;
  b.systemMenuSet = false;
}

RK_API int sysKrnlIsIconBarVisible(void) { return bar().visible ? 1 : 0; }

RK_API int sysKrnlShowIconBar(int show) {
  IconBar& b = bar();
  const int previous = b.visible ? 1 : 0;
  b.visible = show != 0;
  if (IsWindow(b.window)) {
    showWindowNow(b.visible);
    // A docked bar takes width from the frame, so the frame is laid out again whenever the bar is
    // shown or hidden.
    sysKrnlLayoutFrame(true);
  }
  return previous;
}

RK_API int sysKrnlGetIconBarMode(void) { return bar().barType; }

RK_API int sysKrnlSetIconBarMode(int type) {
  IconBar& b = bar();
  const int previous = b.barType;
  if (!IsWindow(b.window) || type == previous || type < kFloating || type > kDockedRight) return previous;
  // Docked and floating bars need different window styles: going from 0 to 1 makes a new window,
  // while 1 to 2 keeps the old one.
  const bool remake = (previous == kFloating) != (type == kFloating);
  // Set before the window is made, since creation and layout read the type through floating().
  b.barType = type;
  b.offset = type == kDockedRight ? b.m.cxb : 0;
  const bool visible = b.visible;
  if (remake) {
    DestroyWindow(b.window);
    b.systemMenuSet = false;
    b.visible = visible;
    if (!sysKrnlCreateIconBarWindow()) return previous;
  }
  showWindowNow(false);
  b.visible = visible;
  chooseSide();
  if (visible) showWindowNow(true);
  sysKrnlLayoutFrame(true);
  // The dividing line, offset and marks may have changed sides, so the whole bar is repainted.
  InvalidateRect(b.window, nullptr, TRUE);
  return previous;
}
