// The password question's dialog (template 101 of the library's resources):
// the file's name, shown and not editable, and a password edit that shows
// no typed character. Its buttons run the question's logic; the typed text
// is cleared from memory once it was compared.
#include <cstring>
#include <vector>

#include "RkPlatform.h"
#include "RkResources.h"
#include "RkSys32.h"
#include "RkSys32/dialogs.h"
#include "RkWinUser.h"
#include "password_question.h"

namespace nf {

namespace {

// Builds the password dialog's template in code and registers it under this module's handle at
// load, removing it at unload. askPassword opens it modally by its number, so setPasswordQuestion
// must have run before. The window procedure fills the controls, then hands each button press to
// passwordCommand, whose answer keeps the dialog open or becomes its end code.
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr int kButtonHeight = 14;

HINSTANCE& instanceSlot() {
  static HINSTANCE instance = nullptr;
  return instance;
}

std::vector<uint8_t> passwordTemplate() {
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 192, 72,
                            rkSjis("パスワードの入力"));
  std::string passwordLabel = std::string(rkSjis("パスワード")) + "(\x1EP\x1F" + rkSjis("ﾊ") + "):";
  // The literal is split after \x1E because C is a hex digit and would be read into the escape;
  // the P in the label above is not one.
  std::string abortCaption = std::string(rkSjis("中止")) + "(\x1E" "C\x1F" + rkSjis("ﾁ") + ")";
  t.control("Static", rkSjis("ファイル名:"), -1, SS_LEFT, 7, 9, 56, 8)
      .control("Edit", "", kPasswordFileNameEdit, WS_BORDER | WS_DISABLED | ES_AUTOHSCROLL, 64, 7, 121, 12)
      .control("Static", passwordLabel, -1, SS_LEFT, 7, 28, 56, 8)
      .control("Edit", "", kPasswordEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD, 64, 26, 121, 12)
      .control("Button", rkSjis("了解"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 20, 50, 45, kButtonHeight)
      .control("Button", rkSjis("取消"), IDCANCEL, kButton, 74, 50, 45, kButtonHeight)
      .control("Button", abortCaption, kPasswordAbortButton, kButton, 128, 50, 45, kButtonHeight);
  return t.bytes();
}

void openQuestion(HWND dialog) {
  char name[kPasswordPathSize] = {};
  // Without a file name the dialog ends before its handle is pushed, so this path has nothing to
  // pop.
  if (!passwordFileName(name, sizeof name)) {
    EndDialog(dialog, 0);
    return;
  }
  SetDlgItemTextA(dialog, kPasswordFileNameEdit, name);
  SendDlgItemMessageA(dialog, kPasswordEdit, EM_LIMITTEXT, kPasswordTypedMax, 0);
  sysDlgPushWindowHandle(dialog);
  sysDlgMoveToCenter(dialog, 0);
}

void pressButton(HWND dialog, int button) {
  char typed[kPasswordTypedMax + 1] = {};
  if (button == IDOK) GetDlgItemTextA(dialog, kPasswordEdit, typed, sizeof typed);
  int end = passwordCommand(button, typed);
  // Cleared through a volatile pointer so the compiler can't drop stores to a buffer about to go
  // out of scope, and before the early return so a wrong password is wiped too.
  volatile char* wipe = typed;
  for (size_t i = 0; i < sizeof typed; ++i) wipe[i] = 0;
  if (end == kPasswordStays) return;
  sysDlgPopWindowHandle();
  EndDialog(dialog, end);
}

INT_PTR questionProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: openQuestion(dialog); return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
        // Escape and the window's close box also arrive as IDCANCEL, so they end the question as
        // cancelled.
        case IDCANCEL:
        case kPasswordAbortButton: pressButton(dialog, LOWORD(wParam)); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

__attribute__((constructor)) void attachToProcess() {
  HMODULE self = rkModuleFromAddress(reinterpret_cast<const void*>(&attachToProcess));
  instanceSlot() = self;
  rk::res::add(self, RT_DIALOG, MAKEINTRESOURCEA(kPasswordDialog), passwordTemplate());
}

__attribute__((destructor)) void detachFromProcess() { rk::res::removeModule(instanceSlot()); }

}  // namespace

int askPassword() {
  INT_PTR end = DialogBoxParamA(instanceSlot(), MAKEINTRESOURCEA(kPasswordDialog), sysKrnlGetTopWindow(),
                                questionProc, 0);
  // DialogBoxParamA returns -1 when the dialog can't be created; that and any other value outside
  // the three end codes becomes 0.
  return end == kPasswordRight || end == kPasswordCancelled || end == kPasswordAborted ? static_cast<int>(end) : 0;
}

}  // namespace nf
