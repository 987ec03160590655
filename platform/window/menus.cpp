// Menus: menu bars and popups as item lists, found by command (searching
// popups too) or by position, their states, menu bars of top-level windows
// (which change the frame) and the system menu.
#include <algorithm>

#include "RkPlatform.h"
#include "window_internal.h"

namespace rk::win {

namespace {

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;
constexpr UINT kNotFound = static_cast<UINT>(-1);

// The handle is a number used as the key in the menu table, not a pointer, so a destroyed handle
// is simply not found by menuOf.
HMENU newMenu(bool popup) {
  System& s = sys();
  uintptr_t value = s.nextMenu;
  s.nextMenu += 4;
  auto menu = std::make_unique<Menu>();
  menu->popup = popup;
  s.menus[value] = std::move(menu);
  return reinterpret_cast<HMENU>(value);
}

// The item of a menu tree: its menu and index.
struct Found {
  // A null menu means nothing was found. The pair holds only until the menu's items change or the
  // menu is destroyed.
  Menu* menu = nullptr;
  size_t index = 0;
};

// By position, only the given menu is looked at. By command, its own plain items come first and
// then its popups, depth first, so an id in the menu itself wins over the same id inside a popup.
// Separators never match a command.
Found findItem(HMENU handle, UINT item, UINT flags) {
  Menu* menu = menuOf(handle);
  if (!menu) return {};
  if (flags & MF_BYPOSITION) return item < menu->items.size() ? Found{menu, item} : Found{};
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& it = menu->items[i];
    if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && it.id == item) return {menu, i};
  }
  for (size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& it = menu->items[i];
    if (!(it.flags & MF_POPUP)) continue;
    // A popup entry has its menu handle as id, so it can also be found by that value.
    if (it.id == item) return {menu, i};
    Found deeper = findItem(it.popup, item, flags);
    if (deeper.menu) return deeper;
  }
  return {};
}

MenuItem makeItem(UINT flags, UINT_PTR idOrPopup, const char* text) {
  MenuItem item;
  // These bits tell the call what to do and are not part of the item, so they are not stored.
  item.flags = flags & ~(MF_BYPOSITION | MF_APPEND | MF_CHANGE | MF_DELETE | MF_REMOVE);
  if (flags & MF_POPUP) {
    item.popup = reinterpret_cast<HMENU>(idOrPopup);
    item.id = idOrPopup;
  } else {
    item.id = idOrPopup;
  }
  // For separators, bitmaps and owner-drawn items the last argument need not be a string, so it
  // must not be read as text.
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text) item.text = text;
  return item;
}

void addSystemItem(HMENU menu, UINT id, const char* utf8) { AppendMenuA(menu, MF_STRING, id, rkSjis(utf8)); }

}  // namespace

// The table owns the menus through pointers, so adding others does not move this one; the result
// stays valid until its entry is erased.
Menu* menuOf(HMENU menu) {
  auto it = sys().menus.find(reinterpret_cast<uintptr_t>(menu));
  return it == sys().menus.end() ? nullptr : it->second.get();
}

void destroyMenuTree(HMENU handle) {
  Menu* menu = menuOf(handle);
  if (!menu) return;
  // The popup handles are copied out because erasing the menu frees its item list. The entry is
  // erased before descending, so a menu reached a second time is not found and the recursion ends.
  std::vector<HMENU> popups;
  for (const MenuItem& it : menu->items) {
    if (it.flags & MF_POPUP) popups.push_back(it.popup);
  }
  sys().menus.erase(reinterpret_cast<uintptr_t>(handle));
  for (HMENU popup : popups) destroyMenuTree(popup);
}

// The greyed entries follow the window's styles at this moment. GetSystemMenu keeps the menu it
// gets, so a later style change does not show in it.
HMENU makeSystemMenu(const Window& w) {
  HMENU menu = newMenu(true);
  menuOf(menu)->system = true;
  addSystemItem(menu, SC_RESTORE, "元のサイズに戻す(&R)");
  addSystemItem(menu, SC_MOVE, "移動(&M)");
  addSystemItem(menu, SC_SIZE, "サイズ変更(&S)");
  addSystemItem(menu, SC_MINIMIZE, "最小化(&N)");
  addSystemItem(menu, SC_MAXIMIZE, "最大化(&X)");
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  addSystemItem(menu, SC_CLOSE, "閉じる(&C)\tAlt+F4");
  if (!(w.style & WS_THICKFRAME)) EnableMenuItem(menu, SC_SIZE, MF_GRAYED);
  if (!(w.style & WS_MINIMIZEBOX)) EnableMenuItem(menu, SC_MINIMIZE, MF_GRAYED);
  if (!(w.style & WS_MAXIMIZEBOX)) EnableMenuItem(menu, SC_MAXIMIZE, MF_GRAYED);
  // Restoring makes sense only for a window that is minimised or maximised.
  if (!(w.style & (WS_MINIMIZE | WS_MAXIMIZE))) EnableMenuItem(menu, SC_RESTORE, MF_GRAYED);
  if (w.cls->style & CS_NOCLOSE) EnableMenuItem(menu, SC_CLOSE, MF_GRAYED);
  return menu;
}

}  // namespace rk::win

using namespace rk::win;

RK_PLAT_API HMENU CreateMenu(void) { return newMenu(false); }

RK_PLAT_API HMENU CreatePopupMenu(void) { return newMenu(true); }

RK_PLAT_API BOOL DestroyMenu(HMENU menu) {
  if (!menuOf(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  // Popups still attached are destroyed too; one that must survive has to be detached with
  // RemoveMenu first.
  destroyMenuTree(menu);
  return TRUE;
}

RK_PLAT_API BOOL IsMenu(HMENU menu) { return menuOf(menu) ? TRUE : FALSE; }

RK_PLAT_API BOOL AppendMenuA(HMENU handle, UINT flags, UINT_PTR idOrPopup, const char* text) {
  Menu* menu = menuOf(handle);
  // A popup entry is accepted only if its handle names an existing menu.
  if (!menu || ((flags & MF_POPUP) && !menuOf(reinterpret_cast<HMENU>(idOrPopup)))) return FALSE;
  menu->items.push_back(makeItem(flags, idOrPopup, text));
  return TRUE;
}

RK_PLAT_API BOOL InsertMenuA(HMENU handle, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text) {
  Menu* menu = menuOf(handle);
  if (!menu || ((flags & MF_POPUP) && !menuOf(reinterpret_cast<HMENU>(idOrPopup)))) return FALSE;
  // Position -1 means the end of the given menu, whichever way the item would be looked up.
  if (position == static_cast<UINT>(-1)) return AppendMenuA(handle, flags & ~MF_BYPOSITION, idOrPopup, text);
  Found at = findItem(handle, position, flags & MF_BYPOSITION);
  if (!at.menu) {
    if (!(flags & MF_BYPOSITION)) return FALSE;
    at = {menu, menu->items.size()};  // a position past the end appends
  }
  // The new item goes in front of the one found. By command that may be inside a popup below the
  // given menu; by position, 9 in a menu of three items becomes index 3.
  at.menu->items.insert(at.menu->items.begin() + static_cast<long>(at.index), makeItem(flags, idOrPopup, text));
  return TRUE;
}

RK_PLAT_API BOOL ModifyMenuA(HMENU handle, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text) {
  Found at = findItem(handle, position, flags & MF_BYPOSITION);
  if (!at.menu) return FALSE;
  // The item is rebuilt from the arguments, so a checked or greyed state is lost unless flags
  // repeats it.
  at.menu->items[at.index] = makeItem(flags, idOrPopup, text);
  return TRUE;
}

// Only detaches the entry: a popup keeps its handle and can be attached again or destroyed by the
// caller. DeleteMenu destroys it as well.
RK_PLAT_API BOOL RemoveMenu(HMENU handle, UINT position, UINT flags) {
  Found at = findItem(handle, position, flags & MF_BYPOSITION);
  if (!at.menu) return FALSE;
  at.menu->items.erase(at.menu->items.begin() + static_cast<long>(at.index));
  return TRUE;
}

RK_PLAT_API BOOL DeleteMenu(HMENU handle, UINT position, UINT flags) {
  Found at = findItem(handle, position, flags & MF_BYPOSITION);
  if (!at.menu) return FALSE;
  // Copied because the erase below ends the life of the original, and its popup handle is needed
  // afterwards.
  MenuItem item = at.menu->items[at.index];
  at.menu->items.erase(at.menu->items.begin() + static_cast<long>(at.index));
  if (item.flags & MF_POPUP) destroyMenuTree(item.popup);
  return TRUE;
}

RK_PLAT_API int GetMenuItemCount(HMENU handle) {
  Menu* menu = menuOf(handle);
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

// A popup entry has no command id and gives the same value as a position out of range.
RK_PLAT_API UINT GetMenuItemID(HMENU handle, int position) {
  Menu* menu = menuOf(handle);
  if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return kNotFound;
  const MenuItem& item = menu->items[static_cast<size_t>(position)];
  return (item.flags & MF_POPUP) ? kNotFound : static_cast<UINT>(item.id);
}

RK_PLAT_API HMENU GetSubMenu(HMENU handle, int position) {
  Menu* menu = menuOf(handle);
  if (!menu || position < 0 || static_cast<size_t>(position) >= menu->items.size()) return nullptr;
  const MenuItem& item = menu->items[static_cast<size_t>(position)];
  return (item.flags & MF_POPUP) ? item.popup : nullptr;
}

RK_PLAT_API UINT GetMenuState(HMENU handle, UINT item, UINT flags) {
  Found at = findItem(handle, item, flags & MF_BYPOSITION);
  if (!at.menu) return kNotFound;
  const MenuItem& it = at.menu->items[at.index];
  UINT state = it.flags & (kStateBits | MF_POPUP | MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW);
  if (it.flags & MF_POPUP) {
    Menu* popup = menuOf(it.popup);
    // For a popup the low byte keeps the flags and the next one carries the item count. A greyed
    // popup with three items gives 0x11 | 0x300 = 0x311; the mask keeps higher flags out of the
    // count.
    state = (state & 0xFF) | (static_cast<UINT>(popup ? popup->items.size() : 0) << 8);
  }
  return state;
}

// Returns the earlier state, where 0 means the item was enabled, and -1 when there is no such
// item.
RK_PLAT_API BOOL EnableMenuItem(HMENU handle, UINT item, UINT flags) {
  Found at = findItem(handle, item, flags & MF_BYPOSITION);
  if (!at.menu) return static_cast<BOOL>(kNotFound);
  UINT& f = at.menu->items[at.index].flags;
  UINT previous = f & (MF_GRAYED | MF_DISABLED);
  f = (f & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(previous);
}

RK_PLAT_API DWORD CheckMenuItem(HMENU handle, UINT item, UINT flags) {
  Found at = findItem(handle, item, flags & MF_BYPOSITION);
  if (!at.menu) return kNotFound;
  UINT& f = at.menu->items[at.index].flags;
  // Taken before the change, because f refers to the stored flags.
  DWORD previous = f & MF_CHECKED;
  f = (f & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}

RK_PLAT_API int GetMenuStringA(HMENU handle, UINT item, char* buffer, int size, UINT flags) {
  Found at = findItem(handle, item, flags & MF_BYPOSITION);
  if (!at.menu) return 0;
  const std::string& text = at.menu->items[at.index].text;
  // Without a buffer the call reports the text length, not counting a terminator.
  if (!buffer || size < 1) return static_cast<int>(text.size());
  return copyText(text, buffer, size);
}

RK_PLAT_API BOOL SetMenu(HWND window, HMENU menu) {
  std::shared_ptr<Window> w = find(window);
  // Child windows cannot have a menu bar; a null menu removes the present one.
  if (!w || isChildWindow(*w) || (menu && !menuOf(menu))) return FALSE;
  w->menu = menu;
  // The bar takes its height from the client area, so the frame must be worked out again. The
  // former menu is not destroyed and stays with the caller.
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

RK_PLAT_API HMENU GetMenu(HWND window) {
  std::shared_ptr<Window> w = find(window);
  return w && !isChildWindow(*w) ? w->menu : nullptr;
}

RK_PLAT_API BOOL DrawMenuBar(HWND window) { return find(window) ? TRUE : FALSE; }

RK_PLAT_API HMENU GetSystemMenu(HWND window, BOOL revert) {
  std::shared_ptr<Window> w = find(window);
  if (!w) return nullptr;
  // Reverting discards the window's menu and returns null; the next call without revert builds a
  // fresh one.
  if (revert) {
    if (w->systemMenu) destroyMenuTree(w->systemMenu);
    w->systemMenu = nullptr;
    return nullptr;
  }
  // The handle is checked as well, since DestroyMenu may have removed the menu while the window
  // still held it.
  if (!w->systemMenu || !menuOf(w->systemMenu)) w->systemMenu = makeSystemMenu(*w);
  return w->systemMenu;
}
