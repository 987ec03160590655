// The tool boxes: small floating windows of command buttons, one for each
// group of the tool-box file (at most 20), their buttons flowing into rows
// that fit the box's width. A box keeps its place, size and visibility in
// the settings under its name, is sized by the user along one axis at a
// time with a tracking frame of its own, swaps places with another box
// from its system menu, and greys or presses its buttons with the state of
// their commands.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "bar_metrics.h"
#include "bar_window.h"
#include "bars.h"
#include "kernel_state.h"
#include "system_objects.h"
#include "tool_geometry.h"
#include "tool_windows.h"
#include "windows/menu_tree.h"

namespace krnl {

namespace {

// Builds the boxes from a definition file, gives them windows and keeps their buttons flowing
// inside the current width. sysKrnlInitToolBoxes fills one shared ToolBoxes record whose nodes are
// built in a private heap; a window carries its own BoxWindow record and finds its box by index.
// Positions and sizes come from the arithmetic in tool_geometry, fed with metrics chosen at init,
// and layoutButtons applies them after a resize or a showing. The metrics must be chosen before a
// window is made, and the windows must be gone before the heap is destroyed.
constexpr int kFirstBoxId = 1300;
constexpr uint32_t kToolBoxCommand = 30;
// Private messages answered by ToolBoxProc. They deal in the stored wish to be shown, which
// differs from the screen while sysKrnlShowAllToolBoxes has hidden the boxes.
constexpr UINT kGetShown = 0x1400;
constexpr UINT kSetShown = 0x1401;
// Put into kernel().dragMode while a box is being sized. The tool buttons put 3 there, and either
// kind of drag starts only while the mode is 0.
constexpr int kDragSizing = 5;
constexpr UINT kToolBoxFileString = 108;
constexpr UINT kBitmapSizingPattern = 106;
constexpr uint32_t kExecute = 3;
constexpr int kHelpSource = 5;
constexpr int kLargeFont = 16;
constexpr int kSettingSize = 64;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | kToolShowsHelp | kToolCommand | kToolBitmap;

// The node lives in the shared heap and is not freed singly. The window is null until one is made
// and null again after its WM_DESTROY.
struct Box {
  MenuPopupNode* node = nullptr;
  int id = 0;
  HWND window = nullptr;
};

// State shared by the whole module. The nodes in boxes and root come from heap, so destroying the
// heap ends them together.
struct ToolBoxes {
  HANDLE heap = nullptr;
  MenuPopupNode* root = nullptr;
  std::vector<Box> boxes;
  ToolBoxMetrics metrics;
};

ToolBoxes& toolBoxes() {
  static ToolBoxes t;
  return t;
}

// One box window's record.
struct BoxWindow {
  // The wish to be shown, read from the settings and changed by kSetShown. Hiding the boxes as a
  // group leaves it alone, so they can come back as they were.
  int visible = 0;
  int x = 0, y = 0, width = 0, height = 0;
  // Index into toolBoxes().boxes, resolved through boxAt at each use instead of keeping a pointer
  // into the vector.
  int box = 0;
  // Limits worked out by setLimits at creation and handed to Windows in WM_GETMINMAXINFO.
  SIZE minimum{}, maximum{};
  std::vector<HWND> buttons;
  bool made = false;  // its creation finished: it writes its settings when it goes
  // The user's sizing drag.
  int edge = 0;
  // Screen coordinates of the press. New sizes are measured from here and from startRect, not from
  // the previous move, so rounding to whole rows does not add up.
  POINT start{};
  RECT startRect{};
  bool frameDrawn = false;
  // The frame last chosen, in screen coordinates; endSizing gives this rectangle to the window.
  RECT frame{};
  HBITMAP pattern = nullptr;
  HBRUSH brush = nullptr;
};

// The pointer sits in the window's extra bytes. It is null before onCreate stores it and after
// WM_NCDESTROY, and ToolBoxProc then falls back to DefWindowProcA.
BoxWindow* recordOf(HWND window) { return reinterpret_cast<BoxWindow*>(GetWindowLongPtrA(window, 0)); }

// A null record counts as id 0, so entries that are not commands fail here too.
bool usable(CommandRecord* c) {
  const uint32_t id = c ? sysCmdGetCommandId(c) : 0;
  return id != 0 && id != 1;
}

template <class Fn>
void eachEntry(const MenuPopupNode* node, Fn fn) {
  // The cast from link to entry holds only while the links are the first member of MenuEntryNode.
  for (RingList* l = sysKrnlRingGetNext(node->entries); l; l = l->next) fn(*reinterpret_cast<MenuEntryNode*>(l));
}

CommandRecord* commandOf(const MenuEntryNode& e) {
  return e.kind == kEntryCommand ? static_cast<CommandRecord*>(e.target) : nullptr;
}

// The box's buttons and separators as the layout sees them.
ToolBoxEntries layoutEntries(const MenuPopupNode* node) {
  // A separator becomes false and a usable command true. This is the same test and order as in
  // makeButtons, so the nth true entry is the nth command that makeButtons tries.
  ToolBoxEntries out;
  eachEntry(node, [&](const MenuEntryNode& e) {
    if (e.kind == kEntrySeparator) out.push_back(false);
    if (usable(commandOf(e))) out.push_back(true);
  });
  return out;
}

// A group holding nothing but separators, or commands that usable refuses, gets no box.
bool keepsBox(const MenuPopupNode* node) {
  bool any = false;
  eachEntry(node, [&](const MenuEntryNode& e) { any = any || usable(commandOf(e)); });
  return any;
}

// Gives null for an index out of range, which callers rely on for numbers from menus and from
// outside. The pointer holds until the vector changes.
Box* boxAt(int n) {
  ToolBoxes& t = toolBoxes();
  return n >= 0 && n < static_cast<int>(t.boxes.size()) ? &t.boxes[static_cast<size_t>(n)] : nullptr;
}

int metric(int index) { return systemObjects().metrics[index]; }

ToolBoxMetrics chooseMetrics() {
  ToolBoxMetrics m;
  // The font height picks between two sets: below 16 units a button is 31 by 29 pixels, from 16
  // upwards 33 by 31.
  const bool large = barFontUnits(nullptr).vertical >= kLargeFont;
  m.bw = large ? 33 : 31;
  m.bh = large ? 31 : 29;
  m.m = large ? 5 : 4;
  m.g = large ? 4 : 3;
  m.cxb = metric(SM_CXBORDER);
  m.cyb = metric(SM_CYBORDER);
  m.fx = metric(SM_CXFRAME);
  m.fy = metric(SM_CYFRAME);
  m.cap = metric(SM_CYCAPTION);
  return m;
}

bool toolBoxFilePath(char* path, int size) {
  char name[MAX_PATH] = "";
  char folder[MAX_PATH] = "";
  // The steps run left to right and stop at the first failure, so the path is joined only when
  // both the name and the folder were found.
  return kernelString(kToolBoxFileString, name, sizeof name) && sysKrnlGetDefFilePathName(folder, sizeof folder) &&
         sysKrnlMakeFullPathName(folder, name, path, size);
}

// Reads the boxes of the file; a 21st group ends the reading.
bool readToolBoxFile(ToolBoxes& t) {
  char path[MAX_PATH];
  if (!toolBoxFilePath(path, sizeof path)) return false;
  DefinitionFile* reader = sysKrnlOpenDefFile(path, kMenuFileTokens, kMenuFileTokenBytes);
  if (!reader) return false;
  while (void* entry = sysKrnlParseMenuFile(t.heap, reader, kMenuFileToolBox)) {
    auto* e = static_cast<MenuEntryNode*>(entry);
    if (e->kind != kEntrySubmenu) continue;
    // The limit counts the boxes kept, so an earlier group without a usable command does not use
    // up a place. The check comes before the new group is added.
    if (static_cast<int>(t.boxes.size()) == kMaxToolBoxes) break;
    auto* node = static_cast<MenuPopupNode*>(e->target);
    // The entry joins the root's ring even when its group gets no box.
    sysKrnlRingAppend(t.root->entries, &e->links);
    // The id follows from the position: the first box kept gets 1300, the third 1302.
    if (keepsBox(node)) t.boxes.push_back({node, kFirstBoxId + static_cast<int>(t.boxes.size()), nullptr});
  }
  sysKrnlCloseDefFile(reader);
  return true;
}

// ---------------------------------------------------------------- box windows

void layoutButtons(HWND window, const BoxWindow& r) {
  const Box* b = boxAt(r.box);
  if (!b) return;
  RECT wr;
  GetWindowRect(window, &wr);
  // The outer window width is wanted here, because the layout takes the sizing frame off itself.
  const std::vector<POINT> places = toolBoxLayout(toolBoxes().metrics, layoutEntries(b->node), wr.right - wr.left);
  // Stops at the shorter of the two lists, so during creation, before there are buttons, this does
  // nothing.
  for (size_t i = 0; i < r.buttons.size() && i < places.size(); ++i) {
    SetWindowPos(r.buttons[i], nullptr, places[i].x, places[i].y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void readPlacement(const char* name, BoxWindow& r) {
  char text[kSettingSize] = "";
  sysKrnlGetProfileString("ToolBox", name, "", text, sizeof text);
  // The five numbers are visible, x, y, width and height, in the order writePlacement prints them.
  // A box without an entry reads as zeros, and onCreate takes a zero width or height as no stored
  // size.
  r.visible = sysKrnlGetStringIntValue(text, 1, 0) != 0 ? 1 : 0;
  r.x = sysKrnlGetStringIntValue(text, 2, 0);
  r.y = sysKrnlGetStringIntValue(text, 3, 0);
  r.width = sysKrnlGetStringIntValue(text, 4, 0);
  r.height = sysKrnlGetStringIntValue(text, 5, 0);
}

void writePlacement(HWND window, const BoxWindow& r) {
  char name[kMenuNameSize] = "";
  // The title is the node's name given at creation, the same key readPlacement uses, so changing
  // the title would lose the stored place.
  GetWindowTextA(window, name, sizeof name);
  // Five numbers of at most 11 characters, four spaces and the terminator take 60 bytes, which
  // fits in 64.
  char text[kSettingSize];
  std::snprintf(text, sizeof text, "%d %d %d %d %d", r.visible, r.x, r.y, r.width, r.height);
  sysKrnlWriteProfileString("ToolBox", name, text);
}

void setLimits(BoxWindow& r, const ToolBoxEntries& entries) {
  const ToolBoxMetrics& m = toolBoxes().metrics;
  // The outer width that holds the entries in a single row. With five buttons of 31, a border of
  // 1, a frame of 4 and a margin of 4 it is 1 + 30 * 5 + 16 = 167.
  const int oneRow = m.cxb + (m.bw - m.cxb) * static_cast<int>(entries.size()) + 2 * (m.fx + m.m);
  r.minimum = {toolBoxMinWidth(m), toolBoxMinHeight(m)};
  // The greatest width belongs to the single row and the greatest height to the narrowest box, so
  // the two limits describe different shapes.
  r.maximum = {toolBoxSizeFor(m, entries, oneRow).cx, toolBoxSizeFor(m, entries, r.minimum.cx).cy};
}

bool makeButtons(HWND window, BoxWindow& r, const MenuPopupNode* node) {
  const ToolBoxMetrics& m = toolBoxes().metrics;
  eachEntry(node, [&](const MenuEntryNode& e) {
    CommandRecord* c = commandOf(e);
    if (!usable(c)) return;
    HBITMAP pair[2] = {nullptr, nullptr};
    sysCmdGetCommandBitmaps(c, pair);
    // A local is enough here: the button's WM_CREATE runs inside CreateWindowExA and copies the
    // pair.
    ToolIconPair icons{pair[0], pair[1]};
    // The command id doubles as the child window id, which is how state updates and clicks get
    // back from a button to its command.
    const auto id = static_cast<intptr_t>(sysCmdGetCommandId(c));
    // Buttons start at 0, 0 and get their places from layoutButtons once the list is complete.
    if (HWND button = CreateWindowExA(0, "TVornToolButton", nullptr, kButtonStyle, 0, 0, m.bw, m.bh, window,
                                      reinterpret_cast<HMENU>(id), kernel().instance, &icons)) {
      r.buttons.push_back(button);
    }
  });
  // A box without a single button is refused, which makes onCreate fail.
  return !r.buttons.empty();
}

// Returning false makes WM_CREATE answer -1, so Windows destroys the window. The record is stored
// early so that WM_NCDESTROY can free it in that case.
bool onCreate(HWND window, const CREATESTRUCTA* cs) {
  const int n = static_cast<int>(reinterpret_cast<intptr_t>(cs->lpCreateParams));
  Box* b = boxAt(n);
  if (!b) return false;
  auto* r = new BoxWindow;
  r->box = n;
  SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(r));
  readPlacement(b->node->name, *r);
  const ToolBoxEntries entries = layoutEntries(b->node);
  setLimits(*r, entries);
  const ToolBoxMetrics& m = toolBoxes().metrics;
  if (r->width == 0 || r->height == 0) {
    // A wanted height of 0 is raised to the minimum, so a box without a stored size opens as one
    // row.
    const SIZE oneRow = sysKrnlFitToolBoxWidth(m, entries, 0);
    r->width = oneRow.cx;
    r->height = oneRow.cy;
  }
  // std::clamp needs its lower bound not above the upper one, hence the max around the limit.
  r->width = std::clamp(static_cast<int>(r->width), static_cast<int>(r->minimum.cx),
                        std::max(r->minimum.cx, r->maximum.cx));
  r->height = std::clamp(static_cast<int>(r->height), static_cast<int>(r->minimum.cy),
                         std::max(r->minimum.cy, r->maximum.cy));
  // Keeps a minimum-size box on the screen if the settings come from a larger one: with a width of
  // 1024 and a minimum of 47, x is at most 977.
  r->x = std::clamp(r->x, 0, std::max(0, screenWidth() - static_cast<int>(r->minimum.cx)));
  r->y = std::clamp(r->y, 0, std::max(0, screenHeight() - static_cast<int>(r->minimum.cy)));
  // Set before the window is moved and filled, so the box already knows its window while the
  // messages of those calls run.
  b->window = window;
  MoveWindow(window, r->x, r->y, r->width, r->height, FALSE);
  sysKrnlSetToolSysMenu(window, kToolBoxCommand);
  if (!makeButtons(window, *r, b->node)) {
    b->window = nullptr;
    return false;
  }
  layoutButtons(window, *r);
  // Set last, so a window whose creation failed does not overwrite the stored placement on its way
  // out.
  r->made = true;
  return true;
}

// ---------------------------------------------------------------- sizing by the user

int cornerEdge(int hit, POINT p, const RECT& wr) {
  // A drag changes one axis, so a corner goes to the nearer edge. A point 2 pixels from the left
  // and 5 from the top counts as HTLEFT; equal distances go to the top or bottom.
  switch (hit) {
    case HTTOPLEFT: return p.x - wr.left < p.y - wr.top ? HTLEFT : HTTOP;
    case HTTOPRIGHT: return wr.right - p.x < p.y - wr.top ? HTRIGHT : HTTOP;
    case HTBOTTOMLEFT: return p.x - wr.left < wr.bottom - p.y ? HTLEFT : HTBOTTOM;
    case HTBOTTOMRIGHT: return wr.right - p.x < wr.bottom - p.y ? HTRIGHT : HTBOTTOM;
    default: return hit;
  }
}

// The sizing border's part under a screen point, corners as one of their edges.
LRESULT hitTest(HWND window, LPARAM lParam) {
  LRESULT hit = DefWindowProcA(window, WM_NCHITTEST, 0, lParam);
  if (hit != HTBORDER) return hit;
  RECT wr;
  GetWindowRect(window, &wr);
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const ToolBoxMetrics& m = toolBoxes().metrics;
  // The bands are as wide as the sizing frame. The right and bottom of a RECT lie just outside the
  // window, hence >= there.
  const bool left = p.x < wr.left + m.fx, right = p.x >= wr.right - m.fx;
  const bool top = p.y < wr.top + m.fy, bottom = p.y >= wr.bottom - m.fy;
  int edge = HTBORDER;
  if (top) edge = left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
  else if (bottom) edge = left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
  else if (left) edge = HTLEFT;
  else if (right) edge = HTRIGHT;
  return cornerEdge(edge, p, wr);
}

// Draws (or, drawn again, removes) the tracking frame on the screen.
void invertFrame(const BoxWindow& r, const RECT& f) {
  HDC dc = GetDC(nullptr);
  if (!dc) return;
  const ToolBoxMetrics& m = toolBoxes().metrics;
  // The strips are as thick as the sizing frame without its border line, and at least 1 pixel so
  // that the frame stays visible on thin borders.
  const int tx = std::max(1, m.fx - m.cxb), ty = std::max(1, m.fy - m.cyb);
  const int w = f.right - f.left, h = f.bottom - f.top;
  HGDIOBJ old = SelectObject(dc, r.brush ? static_cast<HGDIOBJ>(r.brush) : GetStockObject(GRAY_BRUSH));
  // PATINVERT combines by exclusive or, so a second call with the same rectangle and brush
  // restores the screen.
  PatBlt(dc, f.left, f.top, w, ty, PATINVERT);
  PatBlt(dc, f.left, f.bottom - ty, w, ty, PATINVERT);
  // The side strips leave out the corners. Inverting those twice in one call would make them
  // vanish.
  PatBlt(dc, f.left, f.top + ty, tx, h - 2 * ty, PATINVERT);
  PatBlt(dc, f.right - tx, f.top + ty, tx, h - 2 * ty, PATINVERT);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
}

// Turns the pointer's position into the rectangle the box would take. The dragged axis follows the
// mouse and the other one comes from the layout, while the edges opposite the drag stay put.
RECT candidate(const BoxWindow& r, POINT screen) {
  const Box* b = boxAt(r.box);
  const ToolBoxMetrics& m = toolBoxes().metrics;
  const ToolBoxEntries entries = b ? layoutEntries(b->node) : ToolBoxEntries{};
  const RECT& s = r.startRect;
  const int dx = screen.x - r.start.x, dy = screen.y - r.start.y;
  RECT out = s;
  if (r.edge == HTLEFT || r.edge == HTRIGHT) {
    // Moving the left edge left widens the box: 200 wide and dx = -20 gives 220.
    int width = (s.right - s.left) + (r.edge == HTLEFT ? -dx : dx);
    width = std::max(width, toolBoxMinWidth(m));
    const int height = toolBoxSizeFor(m, entries, width).cy;
    if (r.edge == HTLEFT) out = {s.right - width, s.bottom - height, s.right, s.bottom};
    else out = {s.left, s.top, s.left + width, s.top + height};
  } else {
    const int wanted = (s.bottom - s.top) + (r.edge == HTTOP ? -dy : dy);
    // The pointer gives the greatest height allowed; the result is the narrowest fit within it, so
    // the frame jumps by whole rows.
    const SIZE size = sysKrnlFitToolBoxWidth(m, entries, wanted);
    if (r.edge == HTTOP) out = {s.right - size.cx, s.bottom - size.cy, s.right, s.bottom};
    else out = {s.left, s.top, s.left + size.cx, s.top + size.cy};
  }
  return out;
}

void startSizing(HWND window, BoxWindow& r, int edge, POINT screen) {
  kernel().dragMode = kDragSizing;
  r.edge = edge;
  r.start = screen;
  GetWindowRect(window, &r.startRect);
  // Starts at the present rectangle, so a press without a move leaves the box where it was.
  r.frame = r.startRect;
  r.pattern = LoadBitmapA(kernel().instance, MAKEINTRESOURCEA(kBitmapSizingPattern));
  r.brush = r.pattern ? CreatePatternBrush(r.pattern) : nullptr;
  // With the capture, moves and the release reach this window even when the pointer is outside it.
  SetCapture(window);
  invertFrame(r, r.frame);
  r.frameDrawn = true;
}

void moveSizing(BoxWindow& r, POINT screen) {
  const RECT next = candidate(r, screen);
  // Small moves often give the same fitted size; leaving here avoids needless flicker.
  if (EqualRect(&next, &r.frame)) return;
  // The old frame must be removed before r.frame changes, or its rectangle is lost and the strips
  // stay on the screen.
  if (r.frameDrawn) invertFrame(r, r.frame);
  r.frame = next;
  invertFrame(r, r.frame);
  r.frameDrawn = true;
}

void endSizing(HWND window, BoxWindow& r) {
  // Comes before the brush is deleted, since removing the frame takes the pattern it was drawn
  // with.
  if (r.frameDrawn) invertFrame(r, r.frame);
  r.frameDrawn = false;
  if (r.brush) DeleteObject(r.brush);
  if (r.pattern) DeleteObject(r.pattern);
  r.brush = nullptr;
  r.pattern = nullptr;
  // A nonzero edge marks a running drag, so it is cleared before the capture and position calls
  // below can send messages back to this window.
  r.edge = 0;
  kernel().dragMode = 0;
  if (GetCapture() == window) ReleaseCapture();
  const RECT& f = r.frame;
  // The box itself changes size here, not during the drag. WM_CANCELMODE also ends up here, so the
  // last frame is applied then too.
  SetWindowPos(window, nullptr, f.left, f.top, f.right - f.left, f.bottom - f.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// WM_MOUSEMOVE carries client coordinates while the sizing works in screen ones. The signed macros
// keep positions left of or above the window negative.
POINT screenOf(HWND window, LPARAM clientPoint) {
  POINT p{GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint)};
  ClientToScreen(window, &p);
  return p;
}

// ---------------------------------------------------------------- messages

LRESULT setShown(HWND window, BoxWindow& r, int show) {
  const int previous = r.visible;
  r.visible = show ? 1 : 0;
  if (show) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    layoutButtons(window, r);
  } else {
    ShowWindow(window, SW_HIDE);
  }
  return previous;
}

// Item n of the system menu stands for box n. Boxes marked as shown are greyed, this one included,
// so a swap can be chosen only with a hidden box.
void greyVisibleBoxes(HMENU systemMenu) {
  for (int n = 0; n < sysKrnlGetToolBoxCount(); ++n) {
    EnableMenuItem(systemMenu, kToolBoxSysItem + static_cast<UINT>(n),
                   MF_BYCOMMAND | (sysKrnlIsToolBoxVisible(n) ? MF_GRAYED : MF_ENABLED));
  }
}

// This box hides; box n shows where this one stood.
void swapTo(HWND window, const BoxWindow& r, int n) {
  const int x = r.x, y = r.y;
  SendMessageA(window, kSetShown, 0, 0);
  HWND other = sysKrnlCreateToolBoxWindow(n);
  if (!other) return;
  // Moved before it is shown, so the other box does not appear at its own old place first.
  SetWindowPos(other, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageA(other, kSetShown, 1, 0);
}

LRESULT onSysCommand(HWND window, BoxWindow& r, WPARAM wParam, LPARAM lParam) {
  const UINT id = static_cast<UINT>(wParam);
  if (id == kToolBoxCommand) {
    runKernelCommand(kToolBoxCommand);
    return 0;
  }
  // The box items are compared by their whole id, because their low bits tell the boxes apart.
  if (id >= kToolBoxSysItem && id < kToolBoxSysItem + static_cast<UINT>(kMaxToolBoxes)) {
    swapTo(window, r, static_cast<int>(id - kToolBoxSysItem));
    return 0;
  }
  // Windows uses the low four bits of a system command itself, so they are masked off. Closing
  // merely hides the box; its window and buttons stay for the next showing.
  if ((id & 0xFFF0) == SC_CLOSE) {
    SendMessageA(window, kSetShown, 0, 0);
    return 0;
  }
  return DefWindowProcA(window, WM_SYSCOMMAND, wParam, lParam);
}

void onPositionChanged(HWND window, BoxWindow& r, const WINDOWPOS* wp) {
  // An iconic window's position is not taken over, so the normal place and size stay in the
  // record.
  if (!wp || IsIconic(window)) return;
  // The record's place and size go in by reference, and the buttons flow again when the call
  // reports a change.
  if (followPlacement(window, *wp, r.x, r.y, r.width, r.height)) layoutButtons(window, r);
  if (wp->flags & SWP_SHOWWINDOW) layoutButtons(window, r);
}

LRESULT ToolBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) return onCreate(window, reinterpret_cast<const CREATESTRUCTA*>(lParam)) ? 0 : -1;
  BoxWindow* r = recordOf(window);
  // Messages sent before WM_CREATE, such as WM_NCCREATE, find no record yet.
  if (!r) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_DESTROY:
      // The settings are written here, while the window still has its title to use as the key.
      if (r->made) writePlacement(window, *r);
      if (Box* b = boxAt(r->box); b && b->window == window) b->window = nullptr;
      if (r->edge) endSizing(window, *r);
      return 0;
    // The record is freed with the window's last message and not in WM_DESTROY, after which
    // messages can still arrive that use it.
    case WM_NCDESTROY:
      SetWindowLongPtrA(window, 0, 0);
      delete r;
      return DefWindowProcA(window, message, wParam, lParam);
    case kGetShown: return r->visible;
    case kSetShown: return setShown(window, *r, static_cast<int>(wParam));
    case WM_WINDOWPOSCHANGED:
      onPositionChanged(window, *r, reinterpret_cast<const WINDOWPOS*>(lParam));
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
      info->ptMinTrackSize = {r->minimum.cx, r->minimum.cy};
      info->ptMaxTrackSize = {std::max(r->minimum.cx, r->maximum.cx), std::max(r->minimum.cy, r->maximum.cy)};
      return 0;
    }
    case WM_NCHITTEST: return hitTest(window, lParam);
    case WM_NCLBUTTONDOWN:
      // Starts the module's own tracking and returns without DefWindowProcA, which would run the
      // standard sizing loop. A drag already under way elsewhere blocks it.
      if ((wParam == HTLEFT || wParam == HTRIGHT || wParam == HTTOP || wParam == HTBOTTOM) && kernel().dragMode == 0) {
        startSizing(window, *r, static_cast<int>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTCAPTION) {
        runKernelCommand(kToolBoxCommand);
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_MOUSEMOVE:
      if (r->edge) {
        moveSizing(*r, screenOf(window, lParam));
      } else {
        toolWindowTrackChild(window, lParam);
      }
      return 0;
    case WM_LBUTTONUP:
      if (r->edge) endSizing(window, *r);
      return 0;
    case WM_CANCELMODE:
      if (r->edge) endSizing(window, *r);
      return 0;
    case WM_SYSCOMMAND: return onSysCommand(window, *r, wParam, lParam);
    case WM_INITMENUPOPUP:
      // The high word is set for the window's system menu, the one that holds the box items.
      if (HIWORD(lParam)) greyVisibleBoxes(reinterpret_cast<HMENU>(wParam));
      return 0;
    case WM_MENUSELECT: toolWindowMenuSelect(kHelpSource, wParam, lParam); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      toolWindowKey(wParam, lParam);
      // System keys still go on to DefWindowProcA, so Alt combinations keep their usual effect.
      return message == WM_KEYDOWN ? 0 : DefWindowProcA(window, message, wParam, lParam);
    default: return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool registerToolButtonClass() {
  WNDCLASSA wc{};
  // CS_GLOBALCLASS lets other modules of the process create these buttons too.
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
  wc.lpfnWndProc = ToolButtonProc;
  wc.cbWndExtra = sizeof(void*);
  wc.hInstance = kernel().instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "TVornToolButton";
  return RegisterClassA(&wc) != 0;
}

bool registerBoxClass() {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_BYTEALIGNWINDOW;
  wc.lpfnWndProc = ToolBoxProc;
  wc.cbWndExtra = sizeof(void*);
  wc.hInstance = kernel().instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  wc.lpszClassName = "TVornToolBox";
  return RegisterClassA(&wc) != 0;
}

template <class Fn>
void eachVisibleButton(Fn fn) {
  for (const Box& b : toolBoxes().boxes) {
    // Buttons in hidden boxes are passed over and keep their old state until an update comes after
    // the box is shown.
    if (!IsWindow(b.window) || !IsWindowVisible(b.window)) continue;
    if (BoxWindow* r = recordOf(b.window)) {
      for (HWND button : r->buttons) fn(button);
    }
  }
}

}  // namespace

bool registerToolBoxClasses() { return registerBoxClass() && registerToolButtonClass() && registerToolHelpClass(); }

// Returns the box's window, making it on first use. It is created without WS_VISIBLE and with no
// size: onCreate sets the placement, and showing it is left to kSetShown or
// sysKrnlShowAllToolBoxes.
HWND sysKrnlCreateToolBoxWindow(int n) {
  Box* b = boxAt(n);
  if (!b) return nullptr;
  if (IsWindow(b->window)) return b->window;
  return CreateWindowExA(0, "TVornToolBox", b->node->name, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPSIBLINGS,
                         0, 0, 0, 0, sysKrnlGetTopWindow(), nullptr, kernel().instance,
                         reinterpret_cast<void*>(static_cast<intptr_t>(n)));
}

const char* toolBoxExplanation(int n) {
  const Box* b = boxAt(n);
  return b ? b->node->explain : "";
}

}  // namespace krnl

using namespace krnl;

// Hides or brings back the boxes without touching their stored wish, so one the user had closed
// stays hidden when the others return.
RK_API void sysKrnlShowAllToolBoxes(int show) {
  for (const Box& b : toolBoxes().boxes) {
    if (!IsWindow(b.window)) continue;
    if (!show) {
      ShowWindow(b.window, SW_HIDE);
    } else if (SendMessageA(b.window, kGetShown, 0, 0)) {
      SetWindowPos(b.window, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
  }
}

RK_API void sysKrnlEnableAllToolBoxes(int enable) {
  for (const Box& b : toolBoxes().boxes) {
    if (IsWindow(b.window)) EnableWindow(b.window, enable ? TRUE : FALSE);
  }
}

RK_API void sysKrnlUpdateToolBoxState() {
  if (!kernel().settings.grayIcon) return;
  eachVisibleButton([](HWND button) {
    const bool can = sysKrnlCanStartCommand(static_cast<uint32_t>(GetDlgCtrlID(button)), kExecute, 0) != 0;
    // EnableWindow is called only on a change, which spares the repaint of buttons already in the
    // right state.
    if (can != (IsWindowEnabled(button) != 0)) EnableWindow(button, can ? TRUE : FALSE);
  });
}

RK_API void sysKrnlRedrawToolBoxCommand(CommandRecord* command) {
  // Only this setting bit makes the look depend on the running command, so without it there is
  // nothing to redraw. The button asks for the running command itself when it paints.
  if (!(kernel().settings.dentedIcon & 4) || !command) return;
  const int id = static_cast<int>(sysCmdGetCommandId(command));
  eachVisibleButton([id](HWND button) {
    if (GetDlgCtrlID(button) == id) InvalidateRect(button, nullptr, FALSE);
  });
}

RK_API int sysKrnlInitToolBoxes() {
  // Clears the earlier state first, so a second init reads the file afresh.
  sysKrnlTermToolBoxes();
  ToolBoxes& t = toolBoxes();
  t.metrics = chooseMetrics();
  t.heap = HeapCreate(0, 0, 0);
  t.root = t.heap ? newMenuPopup(t.heap, nullptr, 0, 0, nullptr) : nullptr;
  if (!t.root || !readToolBoxFile(t)) {
    std::fprintf(stderr, "the tool-box file cannot be read\n");
    sysKrnlTermToolBoxes();
    return false;
  }
  for (int n = 0; n < static_cast<int>(t.boxes.size()); ++n) {
    char text[kSettingSize] = "";
    sysKrnlGetProfileString("ToolBox", t.boxes[static_cast<size_t>(n)].node->name, "", text, sizeof text);
    // Boxes marked as shown get a window now, but it stays hidden until sysKrnlShowAllToolBoxes or
    // kSetShown.
    if (sysKrnlGetStringIntValue(text, 1, 0) != 0) sysKrnlCreateToolBoxWindow(n);
  }
  return true;
}

// The order matters: a dying window writes its settings and looks up its box, so the windows go
// first, then the heap with the nodes, then the list.
RK_API void sysKrnlTermToolBoxes() {
  ToolBoxes& t = toolBoxes();
  for (const Box& b : t.boxes) {
    if (IsWindow(b.window)) DestroyWindow(b.window);
  }
  if (t.heap) HeapDestroy(t.heap);
  t.heap = nullptr;
  t.root = nullptr;
  t.boxes.clear();
}

MenuPopupNode* sysKrnlGetToolBoxNode(int index) {
  Box* b = boxAt(index);
  return b ? b->node : nullptr;
}

RK_API int sysKrnlGetToolBoxCount(void) { return static_cast<int>(toolBoxes().boxes.size()); }

// The handle is the node itself and is valid until the boxes are terminated.
RK_API void* sysKrnlGetToolBoxHandle(int n) {
  Box* b = boxAt(n);
  return b ? b->node : nullptr;
}

RK_API int sysKrnlGetToolBoxTitle(void* handle, char* buffer, int size, uint8_t* letter, uint8_t* katakana) {
  if (!handle || !buffer || size < 1 || !letter || !katakana) return 0;
  const auto* node = static_cast<const MenuPopupNode*>(handle);
  rkSjisCopy(buffer, static_cast<size_t>(size), node->name);
  *letter = node->letter;
  *katakana = node->katakana;
  return 1;
}

// Answers with the stored wish, not with what is on the screen; a box without a window counts as
// not visible.
RK_API int sysKrnlIsToolBoxVisible(int n) {
  Box* b = boxAt(n);
  return b && IsWindow(b->window) ? static_cast<int>(SendMessageA(b->window, kGetShown, 0, 0)) : 0;
}

RK_API int sysKrnlShowToolBox(int n, int show) {
  const int flag = sysKrnlIsToolBoxVisible(n);
  // Nothing to change, so hiding a box that has no window does not create one.
  if ((flag != 0) == (show != 0)) return flag;
  HWND window = sysKrnlCreateToolBoxWindow(n);
  if (!window) return 0;
  SendMessageA(window, kSetShown, show ? 1 : 0, 0);
  return flag;
}
