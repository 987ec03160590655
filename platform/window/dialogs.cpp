// Modeless dialogs: creation from binary templates (font, template units,
// controls, WM_INITDIALOG, show), the default dialog procedure (focus kept
// across activation, default button, Close as Cancel) and the dialog
// manager's keyboard navigation in IsDialogMessageA, with the helpers for
// dialog items.
#include <algorithm>
#include <cstdlib>

#include "dialog_template.h"
#include "window_internal.h"

namespace rk::win {

namespace {

// State of one dialog, kept as the window's extension. The base units hold 8 by 16 until setupFont
// measures the template's font, and ownFont tells WM_NCDESTROY whether the font is to be deleted.
// EndDialog sets ended and result, which dialogEnded reports.
struct DialogData : Extension {
  HFONT font = nullptr;
  bool ownFont = false;
  int baseX = 8;
  int baseY = 16;
  HWND savedFocus = nullptr;
  int defaultId = IDOK;
  bool ended = false;
  INT_PTR result = 0;
};

DialogData* dialogData(HWND dialog) { return ensureExtension<DialogData>(dialog); }

bool usableControl(HWND control) {
  std::shared_ptr<Window> w = find(control);
  return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
}

// Messages for which the dialog procedure's own return value is the answer. For others a nonzero
// return only means "handled" and the answer is taken from DWLP_MSGRESULT.
bool returnsValueDirectly(UINT message) {
  return isCtlColorMessage(message) || message == WM_INITDIALOG || message == WM_QUERYENDSESSION;
}

// Asks the control whether it takes EM_SETSEL instead of looking at its class; 0 to -1 selects the
// whole text.
void selectAllIfEdit(HWND control) {
  if (send(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) send(control, EM_SETSEL, 0, -1);
}

// The saved control may have been destroyed or moved to another parent since, so it is used only
// while it is still a window inside this dialog. Otherwise the first usable tab stop gets the
// focus.
void restoreFocus(HWND dialog) {
  DialogData* data = dialogData(dialog);
  HWND target = data && IsWindow(data->savedFocus) && IsChild(dialog, data->savedFocus) ? data->savedFocus
                                                                                         : dialogFocusTarget(dialog);
  if (target) SetFocus(target);
}

// Pixels of a template rectangle with the dialog's base units.
RECT mapUnits(const DialogData& data, int x, int y, int cx, int cy) {
  // Both edges are mapped and the size follows from them, so controls that touch in template units
  // also touch in pixels. With baseX 6, x 3 and cx 50 the left edge is 18/4, rounded to 5, and the
  // right edge is 318/4, rounded to 80.
  return {MulDiv(x, data.baseX, 4), MulDiv(y, data.baseY, 8), MulDiv(x + cx, data.baseX, 4),
          MulDiv(y + cy, data.baseY, 8)};
}

// Creates the template's font and takes the base units from its metrics. It has to run before
// anything is passed through mapUnits. Without a font, or with a point size of 0x7FFF, the 8 by 16
// units stay.
void setupFont(HWND dialog, const ParsedDialog& t) {
  DialogData* data = dialogData(dialog);
  if (!t.hasFont || t.pointSize == 0x7FFF) return;
  LOGFONTA log{};
  // A negative height asks for the character height without internal leading. 9 points at 96 dots
  // per inch give -12.
  log.lfHeight = -MulDiv(t.pointSize, 96, 72);
  log.lfWeight = FW_NORMAL;
  log.lfCharSet = SHIFTJIS_CHARSET;
  lstrcpynA(log.lfFaceName, t.face.c_str(), LF_FACESIZE);
  data->font = CreateFontIndirectA(&log);
  data->ownFont = data->font != nullptr;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, data->font);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  // The old font goes back into the screen DC before its release, so that the new one is not left
  // selected there and can be deleted later.
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  data->baseX = tm.tmAveCharWidth;
  data->baseY = tm.tmHeight;
}

// Creates the template's controls; false when one cannot be made.
bool createControls(HWND dialog, HINSTANCE module, const ParsedDialog& t) {
  DialogData* data = dialogData(dialog);
  bool haveDefault = false;
  for (const DialogItem& item : t.items) {
    RECT r = mapUnits(*data, item.x, item.y, item.cx, item.cy);
    // A control is always a child, whatever the template says; WS_POPUP would contradict that.
    DWORD style = (item.style | WS_CHILD) & ~WS_POPUP;
    HWND control = CreateWindowExA(item.exStyle | WS_EX_NOPARENTNOTIFY, item.className.c_str(), item.text.c_str(),
                                   style, r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
                                   reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), module, nullptr);
    if (!control) return false;
    // Creating a control runs window procedures, which may destroy the dialog, so its data is
    // fetched again before use.
    if (!(data = dialogData(dialog))) return false;
    if (data->font) send(control, WM_SETFONT, reinterpret_cast<WPARAM>(data->font), FALSE);
    bool button = equalFold(item.className, "Button");
    // The first default push button in template order decides the id that Enter presses; later
    // ones do not change it. Without one, IDOK stays.
    if (button && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && !haveDefault) {
      data->defaultId = static_cast<int>(item.id);
      haveDefault = true;
    }
  }
  return true;
}

// The dialog's window rectangle: the template's client size placed in the
// owner's client area (or centred with DS_CENTER).
RECT dialogRect(const DialogData& data, const ParsedDialog& t, HWND parent, DWORD style) {
  RECT client = mapUnits(data, 0, 0, t.cx, t.cy);
  RECT r = {0, 0, client.right, client.bottom};
  // Grows the client size at 0,0 by the frame, so left and top usually become negative, for
  // instance -4 and -27.
  AdjustWindowRectEx(&r, style, FALSE, t.exStyle);
  POINT at{MulDiv(t.x, data.baseX, 4), MulDiv(t.y, data.baseY, 8)};
  // A top-level dialog's position is relative to its owner's client area and becomes a screen
  // position here. A child dialog already uses its parent's coordinates, and DS_ABSALIGN means the
  // position is a screen one.
  if (parent && !(style & WS_CHILD) && !(style & DS_ABSALIGN)) ClientToScreen(parent, &at);
  if (style & DS_CENTER) {
    at.x = (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2;
    at.y = (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2;
  }
  // Moves the outer corner to the wanted point. With at.x 50 and r.left -4 the shift is 54, which
  // puts the left edge at 50.
  OffsetRect(&r, at.x - r.left, at.y - r.top);
  return r;
}

// The order of steps matters: window, dialog procedure, font, size, controls, WM_INITDIALOG, show.
// The procedure is set before the dialog is sized, so it already sees those messages, and the
// controls exist by the time WM_INITDIALOG arrives. Returns null if a control cannot be made or
// the dialog is destroyed on the way.
HWND createDialog(HINSTANCE module, const ParsedDialog& t, HWND parent, DLGPROC proc, LPARAM param) {
  // Kept hidden until the controls are in place and WM_INITDIALOG has run; the template's own
  // WS_VISIBLE is looked at again further down.
  DWORD style = t.style & ~WS_VISIBLE;
  const char* className = t.className.empty() ? WC_DIALOG : t.className.c_str();
  // The window is made first: its font decides the base units of its size.
  HWND dialog = CreateWindowExA(t.exStyle, className, t.caption.c_str(), style, 0, 0, 0, 0, parent, nullptr, module,
                                reinterpret_cast<void*>(param));
  if (!dialog) return nullptr;
  SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  setupFont(dialog, t);
  DialogData* data = dialogData(dialog);
  RECT r = dialogRect(*data, t, parent, style);
  SetWindowPos(dialog, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  if (data->font) send(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(data->font), FALSE);
  if (!createControls(dialog, module, t)) {
    DestroyWindow(dialog);
    return nullptr;
  }
  HWND first = dialogFocusTarget(dialog);
  LRESULT focusIt = send(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dialog)) return nullptr;
  // Saved before the dialog is shown, because showing can activate it and WM_ACTIVATE then
  // restores the focus from this field.
  if ((data = dialogData(dialog)) && focusIt && first) data->savedFocus = first;
  if (t.style & WS_VISIBLE) ShowWindow(dialog, SW_SHOWNORMAL);
  // A zero return from WM_INITDIALOG means the procedure has chosen the focus itself. Visibility
  // and parentage are checked again since showing the dialog ran more handlers.
  if (focusIt && first && IsWindowVisible(dialog) && IsChild(dialog, first)) {
    SetFocus(first);
    selectAllIfEdit(first);
  }
  return IsWindow(dialog) ? dialog : nullptr;
}

// Walks the dialog's direct children in a circle, starting after the given control, and returns
// the first usable one. The last step comes back to the control itself. When nothing qualifies,
// the given handle is returned unchanged.
HWND controlAt(HWND dialog, HWND from, bool previous, bool tabStops) {
  std::shared_ptr<Window> d = find(dialog);
  if (!d || d->children.empty()) return nullptr;
  std::vector<HWND> list = d->children;
  if (previous) std::reverse(list.begin(), list.end());
  auto start = std::find(list.begin(), list.end(), from);
  size_t n = list.size();
  // A control that is not in the list counts as the last entry, so the search begins at index 0:
  // the first child going forward, the last child going back.
  size_t at = start == list.end() ? n - 1 : static_cast<size_t>(start - list.begin());
  for (size_t step = 1; step <= n; ++step) {
    HWND candidate = list[(at + step) % n];
    std::shared_ptr<Window> c = find(candidate);
    if (!c || !usableControl(candidate)) continue;
    if (!tabStops || (c->style & WS_TABSTOP)) return candidate;
  }
  return from;
}

// The group of a control: from the nearest WS_GROUP at or above it to
// the next WS_GROUP.
std::vector<HWND> groupOf(HWND dialog, HWND control) {
  std::shared_ptr<Window> d = find(dialog);
  std::vector<HWND> group;
  if (!d) return group;
  const std::vector<HWND>& all = d->children;
  auto it = std::find(all.begin(), all.end(), control);
  if (it == all.end()) return group;
  auto begin = it;
  // Stops at the first child even if it lacks WS_GROUP, so controls ahead of the first marked one
  // form a group of their own.
  while (begin != all.begin()) {
    std::shared_ptr<Window> c = find(*begin);
    if (c && (c->style & WS_GROUP)) break;
    --begin;
  }
  for (auto p = begin; p != all.end(); ++p) {
    std::shared_ptr<Window> c = find(*p);
    // The starting control may carry WS_GROUP itself; only a later one ends the group.
    if (p != begin && c && (c->style & WS_GROUP)) break;
    group.push_back(*p);
  }
  return group;
}

// Notifies the dialog as a click would. A disabled button blocks it, but a missing one does not:
// the command is then sent with a null control handle, so Escape works in a dialog without a
// Cancel button.
void pressButton(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) return;
  send(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Handles a key press for navigation and returns true when it is used up. The focused control is
// asked first through WM_GETDLGCODE and keeps the key if it wants it, in which case false lets the
// message go on to normal dispatch.
bool dialogKey(HWND dialog, MSG* msg) {
  LRESULT code = send(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
  bool wantsAll = code & DLGC_WANTMESSAGE;
  switch (msg->wParam) {
    case VK_TAB: {
      if (code & (DLGC_WANTTAB | DLGC_WANTMESSAGE)) return false;
      HWND next = GetNextDlgTabItem(dialog, GetFocus(), (GetKeyState(VK_SHIFT) & 0x8000) != 0);
      if (next) {
        SetFocus(next);
        selectAllIfEdit(next);
      }
      return true;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
      if (code & (DLGC_WANTARROWS | DLGC_WANTMESSAGE)) return false;
      // Left and up go back, right and down go forward, within the group only.
      HWND next = GetNextDlgGroupItem(dialog, GetFocus(), msg->wParam == VK_LEFT || msg->wParam == VK_UP);
      if (next) SetFocus(next);
      return true;
    }
    case VK_RETURN:
      if (wantsAll) return false;
      // The default id is asked for by message, so a dialog procedure can answer in place of
      // defaultId. The low word is the id; the high word holds DC_HASDEFID.
      pressButton(dialog, LOWORD(send(dialog, DM_GETDEFID, 0, 0)));
      return true;
    case VK_ESCAPE:
      if (wantsAll) return false;
      pressButton(dialog, IDCANCEL);
      return true;
    default: return false;
  }
}

// Tab, Enter and Escape characters are dropped unless the control asks for characters, tabs or all
// messages.
bool swallowedChar(HWND control, const MSG* msg) {
  if (msg->wParam != '\t' && msg->wParam != '\r' && msg->wParam != 0x1B) return false;
  return !(send(control, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) &
           (DLGC_WANTMESSAGE | DLGC_WANTCHARS | DLGC_WANTTAB));
}

// What a dialog does with messages its procedure left unhandled. The focus is remembered on
// deactivation and put back on activation or when the dialog window itself receives it, so it ends
// up on a control.
LRESULT defaultDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogData* data = dialogData(dialog);
  switch (message) {
    case WM_CLOSE: pressButton(dialog, IDCANCEL); return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (data && focus && IsChild(dialog, focus)) data->savedFocus = focus;
      } else {
        restoreFocus(dialog);
      }
      return 0;
    case WM_SETFOCUS: restoreFocus(dialog); return 0;
    case DM_GETDEFID: return data ? MAKELONG(data->defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (data) data->defaultId = static_cast<int>(wParam);
      return TRUE;
    case WM_NEXTDLGCTL: {
      // With a nonzero lParam, wParam is the control's handle; with zero it is a direction, where
      // nonzero means the previous tab stop.
      HWND target = lParam ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
      if (target) {
        SetFocus(target);
        selectAllIfEdit(target);
      }
      return 0;
    }
    case WM_GETFONT: return reinterpret_cast<LRESULT>(data ? data->font : nullptr);
    case WM_NCDESTROY:
      if (data && data->ownFont) DeleteObject(data->font);
      // Cleared after deletion so that the font cannot be deleted a second time.
      if (data) data->ownFont = false;
      return DefWindowProcA(dialog, message, wParam, lParam);
    default: return DefWindowProcA(dialog, message, wParam, lParam);
  }
}

}  // namespace

bool isDialog(HWND window) {
  std::shared_ptr<Window> w = find(window);
  // Tells a dialog by the type of its extension, not by its window class, so dialogs with a class
  // of their own count too.
  return w && dynamic_cast<DialogData*>(w->extension.get());
}

HWND dialogFocusTarget(HWND dialog) {
  std::shared_ptr<Window> d = find(dialog);
  if (!d) return nullptr;
  for (HWND child : d->children) {
    std::shared_ptr<Window> c = find(child);
    if (c && (c->style & WS_TABSTOP) && usableControl(child)) return child;
  }
  return nullptr;
}

// Leaves the result untouched when it returns false, which covers both a window that is no dialog
// and a dialog that has not ended.
bool dialogEnded(HWND dialog, INT_PTR* result) {
  DialogData* data = isDialog(dialog) ? dialogData(dialog) : nullptr;
  if (!data || !data->ended) return false;
  if (result) *result = data->result;
  return true;
}

LRESULT dialogClassProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProcA(dialog, message, wParam, lParam);
}

}  // namespace rk::win

using namespace rk::win;

// The limit of half the size range keeps the reader's position checks from wrapping around. A null
// template makes the parser return false, and the result is null.
RK_PLAT_API HWND CreateDialogIndirectParamA(HINSTANCE module, const DLGTEMPLATE* dialogTemplate, HWND parent,
                                            DLGPROC proc, LPARAM param) {
  ParsedDialog t;
  // A template in memory carries no size; it is read until it ends.
  if (!parseDialogTemplate(reinterpret_cast<const uint8_t*>(dialogTemplate), SIZE_MAX / 2, &t)) return nullptr;
  return createDialog(module, t, parent, proc, param);
}

RK_PLAT_API HWND CreateDialogParamA(HINSTANCE module, const char* templateName, HWND parent, DLGPROC proc,
                                    LPARAM param) {
  const std::vector<uint8_t>* bytes = resourceBytes(module, RT_DIALOG, templateName);
  ParsedDialog t;
  if (!bytes || !parseDialogTemplate(bytes->data(), bytes->size(), &t)) {
    // The same error is set for a missing resource and for one that cannot be parsed.
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return createDialog(module, t, parent, proc, param);
}

// The dialog procedure goes first and defaultDialog runs only if it returned zero. The window is
// looked up again after the call, because the procedure may have destroyed it.
RK_PLAT_API LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!find(dialog)) return 0;
  DLGPROC proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
  if (proc) {
    // Cleared for each message so that a procedure which sets no result returns 0 and not the
    // value of an earlier message.
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
    INT_PTR handled = proc(dialog, message, wParam, lParam);
    if (!IsWindow(dialog)) return handled;
    if (handled) return returnsValueDirectly(message) ? handled : GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
  }
  return defaultDialog(dialog, message, wParam, lParam);
}

// TRUE means the message has been dealt with, dispatch included, so the caller must not dispatch
// it again. A key used for navigation is never translated and therefore produces no character
// message.
RK_PLAT_API BOOL IsDialogMessageA(HWND dialog, MSG* msg) {
  if (!msg || !find(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
  if (CallMsgFilterA(msg, MSGF_DIALOGBOX)) return TRUE;
  if (msg->message == WM_KEYDOWN && dialogKey(dialog, msg)) return TRUE;
  if (msg->message == WM_CHAR && swallowedChar(msg->hwnd, msg)) return TRUE;
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}

// Only records the result; the window is neither hidden nor destroyed here. Whoever runs the
// dialog learns of it through dialogEnded.
RK_PLAT_API BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogData* data = isDialog(dialog) ? dialogData(dialog) : nullptr;
  if (!data) return FALSE;
  data->ended = true;
  data->result = result;
  return TRUE;
}

RK_PLAT_API BOOL MapDialogRect(HWND dialog, RECT* rect) {
  if (!rect || !find(dialog)) return FALSE;
  DialogData* data = isDialog(dialog) ? dialogData(dialog) : nullptr;
  // Supplies the default 8 by 16 base units for a window that is not a dialog.
  DialogData fallback;
  *rect = mapUnits(data ? *data : fallback, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  return TRUE;
}

RK_PLAT_API HWND GetDlgItem(HWND dialog, int id) {
  std::shared_ptr<Window> d = find(dialog);
  if (!d) return nullptr;
  for (HWND child : d->children) {
    std::shared_ptr<Window> c = find(child);
    // The first child with the id wins when several share it; grandchildren are not searched.
    if (c && static_cast<int>(c->id) == id) return child;
  }
  return nullptr;
}

RK_PLAT_API LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SendMessageA(item, message, wParam, lParam) : 0;
}

RK_PLAT_API BOOL SetDlgItemTextA(HWND dialog, int id, const char* text) {
  HWND item = GetDlgItem(dialog, id);
  return item ? SetWindowTextA(item, text) : FALSE;
}

RK_PLAT_API UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) {
    // Leaves an empty string instead of old buffer contents when the control does not exist.
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

RK_PLAT_API BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[16];
  if (isSigned) {
    wsprintfA(text, "%d", static_cast<int>(value));
  } else {
    wsprintfA(text, "%u", value);
  }
  return SetDlgItemTextA(dialog, id, text);
}

// Since 0 is also a valid number, only the translated flag tells success from failure. It is
// cleared first and set at the very end. Spaces around the number are accepted, other trailing
// characters are not.
RK_PLAT_API UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  char text[64];
  if (translated) *translated = FALSE;
  if (!GetDlgItemTextA(dialog, id, text, sizeof text)) return 0;
  const char* p = text;
  while (*p == ' ') ++p;
  bool negative = isSigned && *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (*p < '0' || *p > '9') return 0;
  long long value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Checked after each digit, which stops long digit strings well before the 64-bit value could
    // overflow.
    if (value > 0xFFFFFFFFLL) return 0;
  }
  while (*p == ' ') ++p;
  if (*p) return 0;
  if (negative) value = -value;
  // For signed reads -2147483648 passes and 2147483648 does not.
  if (isSigned && (value > INT32_MAX || value < INT32_MIN)) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(value);
}

RK_PLAT_API BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (!item) return FALSE;
  SendMessageA(item, BM_SETCHECK, check, 0);
  return TRUE;
}

RK_PLAT_API UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item ? static_cast<UINT>(SendMessageA(item, BM_GETCHECK, 0, 0)) : 0;
}

RK_PLAT_API BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (!find(dialog)) return FALSE;
  // Sets every id in the range, so a check id outside it clears them all. Ids without a control
  // are passed over.
  for (int id = first; id <= last; ++id) CheckDlgButton(dialog, id, id == check ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

RK_PLAT_API HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  return controlAt(dialog, control, previous != FALSE, true);
}

RK_PLAT_API HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> group = groupOf(dialog, control);
  // An empty group means the dialog or the control was not found among the children; the given
  // handle is returned as it is.
  if (group.empty()) return control;
  if (previous) std::reverse(group.begin(), group.end());
  auto at = std::find(group.begin(), group.end(), control);
  size_t n = group.size(), index = static_cast<size_t>(at - group.begin());
  for (size_t step = 1; step <= n; ++step) {
    HWND candidate = group[(index + step) % n];
    if (usableControl(candidate)) return candidate;
  }
  return control;
}
