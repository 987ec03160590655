// The list of drawing windows: its heap and records, creation with the
// default 1 : sqrt(2) view size and cascading, destruction, the list walks
// and the drawing windows of one drawing. The list is made at the library
// table's start and its heap (every record with it) destroyed at its end.
#include <algorithm>

#include "RkDB32/drawings.h"
#include "RkSys32.h"
#include "draw_windows.h"
#include "frame_window.h"

namespace krnl {

namespace {

// Keeps a record for each drawing window in one private heap, linked behind a head record that
// carries links only; the walks follow next from the head until null. Creation settles the
// placement, allocates the record, makes the system window and only then links the record;
// destruction takes the window down first, then unlinks and frees the record. Both the heap and
// the screen aspect come from sysWndInitWindowList, so it has to succeed before a window can be
// created. Functions handed a record pointer look it up in the list before reading through it.
constexpr int kStateMaximised = 2;
constexpr int kStateBySetting = 3;
constexpr int kKindSeparate = 0;
constexpr double kViewProportion = 1.4142135623730951;  // the default view is 1 : sqrt(2)
// The arrangement of cascaded windows: this many steps stay free at the
// right and bottom when the default size is chosen.
constexpr int kCascadeReserve = 3;
const char* const kWindowSection = "Window";
const char* const kMaximizeKey = "MDIMaximize";

// The cast relies on the record starting with the links of a RingList, so those fields must stay
// first.
RingList* ring(DrawWindowRecord* w) { return reinterpret_cast<RingList*>(w); }

// Returns 0.0 when no device context or density is available; sysWndInitWindowList treats that as
// failure, which keeps later divisions by the aspect valid.
double screenAspect() {
  HDC dc = GetDC(frame().frame);
  if (!dc) return 0.0;
  int x = GetDeviceCaps(dc, LOGPIXELSX), y = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(frame().frame, dc);
  return x > 0 && y > 0 ? static_cast<double>(y) / x : 0.0;
}

// The default outer size: the 1 : sqrt(2) view that fits the MDI client
// less three cascade steps.
void defaultSize(WndCreateParam& p, const RECT& client) {
  const POINT step = drawWindows().cascadeStep;
  // The floor of 1 keeps the division by vh valid in a tiny client. With a 1000 x 800 client,
  // steps of 20 and a frame adding 10 x 30, the room is 930 x 710; 930 / 710 is below 1.414, so
  // the width stays and the height becomes 658, giving a 940 x 688 window.
  int vw = std::max(1, static_cast<int>(client.right - kCascadeReserve * step.x - viewFrameWidth()));
  int vh = std::max(1, static_cast<int>(client.bottom - kCascadeReserve * step.y - viewFrameHeight()));
  if (static_cast<double>(vw) / vh > kViewProportion) {
    vw = static_cast<int>(kViewProportion * vh + 0.5);
  } else {
    vh = static_cast<int>(vw / kViewProportion + 0.5);
  }
  p.cx = vw + viewFrameWidth();
  p.cy = vh + viewFrameHeight();
}

// The next cascade position, restarting at the corner when the window
// would leave the client.
void cascade(WndCreateParam& p, const RECT& client) {
  DrawWindowList& list = drawWindows();
  POINT next = list.cascadeNext;
  if (p.cx + next.x > client.right || p.cy + next.y > client.bottom) next = {0, 0};
  if (p.x == kWndDefault) p.x = next.x;
  if (p.y == kWndDefault) p.y = next.y;
  // The position advances even when the caller left only one coordinate to the default.
  list.cascadeNext = {next.x + list.cascadeStep.x, next.y + list.cascadeStep.y};
}

WndCreateParam placementFor(const WndCreateParam* given, HWND client) {
  WndCreateParam p = given ? *given : WndCreateParam{kWndDefault, kWndDefault, kWndDefault, kWndDefault, 3, 1};
  RECT area;
  GetClientRect(client, &area);
  // The size is settled before the position because cascade tests p.cx and p.cy against the
  // client. The default size applies only when both extents are left open.
  if (p.cx == kWndDefault && p.cy == kWndDefault) defaultSize(p, area);
  if (p.x == kWndDefault || p.y == kWndDefault) cascade(p, area);
  if (p.state == kStateBySetting) p.state = drawWindows().mdiMaximize ? kStateMaximised : 0;
  return p;
}

DrawWindowRecord* newRecord(DrawingId id, const WndCreateParam& p) {
  DrawWindowList& list = drawWindows();
  auto* w = static_cast<DrawWindowRecord*>(HeapAlloc(list.heap, HEAP_ZERO_MEMORY, sizeof(DrawWindowRecord)));
  if (!w) return nullptr;
  w->serial = list.serial++;
  w->unitsX = 1.0;
  // Makes a unit equally long on screen both ways: at 96 dots across and 120 down the aspect is
  // 1.25, so unitsY is 0.8 and an inch holds 96 units in either direction.
  w->unitsY = 1.0 / list.aspect;
  w->viewWidth = w->viewHeight = 1;
  w->drawingId = id;
  w->separate = p.kind == kKindSeparate ? 1 : 0;
  return w;
}

void destroySystemWindow(const DrawWindowRecord& w) {
  if (!IsWindow(w.window)) return;
  HWND client = mdiClient();
  // An MDI child has to be destroyed through its client, which keeps its own account of children;
  // separate windows, or children left without a client, are destroyed directly.
  if (!w.separate && client) {
    SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w.window), 0);
  } else {
    DestroyWindow(w.window);
  }
}

void freeBackgrounds(DrawWindowRecord& w) {
  for (DrawWindowBackground& slot : w.background) {
    // The bitmaps are GDI objects outside the list's heap, so destroying the heap would not
    // release them. Resetting the slot prevents a second delete.
    if (slot.bitmap) DeleteObject(slot.bitmap);
    slot = DrawWindowBackground{};
  }
}

}  // namespace

int viewFrameWidth() { return 2 * GetSystemMetrics(SM_CXFRAME); }

int viewFrameHeight() {
  return 2 * GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION);
}

DrawWindowList& drawWindows() {
  // Allocated on first use and never deleted, so the reference stays valid until the process ends.
  static DrawWindowList* list = new DrawWindowList;
  return *list;
}

bool isDrawWindow(const DrawWindowRecord* window) {
  if (!window) return false;
  for (DrawWindowRecord* w = firstDrawWindow(); w; w = w->next) {
    if (w == window) return true;
  }
  return false;
}

DrawWindowRecord* firstDrawWindow() {
  DrawWindowRecord* head = drawWindows().head;
  return head ? head->next : nullptr;
}

DrawWindowRecord* nextDrawWindow(const DrawWindowRecord* window) { return window ? window->next : nullptr; }

DrawWindowRecord* recordOfWindow(HWND window) {
  if (!IsWindow(window)) return nullptr;
  auto* w = reinterpret_cast<DrawWindowRecord*>(GetWindowLongPtrA(window, 0));
  // The stored value is trusted only if it is found in the list. While a window is being created
  // its record is not linked yet, so this returns null.
  return isDrawWindow(w) ? w : nullptr;
}

}  // namespace krnl

using namespace krnl;

RK_API bool sysWndInitWindowList() {
  DrawWindowList& list = drawWindows();
  list = DrawWindowList{};
  list.aspect = screenAspect();
  if (list.aspect <= 0.0) return false;
  list.heap = HeapCreate(0, 0, 0);
  if (!list.heap) return false;
  list.head = reinterpret_cast<DrawWindowRecord*>(sysKrnlRingCreate(list.heap));
  if (!list.head) return false;
  list.mdiMaximize = sysKrnlGetProfileInt(kWindowSection, kMaximizeKey, 0) != 0;
  // Both steps use the caption height: a frame of 4, a border of 1 and a caption of 19 give 4 - 2
  // + 19 = 21.
  list.cascadeStep = {GetSystemMetrics(SM_CXFRAME) - 2 * GetSystemMetrics(SM_CXBORDER) + GetSystemMetrics(SM_CYCAPTION),
                      GetSystemMetrics(SM_CYFRAME) - 2 * GetSystemMetrics(SM_CYBORDER) + GetSystemMetrics(SM_CYCAPTION)};
  return true;
}

RK_API void sysWndTermWindowList() {
  DrawWindowList& list = drawWindows();
  if (!list.heap) return;
  // Bitmaps go first, while the records can still be read; the heap then takes all records with
  // it. The maximise setting is saved before the list is reset.
  for (DrawWindowRecord* w = firstDrawWindow(); w; w = w->next) freeBackgrounds(*w);
  HeapDestroy(list.heap);
  sysKrnlWriteProfileInt(kWindowSection, kMaximizeKey, list.mdiMaximize ? 1 : 0);
  list = DrawWindowList{};
}

RK_API DrawingId sysWndGetDrawingId(DrawWindowRecord* window) { return isDrawWindow(window) ? window->drawingId : 0; }

RK_API DrawWindowRecord* tvsWndCreateWindow(DrawingId id, const char* title, const WndCreateParam* param) {
  try {
    HWND client = mdiClient();
    if (!title || !client || !drawWindows().heap) return nullptr;
    WndCreateParam p = placementFor(param, client);
    DrawWindowRecord* w = newRecord(id, p);
    if (!w) return nullptr;
    w->window = w->separate ? sysWndCreateSeparateWindow(w, title, &p) : sysWndCreateMDIChild(w, title, &p);
    if (!w->window) {
      HeapFree(drawWindows().heap, 0, w);
      return nullptr;
    }
    // Linked only once the window exists, so a failed creation just frees the record. If linking
    // fails, the window goes before the record it refers to.
    if (!sysKrnlRingAppend(ring(drawWindows().head), ring(w))) {
      destroySystemWindow(*w);
      HeapFree(drawWindows().heap, 0, w);
      return nullptr;
    }
    // Run by hand because messages handled during creation could not find the unlinked record.
    sysWndUpdateWindowInfo(w->window);
    if (!w->separate && w->state != 1) sysWndSetActiveInfo(w->window);
    return w;
  } catch (...) {
    return nullptr;
  }
}

RK_API int tvsWndDestroyWindow(DrawWindowRecord* window) {
  if (!isDrawWindow(window)) return 0;
  // The window is destroyed while its record is still listed, so messages sent meanwhile can find
  // it. The active entry is cleared before the free so that it cannot point at released memory.
  destroySystemWindow(*window);
  freeBackgrounds(*window);
  if (!sysKrnlRingRemove(ring(window))) return 0;
  DrawWindowList& list = drawWindows();
  if (list.active == window) {
    list.active = nullptr;
    list.activeId = 0;
  }
  HeapFree(list.heap, 0, window);
  return 1;
}

RK_API int tvsWndGetWindowCount(void) {
  int count = 0;
  for (DrawWindowRecord* w = firstDrawWindow(); w; w = w->next) ++count;
  return count;
}

RK_API int tvsWndEnumWindowHandle(DrawWindowRecord** array, int max) {
  if (!array || max < 0) return -1;
  int count = 0;
  for (DrawWindowRecord* w = firstDrawWindow(); w && count < max; w = w->next) array[count++] = w;
  return count;
}

RK_API int sysWndDestroyDBWindows(DrawingId id) {
  DrawWindowRecord* w = firstDrawWindow();
  while (w) {
    // Read before the destruction, which frees w. The database is given the record's address cast
    // to HWND, not the system window.
    DrawWindowRecord* following = w->next;
    if (w->drawingId == id) {
      tvsDbUnRegistWindow(id, reinterpret_cast<HWND>(w));
      tvsWndDestroyWindow(w);
    }
    w = following;
  }
  return 1;
}
