// The ListBox control: items (texts, or item data for owner-drawn boxes
// without strings, sorted with LBS_SORT), one selection or, with
// LBS_MULTIPLESEL / LBS_EXTENDEDSEL, a selected mark per item and a caret
// item; top index, tab stops and horizontal extent are kept. Keys move the
// selection or caret (a parent asked first with WM_VKEYTOITEM under
// LBS_WANTKEYBOARDINPUT), clicks select; LBS_NOTIFY sends LBN_SELCHANGE
// and LBN_DBLCLK. Owner-drawn boxes have their items drawn by the parent.
#include <algorithm>
#include <cstring>

#include "../gdi/gdi_internal.h"
#include "RkWinTestModal.h"
#include "window_internal.h"

namespace rk::win {

namespace {

// An item carries both a text and a data value. With strings, data starts at 0 and is changed
// through LB_SETITEMDATA; without strings, data is the item itself and text stays empty. The
// selected mark counts in multiple boxes only, as isSelected shows.
struct ListItem {
  std::string text;
  LPARAM data = 0;
  bool selected = false;
};

struct ListData : Extension {
  std::vector<ListItem> items;
  // -1 means no selection, which is also the value of LB_ERR, so LB_GETCURSEL can return the field
  // unchanged.
  int selection = -1;  // single-selection boxes
  int caret = 0;
  // The item drawn at y 0. paint and itemAt both count from it, so a click finds the item that was
  // drawn there.
  int topIndex = 0;
  int horizontalExtent = 0;
  std::vector<int> tabStops;
  // Pixels per row, set by measure and kept above zero there, since itemAt divides by it and paint
  // steps by it.
  int itemHeight = 16;
  HFONT font = nullptr;
};

ListData* data(HWND hwnd) { return ensureExtension<ListData>(hwnd); }
// Dereferences the lookup without a test, so the helpers built on it (multiple, ownerDrawn,
// hasStrings, notify, repaint) need a window that still exists.
DWORD styleOf(HWND hwnd) { return find(hwnd)->style; }
bool multiple(HWND hwnd) { return styleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
bool ownerDrawn(HWND hwnd) { return styleOf(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE); }
// Decides how an incoming lParam is read: as a pointer to text when true, as a plain value to
// store or compare when false. Insertion, search and LB_GETTEXT must agree on this.
bool hasStrings(HWND hwnd) { return !ownerDrawn(hwnd) || (styleOf(hwnd) & LBS_HASSTRINGS); }
// The int cast rejects -1 passed as a WPARAM, and the second test compares the full width, so a
// large value whose low half looks like a small index is rejected too.
bool validIndex(const ListData& d, WPARAM index) { return static_cast<int>(index) >= 0 && index < d.items.size(); }
void notify(HWND hwnd, UINT code) {
  if (styleOf(hwnd) & LBS_NOTIFY) notifyParent(hwnd, code);
}
void repaint(HWND hwnd) {
  if (!(styleOf(hwnd) & LBS_NOREDRAW)) InvalidateRect(hwnd, nullptr, TRUE);
}

// Shared by LB_ADDSTRING (index -1, sortable) and LB_INSERTSTRING (the caller's index, never
// sorted). Returns the index the item ended up at, or LB_ERR for an index past the end; an index
// equal to the count appends.
LRESULT insertItem(HWND hwnd, ListData& d, int index, LPARAM value, bool sortable) {
  ListItem item;
  if (hasStrings(hwnd)) {
    const char* text = reinterpret_cast<const char*>(value);
    // A null text is stored as an empty string, because std::string cannot be built from a null
    // pointer.
    item.text = text ? text : "";
  } else {
    item.data = value;
  }
  size_t at = index < 0 ? d.items.size() : static_cast<size_t>(index);
  if (at > d.items.size()) return LB_ERR;
  if (sortable && (styleOf(hwnd) & LBS_SORT) && hasStrings(hwnd)) {
    // A linear search for the first item that sorts after the new one. Because equal texts are
    // stepped over, duplicates keep their order of arrival: adding "pear" to "apple", "Pear",
    // "plum" gives index 2.
    at = 0;
    while (at < d.items.size() && lstrcmpiA(d.items[at].text.c_str(), item.text.c_str()) <= 0) ++at;
  }
  d.items.insert(d.items.begin() + static_cast<long>(at), std::move(item));
  // Keeps the selection on the same item when the new one lands at or before it: with selection 2,
  // an insertion at 2 makes it 3, and one at 3 leaves it.
  if (d.selection >= static_cast<int>(at)) ++d.selection;
  repaint(hwnd);
  return static_cast<LRESULT>(at);
}

// Returns the number of items left, or LB_ERR for a bad index. Deleting the selected item clears
// the selection without a notification to the parent.
LRESULT deleteItem(HWND hwnd, ListData& d, WPARAM index) {
  if (!validIndex(d, index)) return LB_ERR;
  d.items.erase(d.items.begin() + static_cast<long>(index));
  int i = static_cast<int>(index);
  if (d.selection == i) {
    d.selection = -1;
  } else if (d.selection > i) {
    --d.selection;
  }
  // The highest index still valid, or 0 once the box is empty, so caret and topIndex do not go
  // negative.
  int last = std::max(static_cast<int>(d.items.size()) - 1, 0);
  // A caret behind the deleted item moves down with its item; one on the deleted item stays and so
  // points at the successor. Deleting item 3 of 4 with the caret on 3 gives min(3, 2) = 2.
  d.caret = std::min(d.caret > i ? d.caret - 1 : d.caret, last);
  d.topIndex = std::min(d.topIndex, last);
  repaint(hwnd);
  return static_cast<LRESULT>(d.items.size());
}

// Serves LB_GETTEXT and, with a null buffer, LB_GETTEXTLEN. The returned length leaves out the
// terminating zero although it is copied, so the caller's buffer needs one byte more than the
// result.
LRESULT getText(HWND hwnd, ListData& d, WPARAM index, char* buffer) {
  if (!validIndex(d, index)) return LB_ERR;
  const ListItem& item = d.items[index];
  if (!hasStrings(hwnd)) {
    // Without strings the "text" is the data value itself, so the buffer must hold an LPARAM.
    if (buffer) std::memcpy(buffer, &item.data, sizeof item.data);
    return sizeof item.data;
  }
  if (buffer) std::memcpy(buffer, item.text.c_str(), item.text.size() + 1);
  return static_cast<LRESULT>(item.text.size());
}

// Searches circularly, beginning after start and ending with start itself, so repeated calls that
// pass the last hit walk through the matches. The comparison ignores case; without strings the key
// is compared with the item data instead.
LRESULT findItem(HWND hwnd, ListData& d, WPARAM start, LPARAM key, bool exact) {
  size_t n = d.items.size();
  if (n == 0) return LB_ERR;
  // A start of -1 or beyond the end begins at item 0. For the last item, start + 1 equals n and
  // the modulo below wraps it to 0: with n = 4 and start = 3 the order is 0, 1, 2, 3.
  size_t from = static_cast<int>(start) < 0 || start >= n ? 0 : start + 1;
  bool strings = hasStrings(hwnd);
  const char* prefix = strings ? reinterpret_cast<const char*>(key) : nullptr;
  if (strings && !prefix) return LB_ERR;
  size_t length = prefix ? std::strlen(prefix) : 0;
  for (size_t k = 0; k < n; ++k) {
    size_t i = (from + k) % n;
    const std::string& text = d.items[i].text;
    // An exact search demands equal lengths, a prefix search at least the key's length; then the
    // first length characters are compared. An empty key therefore matches the first item tried in
    // a prefix search.
    bool hit = !strings ? d.items[i].data == key
                        : (exact ? text.size() == length : text.size() >= length) &&
                              equalFold(std::string_view(text).substr(0, length), prefix);
    if (hit) return static_cast<LRESULT>(i);
  }
  return LB_ERR;
}

LRESULT setCurSel(HWND hwnd, ListData& d, WPARAM index) {
  if (multiple(hwnd)) return LB_ERR;
  // An invalid index clears the selection in either case; the result tells a deliberate -1
  // (LB_OKAY) from an index out of range (LB_ERR).
  if (!validIndex(d, index)) {
    d.selection = -1;
    repaint(hwnd);
    return static_cast<int>(index) == -1 ? LB_OKAY : LB_ERR;
  }
  d.selection = d.caret = static_cast<int>(index);
  repaint(hwnd);
  return static_cast<LRESULT>(index);
}

// LB_SETSEL: wParam the state, lParam the index (-1 all items).
LRESULT setSel(HWND hwnd, ListData& d, WPARAM state, LPARAM index) {
  if (!multiple(hwnd)) return LB_ERR;
  // Marking the whole box leaves the caret where it was, unlike marking one item, which moves it
  // there.
  if (index == -1) {
    for (ListItem& item : d.items) item.selected = state != 0;
  } else if (validIndex(d, static_cast<WPARAM>(index))) {
    d.items[static_cast<size_t>(index)].selected = state != 0;
    d.caret = static_cast<int>(index);
  } else {
    return LB_ERR;
  }
  repaint(hwnd);
  return LB_OKAY;
}

// The index must already be valid: the vector access is unchecked. LB_GETSEL tests it first and
// paint stays within the item count.
bool isSelected(HWND hwnd, const ListData& d, int index) {
  return multiple(hwnd) ? d.items[static_cast<size_t>(index)].selected : d.selection == index;
}

// Writes the selected indices in ascending order and stops after size of them, so out needs room
// for that many ints. Returns the number written.
LRESULT selectedItems(HWND hwnd, ListData& d, WPARAM size, int* out) {
  if (!multiple(hwnd)) return LB_ERR;
  int count = 0;
  for (size_t i = 0; i < d.items.size() && static_cast<WPARAM>(count) < size; ++i) {
    if (d.items[i].selected) out[count++] = static_cast<int>(i);
  }
  return count;
}

LRESULT selectedCount(HWND hwnd, ListData& d) {
  if (!multiple(hwnd)) return LB_ERR;
  return std::count_if(d.items.begin(), d.items.end(), [](const ListItem& i) { return i.selected; });
}

// A user's choice of an item: selects it (toggles it in a multiple box).
void userSelect(HWND hwnd, ListData& d, int index) {
  if (multiple(hwnd)) {
    d.items[static_cast<size_t>(index)].selected = !d.items[static_cast<size_t>(index)].selected;
    d.caret = index;
  } else {
    d.selection = d.caret = index;
  }
  repaint(hwnd);
  // Sent last, after the state is stored, so a parent that queries the box sees the new selection.
  // The parent may also destroy the box here, so nothing of d is touched afterwards.
  notify(hwnd, LBN_SELCHANGE);
}

// Moves the caret in a multiple box and the selection in a single one. Targets are limited to
// 0..n-1, and a page is a fixed 10 items: with 25 items, VK_NEXT goes from 18 to min(28, 24) = 24.
void defaultKey(HWND hwnd, ListData& d, WPARAM key) {
  int n = static_cast<int>(d.items.size());
  if (n == 0) return;
  int from = multiple(hwnd) ? d.caret : d.selection;
  int to = from;
  switch (key) {
    case VK_UP: to = std::max(from - 1, 0); break;
    case VK_DOWN: to = std::min(from + 1, n - 1); break;
    case VK_PRIOR: to = std::max(from - 10, 0); break;
    case VK_NEXT: to = std::min(from + 10, n - 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_SPACE:
      // Space toggles the caret item; the clamp keeps the index inside the vector. Single boxes
      // ignore the key.
      if (multiple(hwnd)) userSelect(hwnd, d, std::clamp(d.caret, 0, n - 1));
      return;
    default: return;
  }
  // With nothing selected, from is -1 and any of the movement keys goes to the first item.
  if (from < 0) to = 0;
  // Moving the caret changes no mark and sends no LBN_SELCHANGE. In a single box the selection
  // follows, but a key that leaves it in place, such as VK_DOWN on the last item, sends nothing.
  if (multiple(hwnd)) {
    d.caret = to;
    repaint(hwnd);
  } else if (to != d.selection) {
    userSelect(hwnd, d, to);
  }
}

LRESULT onKeyDown(HWND hwnd, WPARAM key) {
  std::shared_ptr<Window> w = find(hwnd);
  ListData* d = data(hwnd);
  if ((w->style & LBS_WANTKEYBOARDINPUT) && w->parent) {
    // The key goes in the low word and the caret index in the high word.
    LRESULT answer = send(w->parent, WM_VKEYTOITEM, MAKEWPARAM(key, d->caret), reinterpret_cast<LPARAM>(hwnd));
    // The parent's handler may have destroyed the box, so the data is fetched again before use. An
    // answer of -2 says the parent has dealt with the key completely.
    if (!(d = data(hwnd)) || answer == -2) return 0;
    if (answer >= 0 && validIndex(*d, static_cast<WPARAM>(answer))) d->caret = static_cast<int>(answer);
  }
  defaultKey(hwnd, *d, key);
  return 0;
}

// Turns a client y into an item index, or -1 above the first row or below the last item. With
// topIndex 3 and itemHeight 16, y = 40 gives 3 + 2 = 5.
int itemAt(HWND hwnd, const ListData& d, LPARAM lParam) {
  (void)hwnd;
  int y = GET_Y_LPARAM(lParam);
  if (y < 0 || d.itemHeight <= 0) return -1;
  int index = d.topIndex + y / d.itemHeight;
  return index < static_cast<int>(d.items.size()) ? index : -1;
}

LRESULT onButton(HWND hwnd, LPARAM lParam, bool doubleClick) {
  // Taking the focus runs focus handlers, so the data is fetched after it and tested.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  ListData* d = data(hwnd);
  if (!d) return 0;
  int index = itemAt(hwnd, *d, lParam);
  if (index < 0) return 0;
  if (!doubleClick) {
    userSelect(hwnd, *d, index);
  } else {
    // The first click of the pair has already arrived as WM_LBUTTONDOWN and made the selection.
    // Selecting again would toggle a multiple box back.
    notify(hwnd, LBN_DBLCLK);
  }
  return 0;
}

// Sets the row height from the font, then lets the parent of an owner-drawn box change it; the
// font height is offered as the default and stays if the parent does not answer.
void measure(HWND hwnd, ListData& d) {
  std::shared_ptr<Window> w = find(hwnd);
  d.itemHeight = gdi::fontMetrics(d.font).tmHeight;
  if (ownerDrawn(hwnd) && w->parent) {
    MEASUREITEMSTRUCT m{ODT_LISTBOX, static_cast<UINT>(w->id), 0, 0, static_cast<UINT>(d.itemHeight), 0};
    send(w->parent, WM_MEASUREITEM, w->id, reinterpret_cast<LPARAM>(&m));
    if (m.itemHeight > 0) d.itemHeight = static_cast<int>(m.itemHeight);
  }
  // Last resort for a height that is not positive, which would stop paint's loop from advancing
  // and make itemAt find nothing.
  if (d.itemHeight <= 0) d.itemHeight = 16;
}

LRESULT paint(HWND hwnd, ListData& d) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return 0;
  std::shared_ptr<Window> w = find(hwnd);
  RECT r;
  GetClientRect(hwnd, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  bool focused = GetFocus() == hwnd;
  // An empty owner-drawn box has no row to show the focus on, so the parent is asked once with
  // item -1 to draw or clear it at the first row.
  if (ownerDrawn(hwnd) && w->parent && d.items.empty()) {
    DRAWITEMSTRUCT draw{ODT_LISTBOX, static_cast<UINT>(w->id), static_cast<UINT>(-1), ODA_FOCUS,
                        focused ? static_cast<UINT>(ODS_FOCUS) : 0u, hwnd, dc, {0, 0, r.right, d.itemHeight}, 0};
    send(w->parent, WM_DRAWITEM, w->id, reinterpret_cast<LPARAM>(&draw));
  }
  HGDIOBJ oldFont = d.font ? SelectObject(dc, d.font) : nullptr;
  // Rows are drawn while their top edge is inside the client area, so a partly visible last row is
  // included.
  for (int i = d.topIndex, y = 0; i < static_cast<int>(d.items.size()) && y < r.bottom; ++i, y += d.itemHeight) {
    RECT item{0, y, r.right, y + d.itemHeight};
    bool selected = isSelected(hwnd, d, i);
    // The parent gets the state flags and the item's data value and draws the row entirely; the
    // highlight and text below are for boxes that draw themselves.
    if (ownerDrawn(hwnd) && w->parent) {
      UINT state = (selected ? ODS_SELECTED : 0) | (focused && i == d.caret ? ODS_FOCUS : 0) |
                   ((w->style & WS_DISABLED) ? ODS_DISABLED : 0);
      DRAWITEMSTRUCT draw{ODT_LISTBOX, static_cast<UINT>(w->id), static_cast<UINT>(i), ODA_DRAWENTIRE, state,
                          hwnd, dc, item, static_cast<ULONG_PTR>(d.items[static_cast<size_t>(i)].data)};
      send(w->parent, WM_DRAWITEM, w->id, reinterpret_cast<LPARAM>(&draw));
      continue;
    }
    if (selected) FillRect(dc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const std::string& text = d.items[static_cast<size_t>(i)].text;
    TextOutA(dc, 2, y, text.c_str(), static_cast<int>(text.size()));
  }
  // The caller's font must be out of the DC before EndPaint releases it.
  if (oldFont) SelectObject(dc, oldFont);
  EndPaint(hwnd, &ps);
  return 0;
}

LRESULT itemMessage(HWND hwnd, ListData& d, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_ADDSTRING: return insertItem(hwnd, d, -1, lParam, true);
    case LB_INSERTSTRING: return insertItem(hwnd, d, static_cast<int>(wParam), lParam, false);
    case LB_DELETESTRING: return deleteItem(hwnd, d, wParam);
    case LB_RESETCONTENT:
      d.items.clear();
      d.selection = -1;
      d.caret = d.topIndex = 0;
      repaint(hwnd);
      return LB_OKAY;
    case LB_SETSEL: return setSel(hwnd, d, wParam, lParam);
    case LB_SETCURSEL: return setCurSel(hwnd, d, wParam);
    case LB_GETSEL:
      return validIndex(d, wParam) ? (isSelected(hwnd, d, static_cast<int>(wParam)) ? 1 : 0) : LB_ERR;
    case LB_GETCURSEL:
      // A multiple box has no single selection, so the caret item is reported instead.
      if (multiple(hwnd)) return d.items.empty() ? LB_ERR : d.caret;
      return d.selection;
    case LB_GETTEXT: return getText(hwnd, d, wParam, reinterpret_cast<char*>(lParam));
    case LB_GETTEXTLEN: return getText(hwnd, d, wParam, nullptr);
    case LB_GETCOUNT: return static_cast<LRESULT>(d.items.size());
    case LB_GETTOPINDEX: return d.topIndex;
    case LB_FINDSTRING: return findItem(hwnd, d, wParam, lParam, false);
    case LB_FINDSTRINGEXACT: return findItem(hwnd, d, wParam, lParam, true);
    case LB_GETSELCOUNT: return selectedCount(hwnd, d);
    case LB_GETSELITEMS: return lParam ? selectedItems(hwnd, d, wParam, reinterpret_cast<int*>(lParam)) : LB_ERR;
    case LB_SETTABSTOPS: {
      if (!(styleOf(hwnd) & LBS_USETABSTOPS)) return FALSE;
      const int* stops = reinterpret_cast<const int*>(lParam);
      // A null pointer is accepted with a count of 0, which empties the list.
      if (wParam > 0 && !stops) return FALSE;
      d.tabStops.assign(stops, stops + wParam);
      return TRUE;
    }
    case LB_GETHORIZONTALEXTENT: return d.horizontalExtent;
    case LB_SETHORIZONTALEXTENT: d.horizontalExtent = static_cast<int>(wParam); return 0;
    case LB_SETTOPINDEX:
      // Index 0 is accepted for an empty box, although validIndex rejects it there, since it is
      // the resting position.
      if (!validIndex(d, wParam) && !(wParam == 0 && d.items.empty())) return LB_ERR;
      d.topIndex = static_cast<int>(wParam);
      repaint(hwnd);
      return LB_OKAY;
    case LB_GETITEMDATA: return validIndex(d, wParam) ? d.items[wParam].data : LB_ERR;
    case LB_SETITEMDATA:
      if (!validIndex(d, wParam)) return LB_ERR;
      d.items[wParam].data = lParam;
      return TRUE;
    case LB_SETCARETINDEX:
      if (!validIndex(d, wParam)) return LB_ERR;
      d.caret = static_cast<int>(wParam);
      repaint(hwnd);
      return LB_OKAY;
    case LB_GETCARETINDEX: return d.items.empty() ? 0 : d.caret;
    case LB_GETITEMHEIGHT: return d.itemHeight;
    default: return LB_ERR;
  }
}

}  // namespace

// Does what a mouse click on an item would do, without coordinates, so the item need not be
// visible. Returns false if the window is no ListBox or the index is out of range.
bool listPickItem(HWND hwnd, int index, bool doubleClick) {
  std::shared_ptr<Window> w = find(hwnd);
  ListData* d = w && equalFold(w->cls->name, "ListBox") ? data(hwnd) : nullptr;
  if (!d || index < 0 || static_cast<size_t>(index) >= d->items.size()) return false;
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!(d = data(hwnd))) return false;
  userSelect(hwnd, *d, index);
  // The LBN_SELCHANGE handler may have closed the window, for instance a dialog that ends on
  // selection, hence the check before the second notification.
  if (doubleClick && IsWindow(hwnd)) notify(hwnd, LBN_DBLCLK);
  return true;
}

LRESULT listBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ListData* d = data(hwnd);
  if (!d) return 0;
  // List messages form one numeric range and go to itemMessage, which answers LB_ERR for those it
  // does not handle.
  if (message >= LB_ADDSTRING && message <= LB_FINDSTRINGEXACT) return itemMessage(hwnd, *d, message, wParam, lParam);
  switch (message) {
    case WM_CREATE: measure(hwnd, *d); return 0;
    case WM_SETFONT:
      d->font = reinterpret_cast<HFONT>(wParam);
      // An owner-drawn box keeps the height agreed with its parent at creation; other boxes follow
      // the new font.
      if (!ownerDrawn(hwnd)) measure(hwnd, *d);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_KEYDOWN: return onKeyDown(hwnd, wParam);
    case WM_LBUTTONDOWN: return onButton(hwnd, lParam, false);
    case WM_LBUTTONDBLCLK: return onButton(hwnd, lParam, true);
    case WM_SETFOCUS:
      repaint(hwnd);
      notify(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      repaint(hwnd);
      notify(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_PAINT: return paint(hwnd, *d);
    // Reports the background as erased, because paint fills the whole client area itself.
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace rk::win

namespace rk::wintest {

bool listPick(HWND list, int index, bool doubleClick) { return rk::win::listPickItem(list, index, doubleClick); }

}  // namespace rk::wintest
