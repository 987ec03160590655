// What the files of platform/window share: window classes, windows and
// their tree, the thread's queue, timers, hooks, input state, menus and the
// control and dialog data kept per window. The whole window system is one
// process-wide state object used by one thread (the engine's), as the
// engine itself is single-threaded.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../gdi/raster.h"
#include "RkWin.h"
#include "RkWinTest.h"

namespace rk::win {

// Names compared without regard to ASCII case (class names, properties).
struct FoldLess {
  bool operator()(const std::string& a, const std::string& b) const;
};
bool equalFold(std::string_view a, std::string_view b);

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int classExtra = 0;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::string menuName;
  std::vector<LONG_PTR> classSlots;
  bool system = false;  // always registered; reset keeps it
  int liveWindows = 0;
};

// Per-window data of a standard control or of a dialog; owned by the window.
struct Extension {
  virtual ~Extension() = default;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  HINSTANCE instance = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string text;          // code page 932
  HWND parent = nullptr;     // child windows only
  HWND owner = nullptr;      // top-level windows only
  std::vector<HWND> children;  // Z order, top first
  UINT_PTR id = 0;           // control id of a child
  HMENU menu = nullptr;      // menu bar of a top-level window
  HMENU systemMenu = nullptr;
  RECT rect{};               // window rectangle in the parent's client coordinates (screen for top-level)
  RECT client{};             // client rectangle relative to the window's top-left corner
  RECT normal{};             // restored rectangle (parent coordinates)
  POINT minPosition{-1, -1};
  POINT maxPosition{-1, -1};
  bool restoreToMaximized = false;
  std::vector<LONG_PTR> slots;  // extra words
  LONG_PTR userData = 0;
  std::map<std::string, HANDLE, FoldLess> props;
  RECT update{};             // pending paint (client coordinates), empty when none
  bool updateErase = false;
  std::shared_ptr<gdi::Raster> surface;       // client area
  std::shared_ptr<gdi::Raster> wholeSurface;  // GetWindowDC
  bool destroying = false;
  bool scrollBarsShown = true;  // WS_VSCROLL / WS_HSCROLL take room
  HFONT font = nullptr;         // WM_SETFONT of windows that keep none themselves
  std::unique_ptr<Extension> extension;
};

// The posted and input entries of the queue hold the message and, for input,
// what the hooks see.
struct QueuedMessage {
  MSG msg{};
  bool input = false;
  UINT hitTest = HTCLIENT;
};

struct Timer {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT interval = 0;
  TIMERPROC proc = nullptr;
  int64_t due = 0;   // platform clock, ms
  uint64_t order = 0;
};

struct Hook {
  HHOOK handle = nullptr;
  int type = 0;
  HOOKPROC proc = nullptr;
};

struct MenuItem {
  UINT flags = 0;     // MF_ bits: state, separator, popup, kind
  UINT_PTR id = 0;
  HMENU popup = nullptr;
  std::string text;
};

struct Menu {
  bool popup = false;
  bool system = false;
  std::vector<MenuItem> items;
};

// Icons and cursors: a picture and, for system ones, the IDC_/IDI_ number.
struct Icon {
  std::shared_ptr<gdi::Raster> image;
  int systemId = 0;  // 0 for a module's own
  bool cursor = false;
};

struct Drop {
  POINT point{};        // client coordinates of the target
  bool nonClient = false;
  std::vector<std::string> files;
};

// The state of the whole window system.
struct System {
  std::map<uintptr_t, std::shared_ptr<Window>> windows;
  std::vector<HWND> topLevel;  // Z order, top first
  uintptr_t nextWindow = 0x00010000;
  std::map<std::string, std::shared_ptr<WindowClass>, FoldLess> classes;
  ATOM nextAtom = 0xC000;

  std::deque<QueuedMessage> posted;
  std::deque<QueuedMessage> input;
  bool quitPending = false;
  int quitCode = 0;
  DWORD lastMessageTime = 0;
  POINT lastMessagePos{};

  std::vector<Timer> timers;
  uint64_t nextTimerOrder = 1;
  UINT_PTR nextThreadTimerId = 0x7F00;

  std::vector<Hook> hooks;  // newest first

  HWND focus = nullptr;
  HWND active = nullptr;
  HWND lastActive = nullptr;
  HWND capture = nullptr;
  bool appActive = false;
  BYTE keys[256] = {};       // as of the last retrieved input message
  BYTE asyncKeys[256] = {};  // as of the last injected event
  BYTE asyncPressed[256] = {};
  int asyncPressAt[256] = {};  // reads left until a scheduled press shows (0: none)
  POINT cursor{0, 0};
  struct LastPress {
    HWND window = nullptr;
    UINT message = 0;
    DWORD time = 0;
    POINT point{};
  } lastPress;
  UINT doubleClickTime = 500;

  std::map<uintptr_t, std::unique_ptr<Menu>> menus;
  std::map<uintptr_t, std::vector<ACCEL>> accelerators;
  std::map<uintptr_t, Icon> icons;
  std::map<uintptr_t, Drop> drops;
  std::map<uintptr_t, Hook*> hookHandles;
  uintptr_t nextUserObject = 0x30000000;
  uintptr_t nextMenu = 0x20000000;
  HCURSOR currentCursor = nullptr;
  int cursorCount = 0;
};

System& sys();
uintptr_t newUserHandle();  // icons, cursors, accelerators, hooks, drops

// ---------------------------------------------------------------- windows
std::shared_ptr<Window> find(HWND window);  // null for a destroyed or unknown window
bool isChildWindow(const Window& w);
// The list of siblings a window is kept in (its parent's children or the top level).
std::vector<HWND>* siblingsOf(const Window& w);
HWND topLevelOf(HWND window);  // the window itself when it is top-level
bool ownedBy(HWND window, HWND owner);  // directly or through other owned windows
void keepOwnedInFront(Window& w);       // after a top-level window moved in the z-order
// Screen position of a window's client origin and of its top-left corner.
POINT clientOrigin(const Window& w);
POINT windowOrigin(const Window& w);
int clientWidth(const Window& w);
int clientHeight(const Window& w);
RECT screenRect(const Window& w);
// The client rectangle a window of this style gets inside `window`
// (window coordinates relative to its own corner).
RECT clientFor(const Window& w, int width, int height);
bool visibleChain(const Window& w);
// The window's MINMAXINFO: the defaults of its frame, then WM_GETMINMAXINFO.
MINMAXINFO minMaxInfo(HWND window);
void invalidateAll(HWND window, bool children);
HWND findPaintWindow(HWND filter);  // the first visible window (of the filter) with an update region
LRESULT send(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// WM_COMMAND notification of a control to its parent.
void notifyParent(HWND control, UINT code);
// The control window procedures and the MDI client's.
LRESULT staticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT buttonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT editProc(HWND, UINT, WPARAM, LPARAM);
LRESULT comboProc(HWND, UINT, WPARAM, LPARAM);
LRESULT listBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT scrollBarProc(HWND, UINT, WPARAM, LPARAM);
bool listPickItem(HWND list, int index, bool doubleClick);
LRESULT mdiClientProc(HWND, UINT, WPARAM, LPARAM);
LRESULT dialogClassProc(HWND, UINT, WPARAM, LPARAM);
void registerSystemClasses();
bool comboPickItem(HWND combo, int index);  // a user's pick in the dropped list
int comboDrawDroppedItems(HWND combo, HDC dc);  // the dropped list's owner-drawn entries
std::shared_ptr<WindowClass> findClass(const char* name);

// A window's extension data of type T, made on first use; null for no
// window or one that keeps data of another type.
template <typename T>
T* ensureExtension(HWND window) {
  std::shared_ptr<Window> w = find(window);
  if (!w) return nullptr;
  if (!w->extension) w->extension = std::make_unique<T>();
  return dynamic_cast<T*>(w->extension.get());
}
inline bool isCtlColorMessage(UINT message) {
  return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

// ---------------------------------------------------------------- focus, activation, show
enum class ShowState : uint8_t { kNormal, kMinimized, kMaximized };
// Moves the window into the state (saving or taking its restored
// rectangle) through SetWindowPos with SWP_FRAMECHANGED and `flags`.
void changeShowState(HWND window, ShowState state, UINT flags);
void activate(HWND topLevel, int how);  // WA_ACTIVE or WA_CLICKACTIVE; null deactivates
void windowHidden(HWND window);  // moves focus and activation away from a hidden window
void windowDestroyed(HWND window);  // forgets focus, capture, activation, timers and messages of it
HWND nextActivatable(HWND except);

// ---------------------------------------------------------------- input injection (the test driver)
void injectMouse(int button, bool down, POINT screen);  // button -1: a move
void injectKey(int virtualKey, bool down, int repeat = 1);  // repeat: the count of a held key
void injectChar(BYTE c);
bool injectDrop(POINT screen, const std::vector<std::string>& files);

// ---------------------------------------------------------------- queue
bool peek(MSG* msg, HWND window, UINT first, UINT last, UINT remove, bool allowQuit = true);
void postInput(const MSG& msg, UINT hitTest);
void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
int64_t nextTimerDue();  // INT64_MAX when none
void dropTimersOf(HWND window);
// The earliest due timer of the filter, as its WM_TIMER; with `remove`
// its next due time counts from now.
bool takeDueTimer(HWND filter, bool remove, MSG* out);
bool timerDue();
// Hooks
LRESULT callHooks(int type, int code, WPARAM wParam, LPARAM lParam);
bool hasHooks(int type);

// ---------------------------------------------------------------- menus
Menu* menuOf(HMENU menu);
HMENU makeSystemMenu(const Window& w);
void destroyMenuTree(HMENU menu);

// ---------------------------------------------------------------- dialogs
bool isDialog(HWND window);
HWND dialogFocusTarget(HWND dialog);
// True once EndDialog was called for the dialog (its result to `result`).
bool dialogEnded(HWND dialog, INT_PTR* result);
void resetModal();  // forgets the test driver's modal responder

// ---------------------------------------------------------------- metrics
void resetMetrics();
void resetClipboard();  // empties the process's clipboard and closes it
void setMetric(int index, int value);
// What the recorders saw (help calls, input-method calls) and the input
// method's open state per window.
struct Recorders {
  std::vector<rk::wintest::HelpCall> help;
  std::vector<rk::wintest::ImeCall> ime;
  std::map<HWND, bool> imeOpen;
  UINT errorMode = 0;
};
Recorders& recorders();
void resetRecorders();
COLORREF sysColour(int index);

// ---------------------------------------------------------------- resources
struct ResourceRef;
std::shared_ptr<gdi::Raster> rasterFromDib(const uint8_t* bytes, size_t size);
const std::vector<uint8_t>* resourceBytes(HMODULE module, const char* type, const char* name);

// ---------------------------------------------------------------- helpers
std::string nameKey(const char* nameOrAtom);  // "#123" for integer names
inline LPARAM pointParam(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }
int copyText(const std::string& text, char* buffer, int size);  // cut at a character boundary

}  // namespace rk::win
