// The ComboBox control: items (texts, or item data for owner-drawn boxes
// without strings, sorted with CBS_SORT), the selection shown in the edit
// child (simple and drop-down boxes) or the field (drop-down lists), the
// dropped state of the list and the CBN_ notifications of the user's
// keys, clicks and picks (RkWinTest.h picks for tests).
#include <algorithm>
#include <cstring>

#include "../gdi/gdi_internal.h"
#include "window_internal.h"

namespace rk::win {

namespace {

// Goes in the menu parameter when the edit child is created, which for a child window is its
// control id. WM_COMMAND from the edit is still recognised by its handle, not by this number.
constexpr int kEditId = 1001;
// Added to the text height to get the field's height, and subtracted again when CB_GETITEMHEIGHT
// reports it. Callers therefore set and read heights without the margin: setting 20 stores 26 and
// reads back as 20.
constexpr int kFieldMargin = 6;

// Which member insertItem fills depends on hasStrings: a box with strings gets the text and leaves
// the data at 0 until CB_SETITEMDATA, a box without them gets the data and an empty text.
struct ComboItem {
  std::string text;
  LPARAM data = 0;
};

struct ComboData : Extension {
  std::vector<ComboItem> items;
  // An index into items, or -1 for none. Code that changes items has to shift or clear it, because
  // the text and paint code indexes items with it after testing only for a negative value.
  int selection = -1;
  // Set by openList and cleared by closeList. Simple boxes never set it, since openList turns them
  // away.
  bool dropped = false;
  // Stays null for drop-down lists. Much of the code tests this pointer rather than the style to
  // choose between the edit's text and the selected item.
  HWND edit = nullptr;
  int itemHeight = 16;
  // Includes kFieldMargin, so the default of 22 is the default item height of 16 plus 6.
  int fieldHeight = 22;
  int listHeight = 0;
  int topIndex = 0;
  bool extendedUi = false;
  bool quietEdit = false;  // the box itself is setting the edit's text
  HFONT font = nullptr;
};

// The pointer must not be trusted across a notification to the parent, whose handler may destroy
// the window. Code that goes on using the state after notify fetches it again and tests it for
// null.
ComboData* data(HWND hwnd) { return ensureExtension<ComboData>(hwnd); }

// Dereferences the result of find without a test, so the window must still exist when this or the
// helpers built on it are called.
DWORD styleOf(HWND hwnd) { return find(hwnd)->style; }
// The kind is a number in the low two bits, not a set of flags: CBS_SIMPLE is 1, CBS_DROPDOWN 2
// and CBS_DROPDOWNLIST 3. It has to be compared for equality, because testing a drop-down list for
// the CBS_SIMPLE bit would also succeed.
UINT kindOf(HWND hwnd) { return styleOf(hwnd) & 3; }
bool hasStrings(HWND hwnd) {
  DWORD s = styleOf(hwnd);
  return !(s & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) || (s & CBS_HASSTRINGS);
}
// The cast to int turns away the -1 that callers pass as a WPARAM, and the second test compares
// the full unsigned value with the count. An empty list has no valid index.
bool validIndex(const ComboData& d, WPARAM index) { return static_cast<int>(index) >= 0 && index < d.items.size(); }
void notify(HWND hwnd, UINT code) { notifyParent(hwnd, code); }

// With an edit child, the text is replaced and then wholly selected by EM_SETSEL 0, -1. The edit
// reports EN_UPDATE and EN_CHANGE for a text set by program too, so quietEdit is held around the
// call to keep them from reaching the parent as user edits. Without an edit the field is only
// marked for repainting.
void showSelectionText(HWND hwnd, ComboData& d) {
  if (!d.edit) {
    InvalidateRect(hwnd, nullptr, TRUE);
    return;
  }
  d.quietEdit = true;
  const char* text = d.selection >= 0 ? d.items[static_cast<size_t>(d.selection)].text.c_str() : "";
  SetWindowTextA(d.edit, text);
  d.quietEdit = false;
  send(d.edit, EM_SETSEL, 0, -1);
}

// Compares without regard to case. "Apple" matches "ap" as a prefix, but not when exact is set,
// since the lengths 5 and 2 differ. An empty prefix matches any text unless exact is set.
bool prefixFold(const std::string& text, const char* prefix, bool exact) {
  size_t n = std::strlen(prefix);
  if (exact ? text.size() != n : text.size() < n) return false;
  return equalFold(std::string_view(text).substr(0, n), prefix);
}

// Searches in a circle from the item after start, so start itself is tried last: with 4 items and
// start 2 the order is 3, 0, 1, 2. A start of -1 or past the end begins at item 0. Boxes without
// strings compare key with the item data instead of reading it as a text pointer.
LRESULT findItem(HWND hwnd, ComboData& d, WPARAM start, LPARAM key, bool exact) {
  size_t n = d.items.size();
  if (n == 0) return CB_ERR;
  size_t from = static_cast<int>(start) < 0 || start >= n ? 0 : start + 1;
  bool strings = hasStrings(hwnd);
  const char* prefix = strings ? reinterpret_cast<const char*>(key) : nullptr;
  if (strings && !prefix) return CB_ERR;
  for (size_t k = 0; k < n; ++k) {
    size_t i = (from + k) % n;
    bool hit = strings ? prefixFold(d.items[i].text, prefix, exact) : d.items[i].data == key;
    if (hit) return static_cast<LRESULT>(i);
  }
  return CB_ERR;
}

// A negative index appends, an index equal to the count does too, and a larger one fails with
// CB_ERR. The return value is where the item really went, which in a sorted box depends on its
// text.
LRESULT insertItem(HWND hwnd, ComboData& d, int index, LPARAM value, bool sortable) {
  ComboItem item;
  if (hasStrings(hwnd)) {
    const char* text = reinterpret_cast<const char*>(value);
    item.text = text ? text : "";
  } else {
    item.data = value;
  }
  size_t at = index < 0 ? d.items.size() : static_cast<size_t>(index);
  if (at > d.items.size()) return CB_ERR;
  if (sortable && (styleOf(hwnd) & CBS_SORT) && hasStrings(hwnd)) {
    // The scan passes over items that compare equal, so a duplicate lands after those already
    // there. It relies on the earlier items being in order.
    at = 0;
    while (at < d.items.size() && lstrcmpiA(d.items[at].text.c_str(), item.text.c_str()) <= 0) ++at;
  }
  d.items.insert(d.items.begin() + static_cast<long>(at), std::move(item));
  // Keeps the same item selected when the new one goes in at or before it: selection 2 becomes 3
  // for an insert at 1 or 2 and stays 2 for one at 3. No selection, -1, is below any position and
  // stays.
  if (d.selection >= static_cast<int>(at)) ++d.selection;
  return static_cast<LRESULT>(at);
}

// Returns the number of items left. With selection 3, deleting item 1 moves it to 2, deleting item
// 3 clears it, and deleting item 4 leaves it alone.
LRESULT deleteItem(ComboData& d, WPARAM index) {
  if (!validIndex(d, index)) return CB_ERR;
  d.items.erase(d.items.begin() + static_cast<long>(index));
  if (d.selection == static_cast<int>(index)) {
    d.selection = -1;
  } else if (d.selection > static_cast<int>(index)) {
    --d.selection;
  }
  return static_cast<LRESULT>(d.items.size());
}

// An invalid index, including a deliberate -1, clears the selection and returns CB_ERR.
// CBN_SELCHANGE is not sent from here: the callers acting for a user send it themselves, so
// CB_SETCURSEL from a program stays silent.
LRESULT setSelection(HWND hwnd, ComboData& d, WPARAM index) {
  if (!validIndex(d, index)) {
    d.selection = -1;
    showSelectionText(hwnd, d);
    return CB_ERR;
  }
  d.selection = static_cast<int>(index);
  showSelectionText(hwnd, d);
  return static_cast<LRESULT>(index);
}

// A null buffer asks for the size alone, which is how CB_GETLBTEXTLEN uses it. The length returned
// leaves out the terminating zero, yet the zero is copied, so the buffer needs one byte more.
// Boxes without strings copy the item data itself, sizeof(LPARAM) bytes.
LRESULT getText(HWND hwnd, ComboData& d, WPARAM index, char* buffer) {
  if (!validIndex(d, index)) return CB_ERR;
  const ComboItem& item = d.items[index];
  if (!hasStrings(hwnd)) {
    if (buffer) std::memcpy(buffer, &item.data, sizeof item.data);
    return sizeof item.data;
  }
  if (buffer) std::memcpy(buffer, item.text.c_str(), item.text.size() + 1);
  return static_cast<LRESULT>(item.text.size());
}

void openList(HWND hwnd, ComboData& d) {
  if (d.dropped || kindOf(hwnd) == CBS_SIMPLE) return;
  // Sent before the flag is set, so a parent that fills the list on demand can do it now. Its
  // handler may also end the window, hence the fresh lookup on the next line.
  notify(hwnd, CBN_DROPDOWN);
  if (ComboData* now = data(hwnd)) now->dropped = true;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Does nothing when the list is not dropped, so Enter, Escape or a loss of focus on a closed box
// sends no notifications. accepted only chooses which of the two CBN_SELEND codes goes first.
void closeList(HWND hwnd, bool accepted) {
  ComboData* d = data(hwnd);
  if (!d || !d->dropped) return;
  notify(hwnd, accepted ? CBN_SELENDOK : CBN_SELENDCANCEL);
  // Cleared between the two notifications: a handler of CBN_CLOSEUP that asks for the dropped
  // state already gets FALSE.
  if ((d = data(hwnd))) d->dropped = false;
  notify(hwnd, CBN_CLOSEUP);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// With nothing selected, a step in either direction picks the first item. Otherwise the result is
// held inside the list: of 5 items with 3 selected, a step of 10 gives 4, and the next one changes
// nothing and sends no CBN_SELCHANGE.
void moveSelection(HWND hwnd, ComboData& d, int step) {
  if (d.items.empty()) return;
  int next = d.selection < 0 ? 0 : std::clamp(d.selection + step, 0, static_cast<int>(d.items.size()) - 1);
  if (next == d.selection) return;
  setSelection(hwnd, d, static_cast<WPARAM>(next));
  notify(hwnd, CBN_SELCHANGE);
}

LRESULT onKeyDown(HWND hwnd, ComboData& d, UINT message, WPARAM key) {
  bool alt = message == WM_SYSKEYDOWN;
  // F4, or Alt with Up or Down, toggles the list. This must be tested before the switch, where Up
  // and Down move the selection.
  if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
    if (d.dropped) {
      closeList(hwnd, true);
    } else {
      openList(hwnd, d);
    }
    return 0;
  }
  switch (key) {
    case VK_DOWN: moveSelection(hwnd, d, 1); return 0;
    case VK_UP: moveSelection(hwnd, d, -1); return 0;
    case VK_NEXT: moveSelection(hwnd, d, 10); return 0;
    case VK_PRIOR: moveSelection(hwnd, d, -10); return 0;
    case VK_RETURN: closeList(hwnd, true); return 0;
    case VK_ESCAPE: closeList(hwnd, false); return 0;
    default: return 0;
  }
}

// Picks items by their first character in drop-down lists; the other kinds take typing in their
// edit. The search starts after the current selection, so repeating a key walks through the
// matches: with Ann, Bob, Bill and Bob selected, "b" gives Bill and a second "b" wraps round to
// Bob. A sole match that is already selected sends nothing.
LRESULT onChar(HWND hwnd, ComboData& d, WPARAM c) {
  if (kindOf(hwnd) != CBS_DROPDOWNLIST || c < 0x20 || !hasStrings(hwnd)) return 0;
  char prefix[2] = {static_cast<char>(c), 0};
  LRESULT found = findItem(hwnd, d, static_cast<WPARAM>(d.selection), reinterpret_cast<LPARAM>(prefix), false);
  if (found != CB_ERR && found != d.selection) {
    setSelection(hwnd, d, static_cast<WPARAM>(found));
    notify(hwnd, CBN_SELCHANGE);
  }
  return 0;
}

LRESULT onButtonDown(HWND hwnd, ComboData& d, LPARAM lParam) {
  if (kindOf(hwnd) == CBS_SIMPLE) return 0;
  // In a drop-down box with an edit only the button at the right opens the list. With a client
  // width of 100 and a scroll bar width of 16, clicks from x = 84 on count. A drop-down list
  // reacts over its whole field.
  if (kindOf(hwnd) == CBS_DROPDOWN) {
    RECT r;
    GetClientRect(hwnd, &r);
    if (GET_X_LPARAM(lParam) < r.right - GetSystemMetrics(SM_CXVSCROLL)) return 0;
  }
  HWND focusTarget = d.edit ? d.edit : hwnd;
  if (GetFocus() != focusTarget) SetFocus(focusTarget);
  // Moving the focus runs focus handlers, which may close the list or destroy the box, so the
  // state is read afresh before deciding whether to open or close.
  ComboData* now = data(hwnd);
  if (!now) return 0;
  if (now->dropped) {
    closeList(hwnd, true);
  } else {
    openList(hwnd, *now);
  }
  return 0;
}

// Passes the edit's EN_ notifications on to the box's own parent as CBN_ ones, leaving out the
// text changes made while quietEdit is set.
LRESULT onEditCommand(HWND hwnd, ComboData& d, WPARAM wParam) {
  switch (HIWORD(wParam)) {
    case EN_CHANGE:
      if (!d.quietEdit) notify(hwnd, CBN_EDITCHANGE);
      return 0;
    case EN_UPDATE:
      if (!d.quietEdit) notify(hwnd, CBN_EDITUPDATE);
      return 0;
    case EN_SETFOCUS: notify(hwnd, CBN_SETFOCUS); return 0;
    case EN_KILLFOCUS: {
      HWND focus = GetFocus();
      // Focus going to the box itself or to one of its children has not left the control.
      // Otherwise the list is closed as cancelled first, so CBN_KILLFOCUS comes after the closing
      // notifications.
      if (focus != hwnd && !IsChild(hwnd, focus)) {
        closeList(hwnd, false);
        notify(hwnd, CBN_KILLFOCUS);
      }
      return 0;
    }
    default: return 0;
  }
}

// Starts from the font's height and lets the parent of an owner-drawn box change it. With a text
// height of 16 and no change by the parent, the field gets 22 and the items 16.
// CBS_OWNERDRAWVARIABLE boxes also keep one height for all items.
void measure(HWND hwnd, ComboData& d) {
  std::shared_ptr<Window> w = find(hwnd);
  TEXTMETRICA tm = gdi::fontMetrics(d.font);
  int field = tm.tmHeight, item = tm.tmHeight;
  if ((w->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) && w->parent) {
    // An itemID of -1 asks for the field's height; the second message, with itemID 0, asks for the
    // items'. The height is put back to the font's in between, so the answer for the field does
    // not become the proposal for the items.
    MEASUREITEMSTRUCT m{ODT_COMBOBOX, static_cast<UINT>(w->id), static_cast<UINT>(-1), 0,
                        static_cast<UINT>(field), 0};
    send(w->parent, WM_MEASUREITEM, w->id, reinterpret_cast<LPARAM>(&m));
    field = static_cast<int>(m.itemHeight);
    m.itemID = 0;
    m.itemHeight = static_cast<UINT>(item);
    send(w->parent, WM_MEASUREITEM, w->id, reinterpret_cast<LPARAM>(&m));
    item = static_cast<int>(m.itemHeight);
  }
  d.fieldHeight = field + kFieldMargin;
  d.itemHeight = item;
}

LRESULT onCreate(HWND hwnd, const CREATESTRUCTA* cs) {
  ComboData* d = data(hwnd);
  measure(hwnd, *d);
  // The creation height covers field and list together: 200 with a field of 22 leaves 178 for the
  // list, and at least one item's height is kept. It has to be taken from cs, as the window itself
  // is shrunk to the field below.
  d->listHeight = std::max(cs->cy - d->fieldHeight, d->itemHeight);
  if (kindOf(hwnd) != CBS_DROPDOWNLIST) {
    DWORD editStyle = WS_CHILD | WS_VISIBLE | ((cs->style & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0);
    HWND edit = CreateWindowExA(0, "Edit", cs->lpszName, editStyle, 0, 0, cs->cx, d->fieldHeight, hwnd,
                                reinterpret_cast<HMENU>(kEditId), cs->hInstance, nullptr);
    // Returning -1 from WM_CREATE makes the creation of the box fail.
    if (!edit) return -1;
    if (!(d = data(hwnd))) return -1;
    // Until this is set, comboProc ignores WM_COMMAND from the new edit, because it compares the
    // sender with this handle.
    d->edit = edit;
  }
  // A simple box keeps its full creation height. For the others this call passes through
  // onPosChanging, which leaves listHeight alone because the height asked for equals the field's.
  if (kindOf(hwnd) != CBS_SIMPLE) {
    SetWindowPos(hwnd, nullptr, 0, 0, cs->cx, d->fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return 0;
}

// Drop-down boxes keep the field's height; a new height sets the list's.
LRESULT onPosChanging(HWND hwnd, ComboData& d, WINDOWPOS* wp) {
  if (!wp || (wp->flags & SWP_NOSIZE) || kindOf(hwnd) == CBS_SIMPLE) return 0;
  // With a field of 22, a request for 122 gives the list 100 and the window 22. A request of 22 or
  // less leaves the list's height as it was.
  if (wp->cy > d.fieldHeight) d.listHeight = wp->cy - d.fieldHeight;
  wp->cy = d.fieldHeight;
  return 0;
}

LRESULT paint(HWND hwnd, ComboData& d) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return 0;
  std::shared_ptr<Window> w = find(hwnd);
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  if ((w->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) && w->parent && kindOf(hwnd) == CBS_DROPDOWNLIST) {
    // The area left of the drop-down button, inset by 3: a client area of 100 by 22 with a scroll
    // bar width of 16 gives 3, 3, 81, 19.
    RECT field{3, 3, r.right - GetSystemMetrics(SM_CXVSCROLL) - 3, r.bottom - 3};
    // Without a selection the parent still gets the message, with item data 0 and an itemID of -1,
    // so its handler has to expect an empty field.
    LPARAM item = d.selection >= 0 ? d.items[static_cast<size_t>(d.selection)].data : 0;
    UINT state = ODS_COMBOBOXEDIT | (GetFocus() == hwnd ? ODS_FOCUS : 0) | ((w->style & WS_DISABLED) ? ODS_DISABLED : 0);
    DRAWITEMSTRUCT draw{ODT_COMBOBOX, static_cast<UINT>(w->id), static_cast<UINT>(d.selection), ODA_DRAWENTIRE,
                        state, hwnd, dc, field, static_cast<ULONG_PTR>(item)};
    send(w->parent, WM_DRAWITEM, w->id, reinterpret_cast<LPARAM>(&draw));
  }
  EndPaint(hwnd, &ps);
  return 0;
}

// An edit takes whatever text it is given, with quietEdit set so that no CBN_EDITCHANGE follows. A
// drop-down list instead selects the first item with exactly this text, ignoring case; if there is
// none it returns CB_ERR and keeps its selection.
LRESULT setText(HWND hwnd, ComboData& d, const char* text) {
  if (d.edit) {
    d.quietEdit = true;
    SetWindowTextA(d.edit, text);
    d.quietEdit = false;
    return TRUE;
  }
  LRESULT found = findItem(hwnd, d, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text ? text : ""), true);
  if (found == CB_ERR) return CB_ERR;
  setSelection(hwnd, d, static_cast<WPARAM>(found));
  return TRUE;
}

LRESULT getWindowText(HWND hwnd, ComboData& d, WPARAM size, char* buffer, bool lengthOnly) {
  if (d.edit) return lengthOnly ? GetWindowTextLengthA(d.edit) : GetWindowTextA(d.edit, buffer, static_cast<int>(size));
  std::string text = d.selection >= 0 && hasStrings(hwnd) ? d.items[static_cast<size_t>(d.selection)].text : "";
  if (lengthOnly) return static_cast<LRESULT>(text.size());
  // The cap comes before the cast because a larger WPARAM could turn into a negative int.
  return copyText(text, buffer, static_cast<int>(std::min<WPARAM>(size, 0x7FFFFFFF)));
}

LRESULT droppedRect(HWND hwnd, ComboData& d, RECT* out) {
  if (!out) return CB_ERR;
  RECT r;
  GetWindowRect(hwnd, &r);
  *out = {r.left, r.bottom, r.right, r.bottom + d.listHeight};
  return TRUE;
}

// lParam of the add, insert and find messages is a text pointer or plain item data, as hasStrings
// decides. CB_INSERTSTRING puts the item where it is told even in a CBS_SORT box; CB_ADDSTRING is
// the one that sorts.
LRESULT itemMessage(HWND hwnd, ComboData& d, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case CB_ADDSTRING: return insertItem(hwnd, d, -1, lParam, true);
    case CB_INSERTSTRING: return insertItem(hwnd, d, static_cast<int>(wParam), lParam, false);
    case CB_DELETESTRING: return deleteItem(d, wParam);
    case CB_RESETCONTENT:
      d.items.clear();
      // Must come before showSelectionText, which would otherwise index the emptied list with the
      // old selection.
      d.selection = -1;
      showSelectionText(hwnd, d);
      return CB_OKAY;
    case CB_GETCOUNT: return static_cast<LRESULT>(d.items.size());
    case CB_GETCURSEL: return d.selection;
    case CB_SETCURSEL: return setSelection(hwnd, d, wParam);
    case CB_GETLBTEXT: return getText(hwnd, d, wParam, reinterpret_cast<char*>(lParam));
    case CB_GETLBTEXTLEN: return getText(hwnd, d, wParam, nullptr);
    case CB_FINDSTRING: return findItem(hwnd, d, wParam, lParam, false);
    case CB_FINDSTRINGEXACT: return findItem(hwnd, d, wParam, lParam, true);
    case CB_SELECTSTRING: {
      LRESULT found = findItem(hwnd, d, wParam, lParam, false);
      // A failed search leaves the selection untouched, unlike CB_SETCURSEL with an invalid index,
      // which clears it.
      return found == CB_ERR ? CB_ERR : setSelection(hwnd, d, static_cast<WPARAM>(found));
    }
    case CB_GETITEMDATA: return validIndex(d, wParam) ? d.items[wParam].data : CB_ERR;
    case CB_SETITEMDATA:
      if (!validIndex(d, wParam)) return CB_ERR;
      d.items[wParam].data = lParam;
      return TRUE;
    default: return CB_ERR;
  }
}

}  // namespace

// Plays a user's pick with its notifications in order: CBN_DROPDOWN, CBN_SELCHANGE if the item
// differs from the current one, CBN_SELENDOK, CBN_CLOSEUP. The index is checked before the list
// opens, and setSelection checks it again in case the parent refilled the list on CBN_DROPDOWN.
bool comboPickItem(HWND hwnd, int index) {
  std::shared_ptr<Window> w = find(hwnd);
  ComboData* d = w && equalFold(w->cls->name, "ComboBox") ? data(hwnd) : nullptr;
  if (!d || index < 0 || static_cast<size_t>(index) >= d->items.size()) return false;
  openList(hwnd, *d);
  if (!(d = data(hwnd))) return false;
  if (d->selection != index) {
    setSelection(hwnd, *d, static_cast<WPARAM>(index));
    notify(hwnd, CBN_SELCHANGE);
  }
  // A simple box was never dropped, so closeList would return without a word; its CBN_SELENDOK is
  // sent directly.
  if (kindOf(hwnd) == CBS_SIMPLE) {
    notify(hwnd, CBN_SELENDOK);
  } else {
    closeList(hwnd, true);
  }
  return true;
}

// Has the parent draw the items of a dropped owner-drawn box into dc, stacked from y = 0: with a
// height of 16, item 2 covers 32 to 48. Returns how many were drawn, or 0 when the box is not
// dropped, has no parent or is not owner-drawn.
int comboDrawDroppedItems(HWND hwnd, HDC dc) {
  std::shared_ptr<Window> w = find(hwnd);
  ComboData* d = w && equalFold(w->cls->name, "ComboBox") ? data(hwnd) : nullptr;
  if (!d || !d->dropped || !dc || !w->parent || !(w->style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE))) return 0;
  RECT r;
  GetClientRect(hwnd, &r);
  const int count = static_cast<int>(d->items.size());
  const int selection = d->selection;
  const int height = d->itemHeight;
  const UINT id = static_cast<UINT>(w->id);
  HWND parent = w->parent;
  for (int i = 0; i < count; ++i) {
    // The parent's drawing code runs between the items and may shorten the list or destroy the
    // box. The state is looked up for each item, and the loop stops early instead of reading past
    // the end.
    ComboData* now = data(hwnd);
    if (!now || i >= static_cast<int>(now->items.size())) return i;
    UINT state = i == selection ? ODS_SELECTED | ODS_FOCUS : 0;
    DRAWITEMSTRUCT item{ODT_COMBOBOX, id, static_cast<UINT>(i), ODA_DRAWENTIRE, state, hwnd, dc,
                        RECT{0, i * height, r.right, (i + 1) * height}, static_cast<ULONG_PTR>(now->items[static_cast<size_t>(i)].data)};
    send(parent, WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&item));
  }
  return count;
}

LRESULT comboProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ComboData* d = data(hwnd);
  if (!d) return 0;
  // The item messages lie in one numeric range that also contains CB_SHOWDROPDOWN, which acts on
  // the list's state and goes to the switch below. CB_FINDSTRINGEXACT is numbered outside the
  // range and is added by hand.
  if ((message >= CB_ADDSTRING && message <= CB_SETITEMDATA && message != CB_SHOWDROPDOWN) ||
      message == CB_FINDSTRINGEXACT) {
    return itemMessage(hwnd, *d, message, wParam, lParam);
  }
  switch (message) {
    case WM_CREATE: return onCreate(hwnd, reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_WINDOWPOSCHANGING: return onPosChanging(hwnd, *d, reinterpret_cast<WINDOWPOS*>(lParam));
    case WM_SIZE:
      // The edit follows the width but keeps the field's height, so in a simple box it does not
      // cover the list area.
      if (d->edit) MoveWindow(d->edit, 0, 0, LOWORD(lParam), d->fieldHeight, FALSE);
      return 0;
    case CB_SHOWDROPDOWN:
      if (wParam) {
        openList(hwnd, *d);
      } else {
        closeList(hwnd, false);
      }
      return TRUE;
    case CB_GETDROPPEDSTATE: return d->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT: return droppedRect(hwnd, *d, reinterpret_cast<RECT*>(lParam));
    case CB_LIMITTEXT:
      if (!d->edit) return CB_ERR;
      send(d->edit, EM_LIMITTEXT, wParam, 0);
      return TRUE;
    case CB_GETEDITSEL: return d->edit ? send(d->edit, EM_GETSEL, wParam, lParam) : CB_ERR;
    case CB_SETEDITSEL:
      if (!d->edit) return CB_ERR;
      // Both halves are widened as signed shorts so that 0xFFFF arrives as -1. An lParam of
      // 0xFFFF0000 thus becomes start 0 and end -1, which selects the whole text.
      send(d->edit, EM_SETSEL, static_cast<WPARAM>(static_cast<int>(static_cast<SHORT>(LOWORD(lParam)))),
           static_cast<SHORT>(HIWORD(lParam)));
      return TRUE;
    case CB_SETITEMHEIGHT:
      if (static_cast<int>(wParam) == -1) {
        // Has to be stored before SetWindowPos, because onPosChanging forces the height of a
        // drop-down box to d.fieldHeight and would bring the old one back.
        d->fieldHeight = static_cast<int>(lParam) + kFieldMargin;
        RECT r;
        GetWindowRect(hwnd, &r);
        SetWindowPos(hwnd, nullptr, 0, 0, r.right - r.left, d->fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      } else {
        d->itemHeight = static_cast<int>(lParam);
      }
      return CB_OKAY;
    case CB_GETITEMHEIGHT: return static_cast<int>(wParam) == -1 ? d->fieldHeight - kFieldMargin : d->itemHeight;
    case CB_SETEXTENDEDUI: d->extendedUi = wParam != 0; return CB_OKAY;
    case CB_GETEXTENDEDUI: return d->extendedUi ? TRUE : FALSE;
    case CB_GETTOPINDEX: return d->topIndex;
    case CB_SETTOPINDEX:
      if (!validIndex(*d, wParam)) return CB_ERR;
      d->topIndex = static_cast<int>(wParam);
      return CB_OKAY;
    case WM_SETTEXT: return setText(hwnd, *d, reinterpret_cast<const char*>(lParam));
    case WM_GETTEXT: return getWindowText(hwnd, *d, wParam, reinterpret_cast<char*>(lParam), false);
    case WM_GETTEXTLENGTH: return getWindowText(hwnd, *d, 0, nullptr, true);
    case WM_SETFONT:
      d->font = reinterpret_cast<HFONT>(wParam);
      if (d->edit) send(d->edit, WM_SETFONT, wParam, lParam);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_ENABLE:
      if (d->edit) EnableWindow(d->edit, wParam ? TRUE : FALSE);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFOCUS:
      // With an edit the focus is handed on, and CBN_SETFOCUS follows from the edit's EN_SETFOCUS.
      // Sending it here as well would report one focus change twice; WM_KILLFOCUS is split the
      // same way.
      if (d->edit) {
        SetFocus(d->edit);
      } else {
        notify(hwnd, CBN_SETFOCUS);
      }
      return 0;
    case WM_KILLFOCUS:
      if (!d->edit) {
        closeList(hwnd, false);
        notify(hwnd, CBN_KILLFOCUS);
      }
      return 0;
    case WM_COMMAND:
      // The second test matters for menu commands, whose lParam is 0: in a drop-down list they
      // would otherwise match the null edit handle.
      if (reinterpret_cast<HWND>(lParam) == d->edit && d->edit) return onEditCommand(hwnd, *d, wParam);
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return onKeyDown(hwnd, *d, message, wParam);
    case WM_CHAR: return onChar(hwnd, *d, wParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return onButtonDown(hwnd, *d, lParam);
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      const MSG* msg = reinterpret_cast<const MSG*>(lParam);
      // While the list is open, Enter and Escape are claimed for the box. A dialog would otherwise
      // take them for its default and cancel buttons.
      if (d->dropped && msg && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_PAINT: return paint(hwnd, *d);
    // Reports the background as erased, since paint fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace rk::win
