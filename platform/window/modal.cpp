// Modal dialogs: the dialog made from its template, the owner disabled,
// the dialog's own message loop until EndDialog, the owner enabled again
// and the dialog destroyed. Headless, the user inside the loop is the test
// driver's responder; unattended the dialog is cancelled, so no loop waits.
#include "RkWinTestModal.h"

#include "dialog_template.h"
#include "window_internal.h"

namespace rk::win {

namespace {

constexpr int kMaxRounds = 1000;

struct ModalState {
  rk::wintest::ModalResponder responder;
  int dialogsRun = 0;
};

ModalState& modal() {
  static ModalState s;
  return s;
}

bool queueEmpty() { return sys().posted.empty() && sys().input.empty() && !timerDue(); }

// Leaves the dialog as a user closing it would: Cancel, and when the
// dialog does not go, ended with IDCANCEL all the same.
void giveUp(HWND dialog) {
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  if (!cancel || IsWindowEnabled(cancel)) {
    send(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
  }
  if (IsWindow(dialog) && !dialogEnded(dialog, nullptr)) EndDialog(dialog, IDCANCEL);
}

INT_PTR runModal(HWND dialog, HWND owner) {
  if (!dialog) return -1;
  ++modal().dialogsRun;
  bool ownerEnabled = owner && IsWindow(owner) && IsWindowEnabled(owner);
  if (ownerEnabled) EnableWindow(owner, FALSE);
  INT_PTR result = -1;
  if (!dialogEnded(dialog, nullptr) && IsWindow(dialog) && !IsWindowVisible(dialog)) {
    ShowWindow(dialog, SW_SHOWNORMAL);
  }
  bool idleMessages = !(GetWindowLongPtrA(dialog, GWL_STYLE) & DS_NOIDLEMSG);
  int round = 0;
  while (IsWindow(dialog) && !dialogEnded(dialog, &result)) {
    MSG msg;
    if (peek(&msg, nullptr, 0, 0, PM_REMOVE, true)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
        EndDialog(dialog, 0);
        break;
      }
      if (!IsDialogMessageA(dialog, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      continue;
    }
    if (idleMessages && owner && IsWindow(owner)) {
      send(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
      if (!IsWindow(dialog) || dialogEnded(dialog, nullptr) || !queueEmpty()) continue;
    }
    rk::wintest::ModalResponder responder = modal().responder;
    if (responder && round < kMaxRounds && responder(dialog, round++)) continue;
    if (IsWindow(dialog)) giveUp(dialog);
  }
  dialogEnded(dialog, &result);
  if (ownerEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) {
    ShowWindow(dialog, SW_HIDE);
    DestroyWindow(dialog);
  }
  if (ownerEnabled && IsWindow(owner) && !sys().active) SetActiveWindow(owner);
  return result;
}

}  // namespace

void resetModal() { modal() = ModalState(); }

}  // namespace rk::win

namespace rk::wintest {

void setModalResponder(ModalResponder responder) { rk::win::modal().responder = std::move(responder); }
int modalDialogsRun() { return rk::win::modal().dialogsRun; }

bool readDialogTemplate(const void* bytes, size_t size, TemplateFacts* out) {
  rk::win::ParsedDialog parsed;
  if (!bytes || !out || !rk::win::parseDialogTemplate(static_cast<const uint8_t*>(bytes), size, &parsed)) return false;
  out->style = parsed.style;
  out->caption = parsed.caption;
  out->hasFont = parsed.hasFont;
  out->pointSize = parsed.pointSize;
  out->face = parsed.face;
  out->items = parsed.items.size();
  return true;
}

}  // namespace rk::wintest

using namespace rk::win;

RK_PLAT_API INT_PTR DialogBoxParamA(HINSTANCE module, const char* templateName, HWND parent, DLGPROC proc,
                                    LPARAM param) {
  return runModal(CreateDialogParamA(module, templateName, parent, proc, param), parent);
}

RK_PLAT_API INT_PTR DialogBoxIndirectParamA(HINSTANCE module, const DLGTEMPLATE* dialogTemplate, HWND parent,
                                            DLGPROC proc, LPARAM param) {
  if (!dialogTemplate) return -1;
  return runModal(CreateDialogIndirectParamA(module, dialogTemplate, parent, proc, param), parent);
}
