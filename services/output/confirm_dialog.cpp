// The output confirmation (dialog 109 with "中止", dialog 500 without): the
// device the output goes to, the document's name, print-to-file into a file
// the user names, and the settings dialog behind "印刷設定...". Cancel and
// "中止" restore the device as it was when the dialog opened.
#include <string>

#include "RkFlBr32/browser_dialogs.h"
#include "RkPlatform.h"
#include "RkSrvc32/output.h"
#include "RkSys32.h"
#include "RkSys32/utilities.h"
#include "output_dialogs.h"
#include "output_state.h"

namespace out {

namespace {

constexpr size_t kDeviceTextBytes = 400;

struct ConfirmDialog {
  int kind = 0;
  intptr_t pass = 0;
  OutDeviceRecord backup{};
};

ConfirmDialog& confirmState() {
  static ConfirmDialog d;
  return d;
}

void showDevice(HWND dialog, const char* deviceName) {
  char text[kDeviceTextBytes + kPathBytes] = "";
  tvsOutMakeDevName(deviceName, text);
  SetDlgItemTextA(dialog, kPrinterField, text);
}

void initDialog(HWND dialog, int kind) {
  ConfirmDialog& d = confirmState();
  sysDlgPushWindowHandle(dialog);
  d.kind = kind;
  if (!validKind(kind) || !copyRecord(&d.backup, *recordOf(kind))) {
    EndDialog(dialog, 0);
    return;
  }
  showDevice(dialog, d.backup.deviceName);
  const OutputState& s = state();
  SetDlgItemTextA(dialog, kFileNameField, s.documentNameSet ? s.documentName : rkSjis("新規"));
  sysDlgMoveToCenter(dialog, 1);
}

// The file print-to-file writes, named by the user in the browser's save
// dialog over all files. Chosen: print-to-file is on with it; cancelled:
// the print-to-file state stays as it was.
bool sysOutAskOutputFile() {
  FilterEntry all{};
  copyText(all.description, sizeof all.description, rkSjis("すべてのファイル"));
  copyText(all.extension, sizeof all.extension, "*");
  constexpr uint16_t kSaveDialog = 2;
  char path[kPathBytes] = "";
  if (tvsFilebCommonDlgGetFile(rkSjis("出力ファイル名"), nullptr, path, sizeof path, &all, 1, kSaveDialog) != 1) {
    return false;
  }
  return tvsOutSetOutFileName(path) == 1;
}

void restore(HWND dialog, ConfirmDialog& d, int code) {
  tvsOutSetIniFile(d.backup.configuredDevice, d.kind);
  copyRecord(recordOf(d.kind), d.backup);
  EndDialog(dialog, code);
}

void command(HWND dialog, int id) {
  ConfirmDialog& d = confirmState();
  switch (id) {
    case IDOK:
      if (IsDlgButtonChecked(dialog, kToFileCheck) != BST_CHECKED) {
        state().printToFile = false;
      } else if (!sysOutAskOutputFile()) {
        return;  // no file named: the dialog stays
      }
      EndDialog(dialog, IDOK);
      return;
    case IDCANCEL:
    case kStopButton: restore(dialog, d, id); return;
    case kSetupButton:
      SetFocus(dialog);
      UpdateWindow(dialog);
      if (tvsOutDispDialog(d.kind, d.pass) == IDOK) showDevice(dialog, recordOf(d.kind)->deviceName);
      return;
    case kHelpButton: tvsHelpCallCommand(nullptr); return;
    default: return;
  }
}

INT_PTR confirmDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: initDialog(dialog, static_cast<int>(lParam)); return TRUE;
    case WM_COMMAND: command(dialog, LOWORD(wParam)); return TRUE;
    case WM_DESTROY:
      freeRecord(&confirmState().backup);
      sysDlgPopWindowHandle();
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

}  // namespace out

using namespace out;

RK_API uint16_t tvsOutConfirmDialog(int kind, intptr_t pass, uint8_t withStop) {
  if (dialogsRefused(kind)) return 0;
  ConfirmDialog& d = confirmState();
  d = ConfirmDialog{};
  d.pass = pass;
  int id = withStop ? kConfirmWithStop : kConfirmDialog;
  INT_PTR r = DialogBoxParamA(outputModule(), MAKEINTRESOURCEA(id), sysDlgGetParentWindow(), confirmDialogProc, kind);
  return r > 0 ? static_cast<uint16_t>(r) : 0;
}

RK_API uint16_t tvsOutPlotOut(intptr_t, intptr_t pass, uint8_t withStop) {
  return tvsOutConfirmDialog(kPlot, pass, withStop);
}
