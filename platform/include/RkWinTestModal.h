// The test driver's part in modal dialogs and in the list-box and
// scroll-bar controls: a responder that acts as the user whenever a modal
// dialog's loop is idle, a user's click on a list item and a user's action
// on a scroll bar. Engine code never calls these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "RkWin.h"

namespace rk::wintest {

// Called whenever the loop of a modal dialog finds its queue empty, with
// the dialog and the count of earlier calls for that dialog (0 first). It
// acts as the user would (clicks, keys, typed text, picks; or messages
// sent directly) and answers true to go on. Answering false, or having no
// responder, makes the loop press Cancel; a dialog that still stays is
// ended with IDCANCEL. After 1000 calls for one dialog the loop gives up
// the same way. Nested modal dialogs call the same responder.
using ModalResponder = std::function<bool(HWND dialog, int round)>;
RK_PLAT_API_CPP void setModalResponder(ModalResponder responder);  // empty: unattended
// The number of modal dialogs run since the last reset.
RK_PLAT_API_CPP int modalDialogsRun();

// As a user's click (or double click) on item `index` of a list box: the
// box takes the focus, a single-selection box selects the item, a
// multiple-selection box toggles it; then LBN_SELCHANGE (and LBN_DBLCLK)
// when the box has LBS_NOTIFY. False for a bad index or no list box.
RK_PLAT_API_CPP bool listPick(HWND list, int index, bool doubleClick = false);
// As a user's action on a scroll-bar control: WM_HSCROLL or WM_VSCROLL with
// the SB_ code (and the thumb position for SB_THUMBPOSITION and
// SB_THUMBTRACK) to the bar's parent, then SB_ENDSCROLL. False for no bar.
RK_PLAT_API_CPP bool scrollAction(HWND bar, int code, int thumb = 0);

// Reads a binary dialog template within `size` bytes as the dialog manager
// does (plain or extended): false when the bytes end before it does.
struct TemplateFacts {
  DWORD style = 0;
  std::string caption;  // code page 932
  bool hasFont = false;
  uint16_t pointSize = 0;
  std::string face;     // code page 932
  size_t items = 0;
};
RK_PLAT_API_CPP bool readDialogTemplate(const void* bytes, size_t size, TemplateFacts* out);

}  // namespace rk::wintest
