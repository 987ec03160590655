// The Win32-shaped window services (USER) of our headless platform: window
// classes, windows, the thread's message queue, timers on the platform
// clock, hooks, input state, resources of modules, modeless dialogs, the
// standard controls Static, Button, Edit and ComboBox, menus and MDI. One
// thread (the engine's) owns every window; nothing is drawn on a screen and
// nothing blocks: tests drive input through RkWinTest.h.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- types
typedef uint16_t ATOM;
typedef struct HMENU__* HMENU;
typedef struct HICON__* HICON;
typedef HICON HCURSOR;
typedef struct HACCEL__* HACCEL;
typedef struct HHOOK__* HHOOK;
typedef struct HDROP__* HDROP;
typedef struct HRSRC__* HRSRC;
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef LRESULT (*HOOKPROC)(int code, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
typedef BOOL (*WNDENUMPROC)(HWND, LPARAM);
typedef int (*EDITWORDBREAKPROCA)(char* text, int current, int count, int code);

#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xFFFF))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xFF))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xFF))
#define MAKELONG(a, b) ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xFFFF)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xFFFF))) << 16))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
#define GET_X_LPARAM(lp) ((int)(SHORT)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(SHORT)HIWORD(lp))
#define MAKEINTRESOURCEA(i) ((char*)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
#define MAKEINTATOM(i) ((const char*)((ULONG_PTR)((WORD)(i))))

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG;

// ---------------------------------------------------------------- messages
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_WININICHANGE 0x001A
#define WM_SETTINGCHANGE WM_WININICHANGE
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_CHILDACTIVATE 0x0022
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_NCRBUTTONDBLCLK 0x00A6
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSELAST 0x0209
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_CAPTURECHANGED 0x0215
#define WM_MDICREATE 0x0220
#define WM_MDIDESTROY 0x0221
#define WM_MDIACTIVATE 0x0222
#define WM_MDIRESTORE 0x0223
#define WM_MDINEXT 0x0224
#define WM_MDIMAXIMIZE 0x0225
#define WM_MDITILE 0x0226
#define WM_MDICASCADE 0x0227
#define WM_MDIICONARRANGE 0x0228
#define WM_MDIGETACTIVE 0x0229
#define WM_MDISETMENU 0x0230
#define WM_DROPFILES 0x0233
#define WM_MDIREFRESHMENU 0x0234
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_USER 0x0400
#define WM_APP 0x8000

#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4

#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18

#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130

// ---------------------------------------------------------------- classes
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000

typedef struct tagWNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
} WNDCLASSA;

typedef struct tagWNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
  HICON hIconSm;
} WNDCLASSEXA;

// Class names are matched without regard to case and are unique in the
// process (whatever the instance): registering a name that is taken fails
// (ERROR_CLASS_ALREADY_EXISTS). Extra bytes are pointer-width slots, one per
// four bytes asked for: offset n addresses slot n / 4 (n a multiple of 4).
// The system classes "Button", "Edit", "Static", "ComboBox", "MDIClient"
// and the dialog class WC_DIALOG always exist.
RK_PLAT_API ATOM RegisterClassA(const WNDCLASSA* cls);
RK_PLAT_API ATOM RegisterClassExA(const WNDCLASSEXA* cls);
RK_PLAT_API BOOL UnregisterClassA(const char* name, HINSTANCE instance);  // fails while windows of it live
RK_PLAT_API BOOL GetClassInfoA(HINSTANCE instance, const char* name, WNDCLASSA* out);
RK_PLAT_API BOOL GetClassInfoExA(HINSTANCE instance, const char* name, WNDCLASSEXA* out);
RK_PLAT_API int GetClassNameA(HWND window, char* buffer, int size);
#define GCLP_MENUNAME (-8)
#define GCLP_HBRBACKGROUND (-10)
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCLP_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCLP_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCW_ATOM (-32)
#define GCLP_HICONSM (-34)
RK_PLAT_API ULONG_PTR GetClassLongPtrA(HWND window, int index);
RK_PLAT_API ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value);
#define ERROR_CLASS_ALREADY_EXISTS 1410
#define ERROR_CLASS_DOES_NOT_EXIST 1411
#define ERROR_CLASS_HAS_WINDOWS 1412
#define ERROR_INVALID_WINDOW_HANDLE 1400
#define ERROR_INVALID_MENU_HANDLE 1401
#define ERROR_CANNOT_FIND_WND_CLASS 1407
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813

// ---------------------------------------------------------------- windows
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD
#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_MDICHILD 0x00000040L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define CW_USEDEFAULT ((int)0x80000000)
#define HWND_DESKTOP ((HWND)0)
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)(intptr_t)-1)
#define HWND_NOTOPMOST ((HWND)(intptr_t)-2)

typedef struct tagCREATESTRUCTA {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  const char* lpszName;
  const char* lpszClass;
  DWORD dwExStyle;
} CREATESTRUCTA;

// A child window's `menu` is its control id. A top-level window given
// CW_USEDEFAULT gets the default place (0, 0) and size 768 x 576 of the
// fixed display; a child given it gets 0. Children are linked below their
// siblings (creation order is Z order), top-level windows above.
RK_PLAT_API HWND CreateWindowExA(DWORD exStyle, const char* className, const char* text, DWORD style, int x,
                                 int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                                 void* param);
#define CreateWindowA(c, t, s, x, y, w, h, p, m, i, a) CreateWindowExA(0, c, t, s, x, y, w, h, p, m, i, a)
RK_PLAT_API BOOL DestroyWindow(HWND window);
RK_PLAT_API BOOL IsWindow(HWND window);
RK_PLAT_API BOOL IsWindowVisible(HWND window);  // the window and all its ancestors
RK_PLAT_API BOOL IsWindowEnabled(HWND window);
RK_PLAT_API BOOL EnableWindow(HWND window, BOOL enable);  // nonzero when it was disabled
RK_PLAT_API BOOL IsChild(HWND parent, HWND window);
RK_PLAT_API BOOL IsIconic(HWND window);
RK_PLAT_API BOOL IsZoomed(HWND window);
RK_PLAT_API HWND GetParent(HWND window);  // the parent of a child, the owner of a top-level window
RK_PLAT_API HWND SetParent(HWND window, HWND parent);
RK_PLAT_API HWND GetDesktopWindow(void);
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3
RK_PLAT_API HWND GetAncestor(HWND window, UINT flags);
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
RK_PLAT_API HWND GetWindow(HWND window, UINT relation);
RK_PLAT_API HWND GetTopWindow(HWND parent);
RK_PLAT_API BOOL EnumWindows(WNDENUMPROC proc, LPARAM data);  // top-level windows, Z order
// Every descendant, depth first, each child before its own children.
RK_PLAT_API BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data);
RK_PLAT_API HWND FindWindowA(const char* className, const char* text);  // top-level; null matches any
RK_PLAT_API HWND FindWindowExA(HWND parent, HWND after, const char* className, const char* text);

#define GWLP_WNDPROC (-4)
#define GWLP_HINSTANCE (-6)
#define GWLP_HWNDPARENT (-8)
#define GWLP_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWLP_USERDATA (-21)
#define GWL_WNDPROC GWLP_WNDPROC
#define GWL_ID GWLP_ID
#define GWL_USERDATA GWLP_USERDATA
// Changing GWL_STYLE or GWL_EXSTYLE sends WM_STYLECHANGING and
// WM_STYLECHANGED; the frame is recalculated by SetWindowPos with
// SWP_FRAMECHANGED as on Windows. GWLP_WNDPROC subclasses the window.
typedef struct tagSTYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
} STYLESTRUCT;
RK_PLAT_API LONG_PTR GetWindowLongPtrA(HWND window, int index);
RK_PLAT_API LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
RK_PLAT_API LONG GetWindowLongA(HWND window, int index);
RK_PLAT_API LONG SetWindowLongA(HWND window, int index, LONG value);
RK_PLAT_API int GetDlgCtrlID(HWND window);
RK_PLAT_API LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
RK_PLAT_API LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
RK_PLAT_API BOOL SetPropA(HWND window, const char* name, HANDLE value);
RK_PLAT_API HANDLE GetPropA(HWND window, const char* name);
RK_PLAT_API HANDLE RemovePropA(HWND window, const char* name);

RK_PLAT_API BOOL SetWindowTextA(HWND window, const char* text);
RK_PLAT_API int GetWindowTextA(HWND window, char* buffer, int size);  // cut to size - 1, never inside a character
RK_PLAT_API int GetWindowTextLengthA(HWND window);

// ---------------------------------------------------------------- geometry and show state
RK_PLAT_API BOOL GetWindowRect(HWND window, RECT* out);  // screen coordinates
RK_PLAT_API BOOL GetClientRect(HWND window, RECT* out);  // (0, 0, width, height)
RK_PLAT_API BOOL ClientToScreen(HWND window, POINT* point);
RK_PLAT_API BOOL ScreenToClient(HWND window, POINT* point);
RK_PLAT_API int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
RK_PLAT_API BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
RK_PLAT_API BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
#define SWP_NOCLIENTSIZE 0x0800  // in WM_WINDOWPOSCHANGED: the client size stayed
#define SWP_NOCLIENTMOVE 0x1000  // in WM_WINDOWPOSCHANGED: the client origin stayed
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000

typedef struct tagWINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
} WINDOWPOS;

typedef struct tagNCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos;
} NCCALCSIZE_PARAMS;

typedef struct tagMINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
} MINMAXINFO;

// Moving and sizing send WM_WINDOWPOSCHANGING (after WM_GETMINMAXINFO for
// sizable windows, whose sizes are kept within the tracking sizes),
// WM_NCCALCSIZE when the size or frame changes, then WM_WINDOWPOSCHANGED,
// which the default procedure turns into WM_MOVE and WM_SIZE.
RK_PLAT_API BOOL SetWindowPos(HWND window, HWND after, int x, int y, int width, int height, UINT flags);
RK_PLAT_API BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
RK_PLAT_API BOOL BringWindowToTop(HWND window);
// The window last active among those the owner owns, else the owner; null
// for an unknown window.
RK_PLAT_API HWND GetLastActivePopup(HWND owner);

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
// Previous visibility. SW_RESTORE brings a minimised window back to the
// state it had before (maximised or normal); SW_SHOWNORMAL makes it normal.
// Minimised windows are SM_CXMINIMIZED x SM_CYMINIMIZED
// at their minimised position; maximised ones fill the screen (top-level) or
// the parent's client area, with their borders outside.
RK_PLAT_API BOOL ShowWindow(HWND window, int command);

#define WPF_SETMINPOSITION 0x0001
#define WPF_RESTORETOMAXIMIZED 0x0002
typedef struct tagWINDOWPLACEMENT {
  UINT length;
  UINT flags;
  UINT showCmd;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
} WINDOWPLACEMENT;
RK_PLAT_API BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* out);
RK_PLAT_API BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement);

// The deepest visible, enabled window under a screen point (statics are
// transparent to the mouse), or null.
RK_PLAT_API HWND WindowFromPoint(POINT point);
RK_PLAT_API HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);

// ---------------------------------------------------------------- painting
typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT;
// A window's update region is one rectangle (the union of what was
// invalidated) in client coordinates; hidden windows take no invalidation
// and are invalidated whole when shown.
RK_PLAT_API BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
RK_PLAT_API BOOL ValidateRect(HWND window, const RECT* rect);
RK_PLAT_API BOOL GetUpdateRect(HWND window, RECT* out, BOOL erase);
RK_PLAT_API BOOL UpdateWindow(HWND window);  // sends WM_PAINT now when an update is pending
RK_PLAT_API HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
RK_PLAT_API BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
RK_PLAT_API HDC GetDC(HWND window);        // null: the screen
RK_PLAT_API HDC GetWindowDC(HWND window);  // the whole window's surface
RK_PLAT_API int ReleaseDC(HWND window, HDC dc);
RK_PLAT_API HWND WindowFromDC(HDC dc);

// ---------------------------------------------------------------- messages and the queue
// Sent messages call the window procedure at once (nested sends nest).
// Retrieval order: posted messages, then input (mouse and keys), WM_QUIT,
// WM_PAINT for windows with an update region, and WM_TIMER for due timers.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002
RK_PLAT_API LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
RK_PLAT_API BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);  // null: thread message
RK_PLAT_API BOOL PostThreadMessageA(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam);
RK_PLAT_API void PostQuitMessage(int exitCode);
RK_PLAT_API BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT remove);
// Waits for a message: with nothing queued it waits for the next timer (on
// the virtual clock by advancing it). With nothing queued and no timer no
// message can ever come: -1 (ERROR_INVALID_PARAMETER) instead of a hang.
RK_PLAT_API BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last);
// Waits until a message is queued (as GetMessageA waits); FALSE instead of
// a hang when none can ever come.
RK_PLAT_API BOOL WaitMessage(void);
RK_PLAT_API BOOL TranslateMessage(const MSG* msg);  // key downs post WM_CHAR / WM_SYSCHAR
RK_PLAT_API LRESULT DispatchMessageA(const MSG* msg);
RK_PLAT_API BOOL InSendMessage(void);
RK_PLAT_API DWORD GetMessageTime(void);
RK_PLAT_API DWORD GetMessagePos(void);  // screen point of the last retrieved message
RK_PLAT_API DWORD GetCurrentThreadId(void);
#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY)
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT)
#define QS_ALLINPUT (QS_ALLEVENTS | QS_SENDMESSAGE)
// High word: kinds waiting; low word the same (no "new since last call").
RK_PLAT_API DWORD GetQueueStatus(UINT flags);
RK_PLAT_API BOOL GetInputState(void);  // a mouse or key message is waiting

// ---------------------------------------------------------------- timers
// Timers run on the platform clock (virtual under test). A due timer is
// retrieved as one WM_TIMER however late it is; its next due time counts
// from that retrieval. Intervals below 10 ms are taken as 10.
RK_PLAT_API UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
RK_PLAT_API BOOL KillTimer(HWND window, UINT_PTR id);

// ---------------------------------------------------------------- hooks
#define WH_MSGFILTER (-1)
#define WH_KEYBOARD 2
#define WH_GETMESSAGE 3
#define WH_CBT 5
#define WH_MOUSE 7
#define HC_ACTION 0
#define HC_NOREMOVE 3
#define MSGF_DIALOGBOX 0
#define MSGF_MESSAGEBOX 1
#define MSGF_MENU 2
#define MSGF_USER 4096
typedef struct tagMOUSEHOOKSTRUCT {
  POINT pt;
  HWND hwnd;
  UINT wHitTestCode;
  ULONG_PTR dwExtraInfo;
} MOUSEHOOKSTRUCT;
// WH_MOUSE sees each mouse message as it is retrieved (a nonzero answer
// discards it), WH_KEYBOARD each key message likewise, WH_GETMESSAGE every
// retrieved message; WH_MSGFILTER is called by CallMsgFilterA (and by
// IsDialogMessageA with MSGF_DIALOGBOX). WH_CBT is accepted and never called.
RK_PLAT_API HHOOK SetWindowsHookExA(int id, HOOKPROC proc, HINSTANCE module, DWORD thread);
RK_PLAT_API BOOL UnhookWindowsHookEx(HHOOK hook);
RK_PLAT_API LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
RK_PLAT_API BOOL CallMsgFilterA(MSG* msg, int code);

// ---------------------------------------------------------------- input
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
#define VK_NUMPAD0 0x60
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_CLEAR 0x0C
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_SEPARATOR 0x6C
#define VK_F13 0x7C
#define VK_F14 0x7D
#define VK_F15 0x7E
#define VK_F16 0x7F
#define VK_F17 0x80
#define VK_F18 0x81
#define VK_F19 0x82
#define VK_F20 0x83
#define VK_F21 0x84
#define VK_F22 0x85
#define VK_F23 0x86
#define VK_F24 0x87
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
// Key state as of the last retrieved input message (bit 0x8000 down, bit 1
// toggled); GetAsyncKeyState as of the last injected event (bit 1: pressed
// since the previous GetAsyncKeyState call).
RK_PLAT_API SHORT GetKeyState(int key);
RK_PLAT_API SHORT GetAsyncKeyState(int key);
RK_PLAT_API BOOL GetKeyboardState(BYTE* out256);
RK_PLAT_API BOOL GetCursorPos(POINT* out);
RK_PLAT_API BOOL SetCursorPos(int x, int y);  // moves the pointer; no message
RK_PLAT_API HWND SetCapture(HWND window);
RK_PLAT_API BOOL ReleaseCapture(void);
RK_PLAT_API HWND GetCapture(void);
// SetFocus activates the window's top-level window first. The active
// window is a top-level window; WM_ACTIVATEAPP goes to every top-level
// window when the application becomes active or inactive.
RK_PLAT_API HWND SetFocus(HWND window);
RK_PLAT_API HWND GetFocus(void);
RK_PLAT_API HWND SetActiveWindow(HWND window);
RK_PLAT_API HWND GetActiveWindow(void);
RK_PLAT_API BOOL SetForegroundWindow(HWND window);
RK_PLAT_API HWND GetForegroundWindow(void);
RK_PLAT_API UINT GetDoubleClickTime(void);
RK_PLAT_API BOOL SetDoubleClickTime(UINT ms);  // 0 restores 500

// Dropped files (WM_DROPFILES carries the HDROP).
RK_PLAT_API void DragAcceptFiles(HWND window, BOOL accept);
RK_PLAT_API UINT DragQueryFileA(HDROP drop, UINT index, char* buffer, UINT size);  // 0xFFFFFFFF: the count
RK_PLAT_API BOOL DragQueryPoint(HDROP drop, POINT* clientPoint);  // FALSE: dropped on the non-client area
RK_PLAT_API void DragFinish(HDROP drop);

// ---------------------------------------------------------------- metrics and colours
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYKANJIWINDOW 18
#define SM_MOUSEPRESENT 19
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_DEBUG 22
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
#define SM_MENUDROPALIGNMENT 40
#define SM_DBCSENABLED 42
#define SM_CMOUSEBUTTONS 43
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CYSMCAPTION 51
#define SM_CXMINIMIZED 57
#define SM_CYMINIMIZED 58
#define SM_CXMAXTRACK 59
#define SM_CYMAXTRACK 60
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_CXMENUCHECK 71
#define SM_CYMENUCHECK 72
#define SM_MOUSEWHEELPRESENT 75
#define SM_CMETRICS 76
// Values of the fixed display, 0 for an index outside 0..75; tests change
// them through RkWinTest.h.
RK_PLAT_API int GetSystemMetrics(int index);

#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT
RK_PLAT_API DWORD GetSysColor(int index);  // 0 outside 0..20
RK_PLAT_API HBRUSH GetSysColorBrush(int index);
// Changes colours and sends WM_SYSCOLORCHANGE to every top-level window.
RK_PLAT_API BOOL SetSysColors(int count, const int* indexes, const COLORREF* colors);
// Dialog base units of the system font: 8 in the low word, 16 in the high word.
RK_PLAT_API LONG GetDialogBaseUnits(void);
#define SPI_GETWORKAREA 0x0030
RK_PLAT_API BOOL SystemParametersInfoA(UINT action, UINT param, void* data, UINT winIni);

// ---------------------------------------------------------------- resources of modules
// Each module (the program or a loaded library) has its own resources,
// registered by its sources through RkResources.h. Strings are code page 932.
#define RT_CURSOR MAKEINTRESOURCEA(1)
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_MENU MAKEINTRESOURCEA(4)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_STRING MAKEINTRESOURCEA(6)
#define RT_ACCELERATOR MAKEINTRESOURCEA(9)
#define RT_RCDATA MAKEINTRESOURCEA(10)
// The module of the running program.
RK_PLAT_API HMODULE GetModuleHandleA(const char* name);  // null: the program; else a loaded library
RK_PLAT_API HRSRC FindResourceA(HMODULE module, const char* name, const char* type);
RK_PLAT_API HGLOBAL LoadResource(HMODULE module, HRSRC resource);
RK_PLAT_API void* LockResource(HGLOBAL resource);
RK_PLAT_API DWORD SizeofResource(HMODULE module, HRSRC resource);
RK_PLAT_API BOOL FreeResource(HGLOBAL resource);
// Copies at most size - 1 bytes (never splitting a character); the length
// copied, 0 when there is no such string.
RK_PLAT_API int LoadStringA(HINSTANCE module, UINT id, char* buffer, int size);
// Bitmap resources are packed DIBs. A null module loads system bitmaps
// (OBM_CHECKBOXES: the 4 x 3 check-box images of 13 x 13 pixels).
#define OBM_CHECKBOXES 32759
RK_PLAT_API HBITMAP LoadBitmapA(HINSTANCE module, const char* name);
#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)
#define IDC_CROSS MAKEINTRESOURCEA(32515)
#define IDC_UPARROW MAKEINTRESOURCEA(32516)
#define IDC_SIZEALL MAKEINTRESOURCEA(32646)
#define IDC_NO MAKEINTRESOURCEA(32648)
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
// Icon and cursor resources are packed DIBs too; a null module gives the
// system ones (IDI_, IDC_). The same handle is returned on every load.
RK_PLAT_API HICON LoadIconA(HINSTANCE module, const char* name);
RK_PLAT_API HCURSOR LoadCursorA(HINSTANCE module, const char* name);
RK_PLAT_API BOOL DestroyIcon(HICON icon);  // loaded icons stay
RK_PLAT_API BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
// The cursor shape (recorded; see RkWinTest.h) and the show counter.
RK_PLAT_API HCURSOR SetCursor(HCURSOR cursor);
RK_PLAT_API HCURSOR GetCursor(void);
RK_PLAT_API int ShowCursor(BOOL show);

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10
typedef struct tagACCEL {
  BYTE fVirt;
  WORD key;
  WORD cmd;
} ACCEL;
// Accelerator resources hold 8-byte entries (flags, key, command, padding;
// flag 0x80 marks the last).
RK_PLAT_API HACCEL LoadAcceleratorsA(HINSTANCE module, const char* name);
RK_PLAT_API HACCEL CreateAcceleratorTableA(const ACCEL* entries, int count);
RK_PLAT_API BOOL DestroyAcceleratorTable(HACCEL table);
RK_PLAT_API int CopyAcceleratorTableA(HACCEL table, ACCEL* out, int size);  // null out: the count
// A key down (virtual keys, with FSHIFT/FCONTROL/FALT exactly as held) or a
// character matching an entry sends WM_COMMAND (high word 1) to the window.
RK_PLAT_API int TranslateAcceleratorA(HWND window, HACCEL table, MSG* msg);

// ---------------------------------------------------------------- dialogs
#define DS_ABSALIGN 0x01
#define DS_SYSMODAL 0x02
#define DS_LOCALEDIT 0x20
#define DS_SETFONT 0x40
#define DS_MODALFRAME 0x80
#define DS_NOIDLEMSG 0x100
#define DS_SETFOREGROUND 0x200
#define DS_CONTROL 0x0400
#define DS_CENTER 0x0800
#define WC_DIALOG MAKEINTATOM(0x8002)
#define DLGWINDOWEXTRA 30
#define DWLP_MSGRESULT 0
#define DWLP_DLGPROC 8
#define DWLP_USER 16
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000
// Dialog templates are the binary DLGTEMPLATE (or DLGTEMPLATEEX) layout with
// UTF-16 strings; RkResources.h builds them. Template units map to pixels
// by the dialog font's base units (the system font: 8 x 16).
struct DLGTEMPLATE;
RK_PLAT_API HWND CreateDialogParamA(HINSTANCE module, const char* templateName, HWND parent, DLGPROC proc,
                                    LPARAM param);
RK_PLAT_API HWND CreateDialogIndirectParamA(HINSTANCE module, const DLGTEMPLATE* dialogTemplate, HWND parent,
                                            DLGPROC proc, LPARAM param);
RK_PLAT_API LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Takes keyboard navigation (Tab, arrows, Enter, Esc) for the dialog and
// dispatches every other message of the dialog and its controls.
RK_PLAT_API BOOL IsDialogMessageA(HWND dialog, MSG* msg);
RK_PLAT_API BOOL EndDialog(HWND dialog, INT_PTR result);
// Modal dialogs: the owner is disabled while the dialog's own message loop
// runs (keyboard navigation through IsDialogMessageA; WM_ENTERIDLE with
// MSGF_DIALOGBOX to the owner whenever the queue is empty, unless
// DS_NOIDLEMSG); EndDialog ends the loop, the owner is enabled again and
// the dialog destroyed. The result given to EndDialog, -1 when the dialog
// could not be made. Headless: when the queue stays empty the test
// driver's modal responder acts as the user (RkWinTestModal.h); without
// one, or when it gives up, the loop presses Cancel and, should the dialog
// stay, ends it with IDCANCEL, so nothing ever blocks.
RK_PLAT_API INT_PTR DialogBoxParamA(HINSTANCE module, const char* templateName, HWND parent, DLGPROC proc,
                                    LPARAM param);
RK_PLAT_API INT_PTR DialogBoxIndirectParamA(HINSTANCE module, const DLGTEMPLATE* dialogTemplate, HWND parent,
                                            DLGPROC proc, LPARAM param);
RK_PLAT_API BOOL MapDialogRect(HWND dialog, RECT* rect);
RK_PLAT_API HWND GetDlgItem(HWND dialog, int id);
RK_PLAT_API LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
RK_PLAT_API BOOL SetDlgItemTextA(HWND dialog, int id, const char* text);
RK_PLAT_API UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size);
RK_PLAT_API BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
RK_PLAT_API UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
RK_PLAT_API BOOL CheckDlgButton(HWND dialog, int id, UINT check);
RK_PLAT_API UINT IsDlgButtonChecked(HWND dialog, int id);
RK_PLAT_API BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
RK_PLAT_API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
RK_PLAT_API HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// ---------------------------------------------------------------- controls
typedef struct tagDRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  ULONG_PTR itemData;
} DRAWITEMSTRUCT;
typedef struct tagMEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  ULONG_PTR itemData;
} MEASUREITEMSTRUCT;
#define ODT_MENU 1
#define ODT_LISTBOX 2
#define ODT_COMBOBOX 3
#define ODT_BUTTON 4
#define ODT_STATIC 5
#define ODA_DRAWENTIRE 0x0001
#define ODA_SELECT 0x0002
#define ODA_FOCUS 0x0004
#define ODS_SELECTED 0x0001
#define ODS_GRAYED 0x0002
#define ODS_DISABLED 0x0004
#define ODS_CHECKED 0x0008
#define ODS_FOCUS 0x0010
#define ODS_COMBOBOXEDIT 0x1000

// Static
#define SS_LEFT 0x0000
#define SS_CENTER 0x0001
#define SS_RIGHT 0x0002
#define SS_ICON 0x0003
#define SS_BLACKRECT 0x0004
#define SS_GRAYRECT 0x0005
#define SS_WHITERECT 0x0006
#define SS_BLACKFRAME 0x0007
#define SS_SIMPLE 0x000B
#define SS_LEFTNOWORDWRAP 0x000C
#define SS_OWNERDRAW 0x000D
#define SS_BITMAP 0x000E
#define SS_TYPEMASK 0x001F
#define SS_NOPREFIX 0x0080
#define SS_NOTIFY 0x0100
#define SS_SUNKEN 0x1000
#define STM_SETICON 0x0170
#define STM_GETICON 0x0171
#define STM_SETIMAGE 0x0172
#define STM_GETIMAGE 0x0173
#define STN_CLICKED 0
#define STN_DBLCLK 1
#define IMAGE_BITMAP 0
#define IMAGE_ICON 1

// Button
#define BS_PUSHBUTTON 0x0000
#define BS_DEFPUSHBUTTON 0x0001
#define BS_CHECKBOX 0x0002
#define BS_AUTOCHECKBOX 0x0003
#define BS_RADIOBUTTON 0x0004
#define BS_3STATE 0x0005
#define BS_AUTO3STATE 0x0006
#define BS_GROUPBOX 0x0007
#define BS_AUTORADIOBUTTON 0x0009
#define BS_OWNERDRAW 0x000B
#define BS_TYPEMASK 0x000F
#define BS_LEFTTEXT 0x0020
#define BS_ICON 0x0040
#define BS_BITMAP 0x0080
#define BS_PUSHLIKE 0x1000
#define BS_NOTIFY 0x4000
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
#define BM_GETIMAGE 0x00F6
#define BM_SETIMAGE 0x00F7
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7

// Edit (single-line and multi-line; lines end in CR LF)
#define ES_LEFT 0x0000
#define ES_CENTER 0x0001
#define ES_RIGHT 0x0002
#define ES_MULTILINE 0x0004
#define ES_UPPERCASE 0x0008
#define ES_LOWERCASE 0x0010
#define ES_PASSWORD 0x0020
#define ES_AUTOVSCROLL 0x0040
#define ES_AUTOHSCROLL 0x0080
#define ES_NOHIDESEL 0x0100
#define ES_READONLY 0x0800
#define ES_WANTRETURN 0x1000
#define ES_NUMBER 0x2000
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_LINELENGTH 0x00C1
#define EM_REPLACESEL 0x00C2
#define EM_GETLINE 0x00C4
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_CANUNDO 0x00C6
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_UNDO 0x00C7
#define EM_LINEFROMCHAR 0x00C9
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_SETREADONLY 0x00CF
#define EM_SETWORDBREAKPROC 0x00D0
#define EM_GETWORDBREAKPROC 0x00D1
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_SETMARGINS 0x00D3
#define EM_GETLIMITTEXT 0x00D5
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501
#define WB_LEFT 0
#define WB_RIGHT 1
#define WB_ISDELIMITER 2

// ComboBox (the edit of CBS_SIMPLE and CBS_DROPDOWN is a child "Edit" of id
// 1001; the dropped list is a state of the box, picked through RkWinTest.h)
#define CBS_SIMPLE 0x0001
#define CBS_DROPDOWN 0x0002
#define CBS_DROPDOWNLIST 0x0003
#define CBS_OWNERDRAWFIXED 0x0010
#define CBS_OWNERDRAWVARIABLE 0x0020
#define CBS_AUTOHSCROLL 0x0040
#define CBS_SORT 0x0100
#define CBS_HASSTRINGS 0x0200
#define CBS_NOINTEGRALHEIGHT 0x0400
#define CBS_DISABLENOSCROLL 0x0800
#define CB_GETEDITSEL 0x0140
#define CB_LIMITTEXT 0x0141
#define CB_SETEDITSEL 0x0142
#define CB_ADDSTRING 0x0143
#define CB_DELETESTRING 0x0144
#define CB_GETCOUNT 0x0146
#define CB_GETCURSEL 0x0147
#define CB_GETLBTEXT 0x0148
#define CB_GETLBTEXTLEN 0x0149
#define CB_INSERTSTRING 0x014A
#define CB_RESETCONTENT 0x014B
#define CB_FINDSTRING 0x014C
#define CB_SELECTSTRING 0x014D
#define CB_SETCURSEL 0x014E
#define CB_SHOWDROPDOWN 0x014F
#define CB_GETITEMDATA 0x0150
#define CB_SETITEMDATA 0x0151
#define CB_GETDROPPEDCONTROLRECT 0x0152
#define CB_SETITEMHEIGHT 0x0153
#define CB_GETITEMHEIGHT 0x0154
#define CB_SETEXTENDEDUI 0x0155
#define CB_GETEXTENDEDUI 0x0156
#define CB_GETDROPPEDSTATE 0x0157
#define CB_FINDSTRINGEXACT 0x0158
#define CB_GETTOPINDEX 0x015B
#define CB_SETTOPINDEX 0x015C
#define CB_OKAY 0
#define CB_ERR (-1)
#define CB_ERRSPACE (-2)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10

// ListBox (items are texts, or item data for owner-drawn boxes without
// strings; LBS_NOTIFY sends LBN_SELCHANGE and LBN_DBLCLK; a box with
// LBS_WANTKEYBOARDINPUT asks its parent with WM_VKEYTOITEM first)
#define LBS_NOTIFY 0x0001
#define LBS_SORT 0x0002
#define LBS_NOREDRAW 0x0004
#define LBS_MULTIPLESEL 0x0008
#define LBS_OWNERDRAWFIXED 0x0010
#define LBS_OWNERDRAWVARIABLE 0x0020
#define LBS_HASSTRINGS 0x0040
#define LBS_USETABSTOPS 0x0080
#define LBS_NOINTEGRALHEIGHT 0x0100
#define LBS_WANTKEYBOARDINPUT 0x0400
#define LBS_EXTENDEDSEL 0x0800
#define LB_ADDSTRING 0x0180
#define LB_INSERTSTRING 0x0181
#define LB_DELETESTRING 0x0182
#define LB_RESETCONTENT 0x0184
#define LB_SETSEL 0x0185
#define LB_SETCURSEL 0x0186
#define LB_GETSEL 0x0187
#define LB_GETCURSEL 0x0188
#define LB_GETTEXT 0x0189
#define LB_GETTEXTLEN 0x018A
#define LB_GETCOUNT 0x018B
#define LB_GETTOPINDEX 0x018E
#define LB_FINDSTRING 0x018F
#define LB_GETSELCOUNT 0x0190
#define LB_GETSELITEMS 0x0191
#define LB_SETTABSTOPS 0x0192
#define LB_GETHORIZONTALEXTENT 0x0193
#define LB_SETHORIZONTALEXTENT 0x0194
#define LB_SETTOPINDEX 0x0197
#define LB_GETITEMDATA 0x0199
#define LB_SETITEMDATA 0x019A
#define LB_SETCARETINDEX 0x019E
#define LB_GETCARETINDEX 0x019F
#define LB_GETITEMHEIGHT 0x01A1
#define LB_FINDSTRINGEXACT 0x01A2
#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)
#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F

// ScrollBar (a control of its own, SB_CTL; default range 0..100). A user's
// arrow, page and thumb actions reach the parent as WM_HSCROLL (SBS_HORZ)
// or WM_VSCROLL (SBS_VERT) with the code in the low word, the thumb
// position in the high word and the bar as lParam; the parent moves the bar.
#define SBS_HORZ 0x0000
#define SBS_VERT 0x0001
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
#define SBM_SETPOS 0x00E0
#define SBM_GETPOS 0x00E1
#define SBM_SETRANGE 0x00E2
#define SBM_GETRANGE 0x00E3
#define SBM_SETRANGEREDRAW 0x00E6
// Only SB_CTL bars (the bar window itself); the standard bars of a window
// answer 0.
RK_PLAT_API int SetScrollPos(HWND window, int bar, int position, BOOL redraw);  // the previous position
RK_PLAT_API int GetScrollPos(HWND window, int bar);
RK_PLAT_API BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
RK_PLAT_API BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum);

// ---------------------------------------------------------------- menus
#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_STRING 0x0000
#define MF_BITMAP 0x0004
#define MF_OWNERDRAW 0x0100
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_HILITE 0x0080
#define MF_DEFAULT 0x1000
#define MF_SYSMENU 0x2000
#define MF_HELP 0x4000
RK_PLAT_API HMENU CreateMenu(void);
RK_PLAT_API HMENU CreatePopupMenu(void);
RK_PLAT_API BOOL DestroyMenu(HMENU menu);  // with its popups
RK_PLAT_API BOOL IsMenu(HMENU menu);
RK_PLAT_API BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* text);
RK_PLAT_API BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text);
RK_PLAT_API BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text);
RK_PLAT_API BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);  // destroys a popup it removes
RK_PLAT_API BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);  // keeps a popup it removes
RK_PLAT_API int GetMenuItemCount(HMENU menu);
RK_PLAT_API UINT GetMenuItemID(HMENU menu, int position);  // -1 for a popup
RK_PLAT_API HMENU GetSubMenu(HMENU menu, int position);
// By command (searching popups too) or by position; the previous state, or
// (UINT)-1 when there is no such item.
RK_PLAT_API UINT GetMenuState(HMENU menu, UINT item, UINT flags);
RK_PLAT_API BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
RK_PLAT_API DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
RK_PLAT_API int GetMenuStringA(HMENU menu, UINT item, char* buffer, int size, UINT flags);
RK_PLAT_API BOOL SetMenu(HWND window, HMENU menu);  // top-level windows; the frame is recalculated
RK_PLAT_API HMENU GetMenu(HWND window);
RK_PLAT_API BOOL DrawMenuBar(HWND window);
// Restore, move, size, minimise, maximise, a separator and close, made on
// the first request; revert destroys it (null result).
RK_PLAT_API HMENU GetSystemMenu(HWND window, BOOL revert);
// A popup at a screen point, in a modal menu loop (WM_ENTERMENULOOP,
// WM_INITMENUPOPUP, WM_MENUSELECT, WM_ENTERIDLE after the message filter
// with MSGF_MENU, WM_EXITMENULOOP). The headless loop picks the item the
// tests scripted (rk::wintest::choosePopupItems), nothing without one: the
// chosen id with TPM_RETURNCMD, else WM_COMMAND posted to the owner and TRUE.
#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
#define TPM_NONOTIFY 0x0080
#define TPM_RETURNCMD 0x0100
RK_PLAT_API BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

// ---------------------------------------------------------------- MDI
typedef struct tagCLIENTCREATESTRUCT {
  HANDLE hWindowMenu;
  UINT idFirstChild;
} CLIENTCREATESTRUCT;
typedef struct tagMDICREATESTRUCTA {
  const char* szClass;
  const char* szTitle;
  HANDLE hOwner;
  int x;
  int y;
  int cx;
  int cy;
  DWORD style;
  LPARAM lParam;
} MDICREATESTRUCTA;
#define MDIS_ALLCHILDSTYLES 0x0001
#define MDITILE_VERTICAL 0x0000
#define MDITILE_HORIZONTAL 0x0001
#define MDITILE_SKIPDISABLED 0x0002
// The MDI client ("MDIClient") creates its children from WM_MDICREATE
// (their CREATESTRUCTA's lpCreateParams points to the MDICREATESTRUCTA),
// keeps the active child and answers WM_MDIACTIVATE, WM_MDIGETACTIVE,
// WM_MDIDESTROY, WM_MDINEXT, WM_MDIMAXIMIZE, WM_MDIRESTORE, WM_MDISETMENU
// and WM_MDIREFRESHMENU; it arranges its children on WM_MDICASCADE and
// WM_MDITILE (the visible ones that are not minimised, a maximised one
// restored first) and WM_MDIICONARRANGE (the minimised ones, in a row
// along the bottom, left to right). Activating a child sends WM_NCACTIVATE and
// WM_MDIACTIVATE (wParam the child losing, lParam the child gaining) to
// the old child, then the same to the new one, then moves the focus.
RK_PLAT_API LRESULT DefFrameProcA(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
RK_PLAT_API LRESULT DefMDIChildProcA(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 closes and Ctrl+F6 / Ctrl+Tab activate the next child.
RK_PLAT_API BOOL TranslateMDISysAccel(HWND client, MSG* msg);

// ---------------------------------------------------------------- help, input method, errors
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_CONTENTS 0x0003
#define HELP_HELPONHELP 0x0004
#define HELP_KEY 0x0101
#define HELP_COMMAND 0x0102
#define HELP_PARTIALKEY 0x0105
// Recorded (RkWinTest.h); answers TRUE.
RK_PLAT_API BOOL WinHelpA(HWND window, const char* helpFile, UINT command, ULONG_PTR data);

#define IME_SETOPEN 0x04
#define IME_GETOPEN 0x05
typedef struct tagIMESTRUCT {
  UINT fnc;
  WPARAM wParam;
  UINT wCount;
  UINT dchSource;
  UINT dchDest;
  LPARAM lParam1;
  LPARAM lParam2;
  LPARAM lParam3;
} IMESTRUCT;
// Reads the IMESTRUCT in the locked global block (recorded); IME_SETOPEN
// answers the previous open state of the window, IME_GETOPEN the state.
RK_PLAT_API LRESULT SendIMEMessageExA(HWND window, LPARAM block);

#define SEM_FAILCRITICALERRORS 0x0001
#define SEM_NOOPENFILEERRORBOX 0x8000
RK_PLAT_API UINT SetErrorMode(UINT mode);  // the previous mode; no box is ever shown
RK_PLAT_API BOOL SetCurrentDirectoryA(const char* path);

// A clipboard format id (0xC000 up) for the name, the same id each time;
// 0 for an empty name.
RK_PLAT_API UINT RegisterClipboardFormatA(const char* name);

// The clipboard of the process: one opener at a time; data set while it is
// open belongs to the clipboard from then on and is released when emptied
// or replaced (bitmaps and palettes deleted, a metafile picture's metafile
// deleted with its block, every other format's global block freed). The
// formats are enumerated in the order they were first set.
#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
RK_PLAT_API BOOL OpenClipboard(HWND owner);  // FALSE while it is open
RK_PLAT_API BOOL CloseClipboard(void);
RK_PLAT_API BOOL EmptyClipboard(void);       // needs it open; the opener becomes the owner
RK_PLAT_API HANDLE SetClipboardData(UINT format, HANDLE data);  // needs it open; null on failure
RK_PLAT_API HANDLE GetClipboardData(UINT format);  // needs it open; null when absent
RK_PLAT_API BOOL IsClipboardFormatAvailable(UINT format);
RK_PLAT_API UINT EnumClipboardFormats(UINT format);  // needs it open; 0 starts, 0 ends
RK_PLAT_API int CountClipboardFormats(void);
RK_PLAT_API HWND GetClipboardOwner(void);
