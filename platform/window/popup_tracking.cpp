// Popup menus shown at a point (TrackPopupMenu): a modal menu loop that
// tells its owner the popup opens, is pointed at, idles and closes, offers
// the loop's message to the message filter, and picks an item the tests
// scripted beforehand; without a script nothing is chosen. Also the tests'
// snapshot of a menu's items.
#include <deque>
#include <string>

#include "RkWin.h"
#include "RkWinTest.h"
#include "window_internal.h"

namespace {

struct Tracking {
  std::deque<UINT> choices;  // 0 closes the popup without a choice
  std::vector<rk::wintest::TrackedPopup> shown;
};

Tracking& tracking() {
  static Tracking t;
  return t;
}

// The item with the id in the menu or its popups; its flags, or -1.
long findEnabled(HMENU menu, UINT id, int depth) {
  rk::win::Menu* m = rk::win::menuOf(menu);
  if (!m || depth > 64) return -1;
  for (const rk::win::MenuItem& item : m->items) {
    if (item.flags & MF_POPUP) {
      long found = findEnabled(item.popup, id, depth + 1);
      if (found >= 0) return found;
    } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
      return static_cast<long>(item.flags);
    }
  }
  return -1;
}

void snapshotInto(HMENU menu, int depth, std::string& out) {
  rk::win::Menu* m = rk::win::menuOf(menu);
  if (!m || depth > 64) return;
  for (const rk::win::MenuItem& item : m->items) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
    if (item.flags & MF_SEPARATOR) {
      out += "-\n";
      continue;
    }
    out += item.text;
    if (!(item.flags & MF_POPUP)) out += " #" + std::to_string(item.id);
    if (item.flags & MF_GRAYED) out += " grayed";
    if (item.flags & MF_CHECKED) out += " checked";
    if (item.flags & MF_MENUBARBREAK) out += " break";
    out += '\n';
    if (item.flags & MF_POPUP) snapshotInto(item.popup, depth + 1, out);
  }
}

}  // namespace

RK_PLAT_API BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!rk::win::menuOf(menu) || !IsWindow(owner)) return FALSE;
  Tracking& t = tracking();
  SendMessageA(owner, WM_ENTERMENULOOP, TRUE, 0);
  SendMessageA(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  t.shown.push_back({x, y, flags, rk::wintest::menuSnapshot(menu)});
  UINT choice = 0;
  if (!t.choices.empty()) {
    choice = t.choices.front();
    t.choices.pop_front();
  }
  long itemFlags = choice ? findEnabled(menu, choice, 0) : -1;
  if (itemFlags >= 0) {
    SendMessageA(owner, WM_MENUSELECT, MAKEWPARAM(choice, static_cast<UINT>(itemFlags)), reinterpret_cast<LPARAM>(menu));
  }
  MSG idle{owner, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(owner), 0, {x, y}};
  if (!CallMsgFilterA(&idle, MSGF_MENU)) SendMessageA(owner, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(owner));
  SendMessageA(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  SendMessageA(owner, WM_EXITMENULOOP, TRUE, 0);
  bool chosen = itemFlags >= 0 && !(itemFlags & (MF_GRAYED | MF_DISABLED));
  if (!chosen) return FALSE;
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(choice);
  if (!(flags & TPM_NONOTIFY)) PostMessageA(owner, WM_COMMAND, choice, 0);
  return TRUE;
}

namespace rk::wintest {

void choosePopupItems(const std::vector<UINT>& ids) {
  Tracking& t = tracking();
  t.choices.assign(ids.begin(), ids.end());
}

std::vector<TrackedPopup> trackedPopups() { return tracking().shown; }

void clearTrackedPopups() {
  tracking().shown.clear();
  tracking().choices.clear();
}

std::string menuSnapshot(HMENU menu) {
  std::string out;
  snapshotInto(menu, 0, out);
  return out;
}

}  // namespace rk::wintest
