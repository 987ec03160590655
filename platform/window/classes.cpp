// Window classes: registration (names unique in the process, compared
// without regard to case), lookup by name or atom, the class words, and the
// system classes every process has (controls, MDI client, dialogs).
#include <cstring>

#include "window_internal.h"

namespace rk::win {

namespace {

// Keeps the window classes in one map by name in the shared sys() state, system and application
// classes alike. Both registering calls meet in registerClass, and lookups by name or atom go
// through findClass; each of these first makes sure that the system classes exist. Classes are
// held by shared pointers, so one taken out of the map lives on while something still refers to
// it. The class-word calls start from a window instead and work on the class it refers to.
constexpr int kMaxExtraBytes = 4096;  // refuses absurd extra sizes
// 32770 is 0x8002, so the dialog class's atom equals the number in its name "#32770".
constexpr ATOM kDialogAtom = 0x8002;

// Class extra bytes are kept in slots of four bytes' worth of offsets, rounded up: 5 bytes take 2
// slots, 0 bytes take none.
size_t slotCount(int bytes) { return static_cast<size_t>((bytes + 3) / 4); }

std::shared_ptr<WindowClass> byAtom(ATOM atom) {
  for (auto& [name, cls] : sys().classes) {
    if (cls->atom == atom) return cls;
  }
  return nullptr;
}

void addSystemClass(const char* name, ATOM atom, UINT style, WNDPROC proc, int windowExtra, HBRUSH background,
                    const char* cursor) {
  auto cls = std::make_shared<WindowClass>();
  cls->name = name;
  cls->atom = atom;
  cls->style = style | CS_GLOBALCLASS;
  cls->proc = proc;
  cls->windowExtra = windowExtra;
  cls->background = background;
  cls->cursor = LoadCursorA(nullptr, cursor);
  // This mark makes UnregisterClassA refuse the class.
  cls->system = true;
  sys().classes[cls->name] = cls;
}

ATOM registerClass(const WNDCLASSEXA& wc) {
  // The order of the tests matters: a null name or an atom in place of a name must be ruled out
  // before the first character is read.
  if (!wc.lpszClassName || !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 ||
      wc.cbClsExtra > kMaxExtraBytes || wc.cbWndExtra > kMaxExtraBytes || IS_INTRESOURCE(wc.lpszClassName) ||
      wc.lpszClassName[0] == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // The system classes must be in the map before the name test below; otherwise an application
  // could register "Button" first and have its class overwritten when they are added later.
  registerSystemClasses();
  System& s = sys();
  if (s.classes.count(wc.lpszClassName)) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto cls = std::make_shared<WindowClass>();
  cls->name = wc.lpszClassName;
  cls->atom = s.nextAtom++;
  cls->style = wc.style;
  cls->proc = wc.lpfnWndProc;
  cls->classExtra = wc.cbClsExtra;
  cls->windowExtra = wc.cbWndExtra;
  cls->instance = wc.hInstance;
  cls->icon = wc.hIcon;
  cls->smallIcon = wc.hIconSm;
  cls->cursor = wc.hCursor;
  cls->background = wc.hbrBackground;
  if (wc.lpszMenuName) cls->menuName = nameKey(wc.lpszMenuName);
  cls->classSlots.assign(slotCount(wc.cbClsExtra), 0);
  s.classes[cls->name] = cls;
  return cls->atom;
}

void fillInfo(const WindowClass& cls, WNDCLASSEXA* out) {
  out->style = cls.style;
  out->lpfnWndProc = cls.proc;
  out->cbClsExtra = cls.classExtra;
  out->cbWndExtra = cls.windowExtra;
  out->hInstance = cls.instance;
  out->hIcon = cls.icon;
  out->hCursor = cls.cursor;
  out->hbrBackground = cls.background;
  out->lpszMenuName = nullptr;
  // Points into the class's own string, so the caller may use it only as long as the class exists.
  out->lpszClassName = cls.name.c_str();
  out->hIconSm = cls.smallIcon;
}

}  // namespace

void registerSystemClasses() {
  static bool done = false;
  if (done) return;
  // Set before the classes are added, so a call that comes back here meanwhile returns at once.
  done = true;
  addSystemClass("Button", 0x8080, CS_DBLCLKS | CS_PARENTDC, buttonProc, 0, nullptr, IDC_ARROW);
  addSystemClass("Edit", 0x8081, CS_DBLCLKS | CS_PARENTDC, editProc, 0, nullptr, IDC_IBEAM);
  addSystemClass("Static", 0x8082, CS_DBLCLKS | CS_PARENTDC, staticProc, 0, nullptr, IDC_ARROW);
  addSystemClass("ListBox", 0x8083, CS_DBLCLKS | CS_PARENTDC, listBoxProc, 0, nullptr, IDC_ARROW);
  addSystemClass("ScrollBar", 0x8084, CS_DBLCLKS | CS_PARENTDC, scrollBarProc, 0, nullptr, IDC_ARROW);
  addSystemClass("ComboBox", 0x8085, CS_DBLCLKS | CS_PARENTDC, comboProc, 0, nullptr, IDC_ARROW);
  // A class background may be a system colour index plus one in place of a brush; the one added
  // keeps colour 0 apart from a null brush.
  addSystemClass("MDIClient", 0x8090, 0, mdiClientProc, 0, reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1),
                 IDC_ARROW);
  addSystemClass("#32770", kDialogAtom, CS_DBLCLKS | CS_SAVEBITS, dialogClassProc, DLGWINDOWEXTRA,
                 reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1), IDC_ARROW);
}

std::shared_ptr<WindowClass> findClass(const char* name) {
  registerSystemClasses();
  if (!name) return nullptr;
  // A pointer whose value fits in 16 bits is an atom, not an address, and must not reach the
  // string lookup.
  if (IS_INTRESOURCE(name)) return byAtom(static_cast<ATOM>(reinterpret_cast<uintptr_t>(name)));
  auto it = sys().classes.find(name);
  return it == sys().classes.end() ? nullptr : it->second;
}

}  // namespace rk::win

using namespace rk::win;

RK_PLAT_API ATOM RegisterClassExA(const WNDCLASSEXA* cls) {
  if (!cls) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  return registerClass(*cls);
}

RK_PLAT_API ATOM RegisterClassA(const WNDCLASSA* cls) {
  if (!cls) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Zeroed first, because WNDCLASSA has no small icon and hIconSm has to stay null.
  WNDCLASSEXA ex{};
  ex.cbSize = sizeof ex;
  ex.style = cls->style;
  ex.lpfnWndProc = cls->lpfnWndProc;
  ex.cbClsExtra = cls->cbClsExtra;
  ex.cbWndExtra = cls->cbWndExtra;
  ex.hInstance = cls->hInstance;
  ex.hIcon = cls->hIcon;
  ex.hCursor = cls->hCursor;
  ex.hbrBackground = cls->hbrBackground;
  ex.lpszMenuName = cls->lpszMenuName;
  ex.lpszClassName = cls->lpszClassName;
  return registerClass(ex);
}

RK_PLAT_API BOOL UnregisterClassA(const char* name, HINSTANCE) {
  std::shared_ptr<WindowClass> cls = findClass(name);
  // A system class is answered as if it did not exist, even while it has windows, since this test
  // comes before the count of live windows.
  if (!cls || cls->system) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (cls->liveWindows > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  // Erases by the stored name because the argument may be an atom. The local shared pointer keeps
  // that string alive during the erase.
  sys().classes.erase(cls->name);
  return TRUE;
}

RK_PLAT_API BOOL GetClassInfoExA(HINSTANCE, const char* name, WNDCLASSEXA* out) {
  std::shared_ptr<WindowClass> cls = findClass(name);
  if (!cls || !out) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  fillInfo(*cls, out);
  // The atom serves as the true result, so callers should test for nonzero rather than compare
  // with TRUE.
  return cls->atom;
}

RK_PLAT_API BOOL GetClassInfoA(HINSTANCE instance, const char* name, WNDCLASSA* out) {
  WNDCLASSEXA ex{};
  if (!out || !GetClassInfoExA(instance, name, &ex)) return FALSE;
  out->style = ex.style;
  out->lpfnWndProc = ex.lpfnWndProc;
  out->cbClsExtra = ex.cbClsExtra;
  out->cbWndExtra = ex.cbWndExtra;
  out->hInstance = ex.hInstance;
  out->hIcon = ex.hIcon;
  out->hCursor = ex.hCursor;
  out->hbrBackground = ex.hbrBackground;
  out->lpszMenuName = ex.lpszMenuName;
  out->lpszClassName = ex.lpszClassName;
  return TRUE;
}

RK_PLAT_API int GetClassNameA(HWND window, char* buffer, int size) {
  std::shared_ptr<Window> w = find(window);
  if (!w || !buffer || size < 1) return 0;
  // Gives the name as it was spelled at registration, whatever spelling or atom the class was
  // looked up by.
  return copyText(w->cls->name, buffer, size);
}

RK_PLAT_API ULONG_PTR GetClassLongPtrA(HWND window, int index) {
  std::shared_ptr<Window> w = find(window);
  if (!w) return 0;
  WindowClass& c = *w->cls;
  if (index >= 0) {
    size_t slot = static_cast<size_t>(index) / 4;
    // Only offsets that are multiples of 4 reach a slot. With 8 class extra bytes, offsets 0 and 4
    // are valid, while 6 and 8 give 0, which a caller cannot tell from a stored 0.
    return index % 4 == 0 && slot < c.classSlots.size() ? static_cast<ULONG_PTR>(c.classSlots[slot]) : 0;
  }
  switch (index) {
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c.smallIcon);
    case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c.instance);
    case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c.windowExtra);
    case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c.classExtra);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
    case GCL_STYLE: return c.style;
    case GCW_ATOM: return c.atom;
    default: return 0;
  }
}

// Changes the class the window refers to, not the window itself. Returns the former value, or 0
// when the window or index is refused; a former value of 0 looks the same.
RK_PLAT_API ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value) {
  std::shared_ptr<Window> w = find(window);
  if (!w) return 0;
  WindowClass& c = *w->cls;
  // Has to be read before the write below replaces it.
  ULONG_PTR previous = GetClassLongPtrA(window, index);
  if (index >= 0) {
    size_t slot = static_cast<size_t>(index) / 4;
    if (index % 4 != 0 || slot >= c.classSlots.size()) return 0;
    c.classSlots[slot] = value;
    return previous;
  }
  switch (index) {
    case GCLP_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(value); break;
    case GCLP_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(value); break;
    case GCLP_HICON: c.icon = reinterpret_cast<HICON>(value); break;
    case GCLP_HICONSM: c.smallIcon = reinterpret_cast<HICON>(value); break;
    case GCLP_WNDPROC: c.proc = reinterpret_cast<WNDPROC>(value); break;
    case GCL_STYLE: c.style = static_cast<UINT>(value); break;
    // The atom, the module and the two extra sizes can be read by GetClassLongPtrA but not set
    // here; they end up in this case and stay as they are.
    default: return 0;
  }
  return previous;
}
