// The coordinate input dialog: the user types a point as absolute, relative
// (to the active drawing's last point) or polar coordinates. Its mode is
// kept between uses; its two values are typed edits read whenever the
// dialog is idle and on OK, refused values shown with their message.
#include <cmath>
#include <string>

#include "RkDB32/drawings.h"
#include "RkSys32.h"
#include "RkSys32/cursor.h"
#include "RkSys32/sub_commands.h"
#include "dialogs/script_dialog.h"
#include "dialogs/text_entry.h"
#include "draw_windows.h"
#include "kernel_resources.h"
#include "kernel_state.h"
#include "system_objects.h"

namespace krnl {

namespace {

constexpr int kFirstModeId = 101;  // 101 absolute, 102 relative, 103 polar
constexpr int kFirstLabelId = 106;
constexpr int kFirstEditId = 108;
constexpr int kValues = 2;
constexpr int kPolar = 2;
constexpr double kDegree = 0.017453292519943295;
constexpr double kFullTurn = 360.0;

struct CoordInput {
  int mode = 0;                      // 0 absolute, 1 relative, 2 polar
  DialogEditEntry values[kValues]{};  // real edits: format, value, limits
  bool pushed = false;
  bool entryRunning = false;  // the text-entry box runs over an edit
  bool reading = false;       // the message box of a refusal runs
  HWND lastLeft = nullptr;    // the edit that lost the focus last
};

CoordInput& input() {
  static CoordInput c;
  return c;
}

// The labels of each mode with their access letters.
struct Label {
  const char* text;
  char letter;
};
constexpr Label kLabels[3][kValues] = {{{"X", 'X'}, {"Y", 'Y'}}, {{"DX", 'X'}, {"DY", 'Y'}}, {{"L", 'L'}, {"RO", 'O'}}};

void showLabels(HWND dialog) {
  for (int i = 0; i < kValues; ++i) {
    const Label& l = kLabels[input().mode][i];
    char text[16] = "";
    sysKrnlMakeMenuItemText(l.text, static_cast<uint8_t>(l.letter), 0, text, sizeof text);
    std::string shown = std::string(text) + ":";
    SetDlgItemTextA(dialog, kFirstLabelId + i, shown.c_str());
  }
}

// Both values 0 as lengths without limits; the polar angle in degrees
// within one turn either way.
void resetValues(HWND dialog) {
  CoordInput& c = input();
  for (int i = 0; i < kValues; ++i) {
    DialogEditEntry& v = c.values[i];
    v = DialogEditEntry{};
    v.window = GetDlgItem(dialog, kFirstEditId + i);
    v.type = kEditReal;
    v.flags = kValueLength;
    v.realMin = -kRealBound;
    v.realMax = kRealBound;
  }
  if (c.mode == kPolar) {
    c.values[1].flags = kValueAngle;
    c.values[1].realMin = -kFullTurn;
    c.values[1].realMax = kFullTurn;
  }
  for (const DialogEditEntry& v : c.values) {
    if (IsWindow(v.window)) showEditValue(v);
  }
}

void setMode(HWND dialog, int mode) {
  input().mode = mode;
  CheckRadioButton(dialog, kFirstModeId, kFirstModeId + kPolar, kFirstModeId + mode);
  showLabels(dialog);
  resetValues(dialog);
}

// Reads every changed edit that has no focus; false when one was refused.
// An empty edit keeps its value; every edit read shows its value again.
bool readEdits() {
  CoordInput& c = input();
  if (c.entryRunning || c.reading) return true;
  c.reading = true;
  bool good = true;
  for (DialogEditEntry& v : c.values) {
    if (!IsWindow(v.window) || GetFocus() == v.window || !SendMessageA(v.window, EM_GETMODIFY, 0, 0)) continue;
    if (readTypedEdit(&v) == 0) good = false;
    if (IsWindow(v.window)) showEditValue(v);
  }
  c.reading = false;
  return good;
}

// The text-entry box over an edit whose text outgrew it.
void onEditUpdate(HWND dialog, HWND edit) {
  CoordInput& c = input();
  if (c.entryRunning || !textEntryWanted(edit)) return;
  c.entryRunning = true;
  const uint32_t limit = static_cast<uint32_t>(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0));
  int confirmed = runTextEntryOverEdit(edit, systemObjects().baseUnitX, kEditTextMax + 1, limit, false);
  c.entryRunning = false;
  if (confirmed == 1 && IsWindow(dialog)) {
    if (HWND next = GetNextDlgTabItem(dialog, edit, FALSE)) SetFocus(next);
  } else if (confirmed == 0 && IsWindow(edit)) {
    SetFocus(edit);
  }
}

// OK reads the edits with the focus on the OK button; a refusal gives the
// focus back and keeps the dialog open. A mouse press on OK has moved the
// focus before the click arrives: then the edit it left gets it back.
void onOk(HWND dialog) {
  HWND ok = GetDlgItem(dialog, IDOK);
  HWND focus = GetFocus();
  if (focus != ok) SetFocus(ok);
  if (!readEdits()) {
    HWND back = focus != ok ? focus : input().lastLeft;
    if (IsWindow(back)) SetFocus(back);
    return;
  }
  EndDialog(dialog, 1);
}

void onCommand(HWND dialog, int id, int code, HWND control) {
  if (id >= kFirstModeId && id <= kFirstModeId + kPolar) {
    if (code == BN_CLICKED) setMode(dialog, id - kFirstModeId);
    return;
  }
  if (id >= kFirstEditId && id < kFirstEditId + kValues) {
    if (code == EN_SETFOCUS) SendMessageA(control, EM_SETSEL, 0, -1);
    if (code == EN_KILLFOCUS) input().lastLeft = control;
    if (code == EN_UPDATE) onEditUpdate(dialog, control);
    return;
  }
  if (id == IDOK) onOk(dialog);
  if (id == IDCANCEL) EndDialog(dialog, 2);
}

INT_PTR onInit(HWND dialog) {
  CoordInput& c = input();
  c.pushed = sysDlgPushWindowHandle(dialog) != 0;
  c.lastLeft = nullptr;
  if (!c.pushed) {
    EndDialog(dialog, 0);
    return FALSE;
  }
  setMode(dialog, c.mode);
  sysDlgMoveToCenter(dialog, 0);
  return TRUE;
}

INT_PTR coordInputProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return onInit(dialog);
    case WM_COMMAND:
      onCommand(dialog, LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
      return TRUE;
    case WM_ENTERIDLE: readEdits(); return TRUE;
    case WM_DESTROY:
      if (input().pushed) sysDlgPopWindowHandle();
      input().pushed = false;
      return FALSE;
    default: return FALSE;
  }
}

// The typed values as a point; false when a relative or polar point has
// no last point to start from.
bool typedPoint(Vector* out) {
  const CoordInput& c = input();
  const double a = c.values[0].realValue, b = c.values[1].realValue;
  if (c.mode == 0) {
    *out = {a, b};
    return true;
  }
  DrawWindowRecord* window = tvsWndGetActiveWindow();
  DrawingId id = window ? sysWndGetDrawingId(window) : 0;
  Vector last{};
  if (!id || !sysDbGetLastPoint(id, &last)) return false;
  if (c.mode == kPolar)
    *out = {last.x + a * std::cos(b * kDegree), last.y + a * std::sin(b * kDegree)};
  else
    *out = {last.x + a, last.y + b};
  return true;
}

}  // namespace

}  // namespace krnl

RK_API int sysKrnlInputCoordPoint(Vector* out) {
  using namespace krnl;
  if (!out) return 0;
  INT_PTR result = DialogBoxParamA(kernel().instance, MAKEINTRESOURCEA(kDialogCoordInput), sysDlgGetParentWindow(),
                                   coordInputProc, 0);
  sysWndUpdateWindowAll();
  return result == 1 && typedPoint(out) ? 1 : 0;
}
