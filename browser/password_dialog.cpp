// The password dialog in its three uses: entering a new password for a file
// being saved (the field shows the current one), verifying a file's
// password before it is opened, and verifying the current password before
// it is changed. Passwords are compared byte for byte.
#include <cstring>
#include <string>

#include "RkResources.h"
#include "browser_internal.h"
#include "browser_resources.h"

namespace fileb {

namespace {

// Runs one modal password dialog over a static state that each call resets. In mode 0 the field
// starts with the caller's password, and OK hands the typed one back. In the other modes the typed
// text is compared with the caller's password, and the dialog stays open until they match or the
// user cancels.
constexpr int kPasswordEdit = 2432;
// One byte is left for the terminating null.
constexpr size_t kPasswordMax = kRkFileInfoTextSize - 1;
constexpr uint16_t kEnterNew = 0;

struct PasswordState {
  char password[kRkFileInfoTextSize] = {};
  uint16_t mode = 0;
  StackedDialog stack;
};

PasswordState& state() {
  static PasswordState s;
  return s;
}

void onInit(HWND dialog) {
  PasswordState& s = state();
  SendDlgItemMessageA(dialog, kPasswordEdit, EM_LIMITTEXT, kPasswordMax, 0);
  // The verifying modes leave the field empty; filling it would give the answer away.
  if (s.mode == kEnterNew) SetDlgItemTextA(dialog, kPasswordEdit, s.password);
  s.stack.push(dialog);
  SetFocus(GetDlgItem(dialog, kPasswordEdit));
}

void onOk(HWND dialog) {
  PasswordState& s = state();
  std::string typed = itemText(dialog, kPasswordEdit, static_cast<int>(kPasswordMax));
  if (s.mode == kEnterNew) {
    // An empty entry is accepted here, so a password can be cleared.
    copyText(s.password, sizeof s.password, typed);
    s.stack.end(dialog, 1);
    return;
  }
  if (typed.empty()) return;
  if (typed == std::string(s.password, strnlen(s.password, sizeof s.password))) {
    s.stack.end(dialog, 1);
    return;
  }
  showMessage(kMsgWrongPassword2, false);
  HWND edit = GetDlgItem(dialog, kPasswordEdit);
  // Selecting the whole entry lets the next key replace it.
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
}

INT_PTR passwordProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    // FALSE keeps the focus onInit has set; TRUE would let the dialog manager choose the control.
    case WM_INITDIALOG: onInit(dialog); return FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) onOk(dialog);
      if (LOWORD(wParam) == IDCANCEL) state().stack.end(dialog, 0);
      return TRUE;
    case WM_DESTROY: state().stack.destroyed(); return FALSE;
    default: return kNotHandled;
  }
}

}  // namespace

std::vector<uint8_t> passwordTemplate(bool current) {
  const char* title = current ? "現在のパスワードの入力" : "パスワードの入力";
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 160, 48, sjis(title));
  t.font(8, "System")
      .control("Static", sjis("パスワード(\x1E" "P\x1F" "ﾊ):"), -1, SS_LEFT, 6, 8, 52, 9)
      .control("Edit", "", kPasswordEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, 60, 6, 94, 12)
      .control("Button", sjis("了解"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 38, 28, 40, 14)
      .control("Button", sjis("取消"), IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 84, 28, 40, 14);
  return t.bytes();
}

}  // namespace fileb

using namespace fileb;

// Gives 1 for OK, 0 for cancel, a null password or no owner window, and -1 when the dialog cannot
// be created. The buffer must hold kRkFileInfoTextSize bytes, since mode 0 copies the full size
// back after OK.
RK_API int sysFilebGetPassWord(char* password, uint16_t mode) {
  if (!password) return 0;
  HWND owner = sysFilebGetOwnerWindow();
  if (!owner) return 0;
  PasswordState& s = state();
  s = PasswordState{};
  copyText(s.password, sizeof s.password, std::string(password, strnlen(password, kPasswordMax)));
  s.mode = mode;
  // Mode 2 differs from the other verifying modes only in its dialog template.
  const char* name = mode == 2 ? kCurrentPasswordDialog : kPasswordDialog;
  INT_PTR result = DialogBoxParamA(library().instance, name, owner, passwordProc, 0);
  if (result == -1) return -1;
  int16_t r = static_cast<int16_t>(result);
  if (mode == kEnterNew && r != 0) std::memcpy(password, s.password, sizeof s.password);
  return r;
}
