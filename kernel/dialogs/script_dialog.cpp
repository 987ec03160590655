// The one dialog procedure of the command libraries' dialogs and of the
// kernel's macro dialog: it registers the template's controls in the
// dialog's record, validates the typed edits whenever the dialog is idle,
// draws colour and line-type samples, and hands every event to the
// running command as a command message whose answer decides whether the
// dialog goes on.
#include <algorithm>
#include <cstring>
#include <string>

#include "RkDB32/colours.h"
#include "RkDB32/line_types.h"
#include "RkSys32/draw_helpers.h"
#include "RkSys32.h"
#include "bars/bars.h"
#include "commands/command_links.h"
#include "kernel_resources.h"
#include "kernel_state.h"
#include "script_dialog.h"
#include "system_objects.h"
#include "text_entry.h"
#include "windows/draw_windows.h"

namespace krnl {

namespace {

// Runs a modal dialog around a record. runScriptDialog makes the record, whose first result tells
// a library dialog (-1) from the macro dialog (0), and WM_INITDIALOG hands it to onInitDialog,
// which pushes it on the dialog stack; later messages find it again by window. Control
// notifications travel through onCommand and onScroll to sendEvent, and edits are validated in
// onEnterIdle, which focus loss and OK also trigger. WM_DESTROY sends the end message and takes
// the record off the stack, after which runScriptDialog reads the result and frees it. The static
// Engine holds the flags that nested calls use to recognise each other.
constexpr uint32_t kMsgDialogStart = 29;
constexpr uint32_t kMsgDialogEnd = 30;
constexpr uint32_t kMsgDialogEvent = 31;
constexpr uint32_t kMsgMacroStart = 34;
constexpr uint32_t kMsgMacroEnd = 35;
constexpr int kHelpId = 100;

// The engine's process-wide marks (one modal loop at a time).
struct Engine {
  // Set while OK waits for the validation it started; a refusal in onEnterIdle clears it, which is
  // how onCommand learns that the dialog must stay open.
  bool okPending = false;
  // While the text-entry box is up, this holds back validation, the edit's focus-loss event and a
  // second box from the EN_UPDATE that writing the text back causes.
  bool textEntryActive = false;
  bool focusMoving = false;
  // One-shot: the next registered edit to get the focus selects its whole text and clears the
  // mark.
  bool selectWholeText = false;
  HWND losingFocus = nullptr;  // the edit whose focus loss is being validated
  // The three original window procedures stay null until the first control of their kind is
  // subclassed; the replacement procedures call through them.
  WNDPROC editProc = nullptr;
  WNDPROC staticProc = nullptr;
  WNDPROC buttonProc = nullptr;
};

Engine& engine() {
  static Engine e;
  return e;
}

enum class Kind { kNone, kButton, kCombo, kEdit, kList, kScroll, kStatic, kTool };

// The class name is compared without regard to case; a class outside the table gives kNone, which
// registration and onCommand both pass over.
Kind kindOf(HWND control) {
  char name[64] = "";
  GetClassNameA(control, name, sizeof name);
  struct Name {
    const char* text;
    Kind kind;
  };
  static const Name kNames[] = {{"Button", Kind::kButton},       {"ComboBox", Kind::kCombo},
                                {"Edit", Kind::kEdit},           {"ListBox", Kind::kList},
                                {"ScrollBar", Kind::kScroll},    {"Static", Kind::kStatic},
                                {"TVornToolButton", Kind::kTool}};
  for (const Name& n : kNames) {
    if (lstrcmpiA(name, n.text) == 0) return n.kind;
  }
  return Kind::kNone;
}

DWORD styleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)); }
int idOf(HWND window) { return GetDlgCtrlID(window); }

// A library dialog keeps result -1 for its whole life, because endWith stores an id only in macro
// records. Writing another value into a library dialog's record would turn it into a macro dialog
// for all the tests here.
bool isMacro(const DialogRecord* record) { return record->result != -1; }

// The window argument travels in a pointer parameter but need not be a pointer: a list double
// click passes the plain number 1 there, a single click 0.
uint32_t sendCommand(uint32_t message, uintptr_t window, WPARAM wParam, DialogRecord* record) {
  return sysKrnlSendMessage(nullptr, message, reinterpret_cast<DrawWindowRecord*>(window), wParam,
                            reinterpret_cast<LPARAM>(record));
}

// Message 31 of a dialog-API dialog; the macro dialog gets none (answer 1).
uint32_t sendEvent(DialogRecord* record, int id, uintptr_t window = 0) {
  if (isMacro(record)) return 1;
  return sendCommand(kMsgDialogEvent, window, static_cast<WPARAM>(id), record);
}

// ---------------------------------------------------------------- samples

bool sampleStaticStyle(DWORD style) {
  switch (style & SS_TYPEMASK) {
    case SS_LEFT:
    case SS_CENTER:
    case SS_RIGHT:
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP: return true;
    default: return false;
  }
}

bool sampleButtonStyle(DWORD style) {
  switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return true;
    default: return false;
  }
}

// What a sample control of the id shows: a colour (1..24) or a line type
// (1..16); false when the id names none.
bool sampleOf(int id, int colourBase, int lineBase, bool* colour, int* number) {
  // Each range covers a hundred ids and wraps around. With colourBase 400, id 423 gives colour 24
  // and id 424 starts again at colour 1; with lineBase 500, id 516 gives line type 1.
  if (id >= colourBase && id < colourBase + 100) {
    *colour = true;
    *number = (id - colourBase) % 24 + 1;
    return true;
  }
  if (id >= lineBase && id < lineBase + 100) {
    *colour = false;
    *number = (id - lineBase) % 16 + 1;
    return true;
  }
  return false;
}

// Draws the sample over a rectangle of the control: a colour swatch
// outlined in black, or a line-type sample across its middle.
void drawSample(HWND control, int left, int top, int width, int height, bool colour, int number) {
  HDC dc = GetDC(control);
  if (!dc) return;
  // The palette is selected before the colour is looked up and drawn, and restored before the DC
  // is released.
  sysGdiSelectPalette(dc);
  if (colour) {
    HBRUSH brush = CreateSolidBrush(sysGdiGetRGB(static_cast<BYTE>(number)));
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, left, top, left + width, top + height);
    // The old pen and brush go back into the DC first, since a brush must not be deleted while it
    // is still selected.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
  } else {
    int line[4] = {left + 1, top + height / 2, left + width - 1, top + height / 2};
    sysGdiShowLineType(dc, line, static_cast<BYTE>(number), GetSysColor(COLOR_WINDOWTEXT));
  }
  sysGdiRestorePalette(dc);
  ReleaseDC(control, dc);
}

// Measures the control's text in the control's own font. An empty text is measured as one space
// and its width then set to 0, so the caller still gets a usable line height.
SIZE textSize(HWND control) {
  char text[256] = "";
  int n = GetWindowTextA(control, text, sizeof text);
  SIZE size{0, 0};
  HDC dc = GetDC(control);
  if (!dc) return size;
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  GetTextExtentPoint32A(dc, n > 0 ? text : " ", n > 0 ? n : 1, &size);
  if (n <= 0) size.cx = 0;
  if (old) SelectObject(dc, old);
  ReleaseDC(control, dc);
  return size;
}

// The original procedure paints first and the sample then covers the text, taking its size from
// it. In a client area 20 high with text 12 high, the sample starts at (20 - 12) / 2 = 4. Ids
// outside 600 to 799 keep their normal look.
LRESULT sampleStaticProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = CallWindowProcA(engine().staticProc, control, message, wParam, lParam);
  bool colour = false;
  int number = 0;
  if (message == WM_PAINT && IsWindow(control) && sampleOf(idOf(control), 600, 700, &colour, &number)) {
    RECT r;
    GetClientRect(control, &r);
    SIZE size = textSize(control);
    drawSample(control, 0, (r.bottom - size.cy) / 2, size.cx, size.cy, colour, number);
  }
  return result;
}

LRESULT sampleButtonProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = CallWindowProcA(engine().buttonProc, control, message, wParam, lParam);
  bool colour = false;
  int number = 0;
  if (message == WM_PAINT && IsWindow(control) && sampleOf(idOf(control), 400, 500, &colour, &number)) {
    RECT r;
    GetClientRect(control, &r);
    SIZE size = textSize(control);
    int box = kernel().checkBoxHeight;
    // The sample begins to the right of the check mark, half a base unit further on: with a box 13
    // wide and a unit of 8 it starts at 13 + 4 = 17.
    int left = kernel().checkBoxWidth + systemObjects().baseUnitX / 2;
    drawSample(control, left, (r.bottom - box) / 2, size.cx, box, colour, number);
  }
  return result;
}

// ---------------------------------------------------------------- subclassed edits

bool numberKey(WPARAM c) {
  // Backspace is in the list because it also arrives as WM_CHAR; without it a numbers-only edit
  // could not be corrected with that key.
  return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'E' || c == 'e' || c == '?' || c == '\b';
}

bool ctrlTab(WPARAM key) { return key == VK_TAB && (GetKeyState(VK_CONTROL) & 0x8000); }

LRESULT editSubclassProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  // The dialog manager moves the focus on Tab before the edit sees the key;
  // the edit claims Ctrl+Tab so that the key reaches it and is dropped here.
  if (message == WM_GETDLGCODE && ctrlTab(wParam))
    return CallWindowProcA(engine().editProc, edit, message, wParam, lParam) | DLGC_WANTTAB;
  if (message == WM_KEYDOWN && ctrlTab(wParam)) return 0;
  if (message == WM_CHAR) {
    const DialogEditEntry* entry = findEditEntryFromTop(edit);
    // Only text entries flagged as numbers-only are filtered by key. Integer and real edits accept
    // any character here and are checked as a whole by validateEdit.
    if (entry && entry->type == kEditText && (entry->flags & kValueNumbersOnly) && !numberKey(wParam)) return 0;
  }
  return CallWindowProcA(engine().editProc, edit, message, wParam, lParam);
}

// One saved procedure serves all controls of a kind, so they must share the same original
// procedure. A control that already has the new procedure is left alone: saving that one as the
// original would make it call itself without end.
void subclass(HWND window, WNDPROC proc, WNDPROC* saved) {
  WNDPROC current = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  if (current == proc) return;
  WNDPROC previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
  if (!*saved) *saved = previous;
}

// ---------------------------------------------------------------- start

void focusFirstEnabledChild(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsWindowEnabled(child) && IsWindowVisible(child)) {
      SetFocus(child);
      return;
    }
  }
}

// Fills the record's arrays from the dialog's child windows and stops at the first registration
// that fails, which makes onInitDialog end the dialog. A negative count is taken as nothing to
// register, so the dialog still opens. The list is freed on both the full and the broken-off walk.
bool registerControls(DialogRecord* record, HWND dialog) {
  HWND* list = nullptr;
  int count = sysKrnlGetWindowList(dialog, &list);
  if (count < 0) return true;
  bool ok = true;
  for (int i = 0; i < count && ok; ++i) {
    HWND child = list[i];
    int id = idOf(child);
    bool colour = false;
    int number = 0;
    switch (kindOf(child)) {
      case Kind::kEdit: ok = registerEditEntry(record, child); break;
      case Kind::kScroll: ok = registerScrollEntry(record, child); break;
      case Kind::kStatic:
        // Statics are registered by style alone, whatever their id; sampleStaticProc checks the id
        // at paint time. Buttons are checked for both here.
        if (sampleStaticStyle(styleOf(child))) ok = registerSampleStatic(record, child);
        break;
      case Kind::kButton:
        if (sampleButtonStyle(styleOf(child)) && sampleOf(id, 400, 500, &colour, &number)) {
          ok = registerSampleButton(record, child);
        }
        break;
      default: break;
    }
  }
  sysKrnlFreeWindowList(list);
  return ok;
}

// The order matters: the record is pushed and given its window before the controls are registered
// and the command is told, so that messages sent meanwhile can find it. If the push fails, the
// window is never stored. The result is FALSE on every path because the focus is set here and the
// dialog manager must not set it again.
INT_PTR onInitDialog(HWND dialog, HWND proposed, DialogRecord* record) {
  if (!record || !pushDialogRecord(record)) {
    EndDialog(dialog, 0);
    return FALSE;
  }
  record->window = dialog;
  record->validating = 0;
  if (!registerControls(record, dialog)) {
    EndDialog(dialog, 0);
    return FALSE;
  }
  // The proposed control gets the focus before the start message, so a focus the command chooses
  // while handling that message is not overwritten by this call.
  if (proposed) SetFocus(proposed);
  if (!sendCommand(isMacro(record) ? kMsgMacroStart : kMsgDialogStart, 0, 0, record)) {
    EndDialog(dialog, 0);
    return FALSE;
  }
  if (!proposed || (proposed == dialog && GetFocus() == dialog)) focusFirstEnabledChild(dialog);
  sysDlgMoveToCenter(dialog, 0);
  return FALSE;
}

// ---------------------------------------------------------------- validation

// Checks one edit; false when its text was refused. The message boxes of a
// refusal run their own loop, so the entry is looked at again afterwards.
bool validateEdit(DialogRecord* record, uint32_t index) {
  // Works on a copy, because the array may be moved or changed while a message box runs; the
  // result is written back only if the same window still stands at this index.
  DialogEditEntry entry = record->edits[index];
  if (entry.type != kEditInt && entry.type != kEditReal) {
    // Text edits have nothing to check, so clearing the modified flag is enough to keep the next
    // idle pass from visiting them again.
    if (IsWindow(entry.window)) SendMessageA(entry.window, EM_SETMODIFY, FALSE, 0);
    return true;
  }
  const int read = readTypedEdit(&entry);
  if (index < record->editCount && record->edits[index].window == entry.window) {
    DialogEditEntry& kept = record->edits[index];
    if (read == 1) {
      kept.intValue = entry.intValue;
      kept.realValue = entry.realValue;
    }
    // The stored value is shown after any outcome: a good text appears in its standard form, and a
    // refused or empty one gives way to the last accepted value. This also clears the modified
    // flag, so the same text is not refused again at the next idle.
    if (IsWindow(kept.window)) showEditValue(kept);
  }
  return read != 0;
}

void onEnterIdle(HWND dialog) {
  DialogRecord* record = findDialogRecord(dialog);
  // The mark stops re-entry: a refusal's message box runs a message loop, which can send
  // WM_ENTERIDLE to this dialog again while the edits are still being walked.
  if (!record || record->validating) return;
  record->validating = 1;
  if (!engine().textEntryActive) {
    bool refused = false;
    // The edit that is losing the focus still holds it while it says so.
    HWND focus = GetFocus() == engine().losingFocus ? nullptr : GetFocus();
    for (uint32_t i = 0; i < record->editCount; ++i) {
      HWND edit = record->edits[i].window;
      // The edit with the focus is skipped, since its text may be half typed, unless it is the one
      // just losing the focus. Unmodified edits are skipped too.
      if (!IsWindow(edit) || edit == focus || !SendMessageA(edit, EM_GETMODIFY, 0, 0)) continue;
      if (!validateEdit(record, i)) refused = true;
    }
    if (refused) engine().okPending = false;
  }
  record->validating = 0;
}

// ---------------------------------------------------------------- control events

// The text-entry box over an edit whose text outgrew it: confirmed, the
// focus moves to the next tab stop; cancelled, the emptied edit keeps it.
void runAutomaticEntry(HWND dialog, HWND edit, const DialogEditEntry& entry) {
  Engine& e = engine();
  e.textEntryActive = true;
  int confirmed = runTextEntryOverEdit(edit, systemObjects().baseUnitX, kEditTextMax + 1, entry.limit, false);
  // The flag is cleared before the focus moves, so that the edit's loss of focus below is
  // validated and reported like any other.
  e.textEntryActive = false;
  // A negative answer means that the text fitted and no box was shown. The windows are tested
  // because the box ran its own message loop, in which the dialog may have gone.
  if (confirmed < 0 || !IsWindow(edit) || !IsWindow(dialog)) return;
  e.focusMoving = true;
  if (confirmed) {
    HWND next = GetNextDlgTabItem(dialog, edit, FALSE);
    if (next) SetFocus(next);
  } else {
    SetFocus(dialog);
    SetFocus(edit);
  }
  e.focusMoving = false;
}

// Handles an edit's notification; false when nothing further is to happen.
bool onEditEvent(HWND dialog, DialogRecord* record, HWND edit, int code, uint32_t* answer) {
  DialogEditEntry* entry = findEditEntry(record, edit);
  if (!entry) return false;
  Engine& e = engine();
  switch (code) {
    case EN_SETFOCUS:
      if (e.selectWholeText) {
        SendMessageA(edit, EM_SETSEL, 0, -1);
        e.selectWholeText = false;
      }
      if (entry->type == kEditText && (entry->flags & kValueOpenIme)) sysKrnlSetIMEOpen(edit, 1);
      return false;
    case EN_KILLFOCUS: {
      // A message box of a running validation takes the focus away again:
      // that loss is no event of its own.
      if (e.textEntryActive || record->validating) return false;
      // Read before the validation, because the entry pointer may no longer hold once message
      // boxes have run.
      bool ime = entry->type == kEditText && (entry->flags & kValueOpenIme);
      HWND before = e.losingFocus;
      e.losingFocus = edit;
      // Sent, not posted, so the edit is validated and its value stored before the command gets
      // the focus-loss event. The previous losingFocus is put back afterwards because such losses
      // can nest.
      SendMessageA(dialog, WM_ENTERIDLE, 0, 0);
      e.losingFocus = before;
      if (ime) sysKrnlSetIMEOpen(edit, 0);
      *answer = sendEvent(record, idOf(edit));
      return true;
    }
    case EN_UPDATE: {
      if (e.textEntryActive || e.focusMoving || !textEntryWanted(edit)) return false;
      // The box runs a message loop, so a copy is passed instead of a pointer into an array that
      // may move.
      DialogEditEntry copy = *entry;
      runAutomaticEntry(dialog, edit, copy);
      return false;
    }
    default: return false;
  }
}

bool pushLikeButton(HWND button) {
  DWORD type = styleOf(button) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_OWNERDRAW;
}

// The id must be in a macro record before the dialog ends, since onDestroy decides from it whether
// to send the macro's end message.
void endWith(HWND dialog, DialogRecord* record, int id) {
  if (isMacro(record)) record->result = id;
  EndDialog(dialog, id);
}

// Turns a notification into at most one command event and applies the answer. A command without a
// control handle raises no event and keeps answer 1, so IDCANCEL arriving that way still closes
// the dialog.
void onCommand(HWND dialog, int id, int code, HWND control) {
  DialogRecord* record = findDialogRecord(dialog);
  if (!record) return;
  uint32_t answer = 1;
  if (control) {
    switch (kindOf(control)) {
      case Kind::kButton: {
        HWND focus = GetFocus();
        // OK pressed while another control has the focus, as with Enter in an edit. Moving the
        // focus to the dialog makes that edit report its loss, and the idle message validates any
        // other changed edits. If one is refused, the focus returns to where it was and OK is
        // dropped.
        if (id == IDOK && focus && focus != control) {
          Engine& e = engine();
          e.okPending = true;
          SetFocus(dialog);
          SendMessageA(dialog, WM_ENTERIDLE, 0, 0);
          bool stillPending = e.okPending;
          e.okPending = false;
          if (!stillPending) {
            if (IsWindow(focus)) SetFocus(focus);
            return;
          }
          if (!IsWindow(dialog) || !(record = findDialogRecord(dialog))) return;
        }
        if (!isMacro(record)) {
          answer = sendEvent(record, id);
        } else {
          // In the macro dialog a push button closes the dialog with its id as the result; check
          // boxes and radio buttons do nothing here.
          if (pushLikeButton(control)) endWith(dialog, record, id);
          return;
        }
        break;
      }
      case Kind::kCombo: {
        bool editPart = (styleOf(control) & 3) != CBS_DROPDOWNLIST;
        if (code == CBN_SETFOCUS && editPart) {
          SendMessageA(control, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
          return;
        }
        // A combo with an edit part reports when it loses the focus or its text changes; a pure
        // drop-down list reports when a choice is confirmed.
        bool event = (code == CBN_KILLFOCUS && editPart) || code == CBN_EDITCHANGE ||
                     (code == CBN_SELENDOK && !editPart);
        if (!event) return;
        answer = sendEvent(record, id);
        break;
      }
      case Kind::kEdit:
        if (!onEditEvent(dialog, record, control, code, &answer)) return;
        break;
      case Kind::kList:
        if (code == LBN_SELCHANGE) {
          answer = sendEvent(record, id, 0);
        } else if (code == LBN_DBLCLK) {
          answer = sendEvent(record, id, 1);
        } else {
          return;
        }
        break;
      case Kind::kTool: answer = sendEvent(record, id); break;
      default: return;
    }
    // The command may have closed the dialog while handling the event, so both the window and the
    // record are looked up again before use.
    if (!IsWindow(dialog) || !(record = findDialogRecord(dialog))) return;
  }
  if (id == IDOK || id == IDCANCEL) {
    // The answer reads the opposite way for the two groups: OK and Cancel close the dialog on a
    // non-zero answer, while any other control closes it on 0.
    if (answer != 0) endWith(dialog, record, id);
    return;
  }
  if (id == kHelpId) tvsHelpCallCommand(nullptr);
  if (answer == 0) EndDialog(dialog, id);
}

// ---------------------------------------------------------------- scroll bars

void onScroll(HWND dialog, WPARAM wParam, HWND bar) {
  DialogRecord* record = findDialogRecord(dialog);
  if (!record || !bar || !findScrollEntry(record, bar) || isMacro(record)) return;
  int id = idOf(bar);
  int position = 0, minimum = 0, maximum = 0, line = 1, page = 10;
  tvsDlgGetScrollBarPos(record, id, &position);
  tvsDlgGetScrollBarRange(record, id, &minimum, &maximum);
  tvsDlgGetScrollBarStep(record, id, &line, &page);
  int code = LOWORD(wParam);
  int next = position;
  switch (code) {
    case SB_LINEUP: next = position - line; break;
    case SB_LINEDOWN: next = position + line; break;
    case SB_PAGEUP: next = position - page; break;
    case SB_PAGEDOWN: next = position + page; break;
    // The thumb position is a signed 16-bit number, so 0xFFFB means -5 and bars with negative
    // ranges work.
    case SB_THUMBPOSITION: next = static_cast<SHORT>(HIWORD(wParam)); break;
    case SB_TOP: next = minimum; break;
    case SB_BOTTOM: next = maximum; break;
    // Other codes, among them the tracking messages during a drag, are ignored; the command hears
    // of a drag once, when the thumb is released.
    default: return;
  }
  if (code != SB_TOP) next = std::max(next, minimum);
  // Keeps the step inside the range: from position 5 with page 10 and minimum 0, a page up gives
  // -5 and lands on 0. If the position does not change, no event is sent.
  next = std::min(next, maximum);
  if (next == position) return;
  SetScrollPos(bar, SB_CTL, next, TRUE);
  if (!sendEvent(record, id) && IsWindow(dialog)) EndDialog(dialog, id);
}

// ---------------------------------------------------------------- lists

LRESULT onVKeyToItem(HWND list, int key) {
  if (!(styleOf(list) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL))) return -1;
  int caret = static_cast<int>(SendMessageA(list, LB_GETCARETINDEX, 0, 0));
  int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  switch (key) {
    case VK_SPACE: {
      LRESULT selected = SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(caret), 0);
      // LB_GETSEL answers with a negative value when there is no item at the caret, as in an empty
      // list, and then nothing is toggled.
      if (selected >= 0) SendMessageA(list, LB_SETSEL, selected ? FALSE : TRUE, caret);
      return -2;
    }
    case VK_UP:
      if (caret > 0) SendMessageA(list, LB_SETCARETINDEX, static_cast<WPARAM>(caret - 1), 0);
      return -2;
    case VK_DOWN:
      if (caret < count - 1) SendMessageA(list, LB_SETCARETINDEX, static_cast<WPARAM>(caret + 1), 0);
      return -2;
    default: return -1;
  }
}

// ---------------------------------------------------------------- end

void onDestroy(HWND dialog) {
  DialogRecord* record = findDialogRecord(dialog);
  if (!record) return;
  if (record->result == -1) {
    sendCommand(kMsgDialogEnd, 0, 0, record);
  } else if (record->result > 0) {
    if (!sendCommand(kMsgMacroEnd, 0, static_cast<WPARAM>(record->result), record)) record->result = 0;
  }
  freeDialogArrays(record);
  if (topDialogRecord() == record) popDialogRecord();
}

// Runs a template modally over the top dialog with a new record; the end code.
int runScriptDialog(HMODULE module, uint32_t id, int32_t startResult, int32_t* result) {
  // The depth is tested before the record is made, so a full stack costs nothing and gives 0, as
  // do a missing module and a failed allocation.
  if (!module || dialogStackDepth() >= kDialogStackSize) return 0;
  DialogRecord* record = newDialogRecord();
  if (!record) return 0;
  record->result = startResult;
  // The owner is asked for before the new dialog is pushed, so it is not the new dialog itself.
  // The id is cut to 16 bits, the range of a resource number.
  INT_PTR end = DialogBoxParamA(module, MAKEINTRESOURCEA(id & 0xFFFF), sysDlgGetParentWindow(), ScriptDialogProc,
                                reinterpret_cast<LPARAM>(record));
  sysWndUpdateVisibleWindows();
  if (result) *result = record->result;
  freeDialogRecord(record);
  return static_cast<int>(end);
}

// Owner-drawn list and combo entries of ids 200..299 show colours, of
// 300..399 line types, measured in the dialog's base units; an empty list
// shows its focus rectangle.
INT_PTR onDrawItem(const DRAWITEMSTRUCT* item) {
  if (!item || item->CtlID < 200 || item->CtlID >= 400) return FALSE;
  // An itemID of -1 means the list has no items and only the focus is to be drawn.
  if (static_cast<int>(item->itemID) == -1) {
    DrawFocusRect(item->hDC, &item->rcItem);
  } else if (item->CtlID < 300) {
    sysKrnlDrawColorItem(item, 0);
  } else {
    sysKrnlDrawLineTypeItem(item, 0);
  }
  return TRUE;
}

}  // namespace

void subclassEdit(HWND edit) { subclass(edit, editSubclassProc, &engine().editProc); }
void subclassSampleStatic(HWND control) { subclass(control, sampleStaticProc, &engine().staticProc); }
void subclassSampleButton(HWND control) { subclass(control, sampleButtonProc, &engine().buttonProc); }
void markSelectWholeText() { engine().selectWholeText = true; }

INT_PTR ScriptDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return onInitDialog(dialog, reinterpret_cast<HWND>(wParam), reinterpret_cast<DialogRecord*>(lParam));
    case WM_COMMAND:
      onCommand(dialog, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return TRUE;
    case WM_ENTERIDLE: onEnterIdle(dialog); return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL: onScroll(dialog, wParam, reinterpret_cast<HWND>(lParam)); return TRUE;
    case WM_DRAWITEM: return onDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_VKEYTOITEM:
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, onVKeyToItem(reinterpret_cast<HWND>(lParam), LOWORD(wParam)));
      return TRUE;
    case WM_DESTROY: onDestroy(dialog); return FALSE;
    default: return FALSE;
  }
}

int dlgRunMacroDialog() {
  int32_t result = 0;
  // The start result 0 marks the record as a macro one, and is also what the caller gets if the
  // dialog cannot be opened.
  runScriptDialog(kernel().instance, kDialogMacro, 0, &result);
  return result;
}

}  // namespace krnl

using namespace krnl;

RK_API int tvsDlgDialogBox(LibraryFileRecord* library, uint32_t id) {
  if (!library) return 0;
  // The start result -1 is what makes this a library dialog whose events reach the command; the
  // caller gets the end code, not the record's result.
  return runScriptDialog(library->module, id, -1, nullptr);
}

int sysKrnlRunMacroDialog(CommandRecord*) { return dlgRunMacroDialog(); }
