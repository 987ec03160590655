// The output settings dialog (dialog 100): the device of a kind chosen among
// the listed printers, its paper size, the printer's own settings, the print
// font, and for the plot device the output flags and the drawing's pen-width
// switch. It works on a copy of the kind's record, which the live record
// takes only when the dialog ends; Cancel keeps the chosen device but none
// of the flags.
#include <cmath>
#include <cstring>
#include <string>

#include "RkDB32.h"
#include "RkDB32/colours.h"
#include "RkDB32/environment.h"
#include "RkDB32/vgdi.h"
#include "RkKinds.h"
#include "RkMsgId.h"
#include "RkPlatform.h"
#include "RkSrvc32/output.h"
#include "RkSys32.h"
#include "RkSys32/utilities.h"
#include "output_dialogs.h"
#include "output_state.h"

namespace out {

namespace {

struct SettingsDialog {
  int kind = 0;
  OutDeviceRecord copy{};
  HDC dc = nullptr;
  uint32_t white = 0;     // the white-colour flag as last shown
  uint32_t mono = 0;      // the mono-print flag as last shown
  DrawingId drawing = 0;  // whose pen-width switch the dialog shows (0: none)
  EnvPenWidth penWidths{};
  int current = -1;       // the combo box's current entry
};

SettingsDialog& dialogState() {
  static SettingsDialog d;
  return d;
}

intptr_t& passValue() {
  static intptr_t pass = 0;
  return pass;
}

void showPaper(HWND dialog, double width, double height) {
  SetDlgItemTextA(dialog, kPaperWidth, std::to_string(static_cast<int>(std::trunc(width))).c_str());
  SetDlgItemTextA(dialog, kPaperHeight, std::to_string(static_cast<int>(std::trunc(height))).c_str());
}

void showDcPaper(HWND dialog, HDC dc) {
  if (dc) showPaper(dialog, GetDeviceCaps(dc, HORZSIZE), GetDeviceCaps(dc, VERTSIZE));
}

bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void showFlag(HWND dialog, int id, bool on) { CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }

void showHidden(HWND dialog, int id) { ShowWindow(GetDlgItem(dialog, id), SW_HIDE); }

// 600 checked: white and mono unchecked and disabled, their values forgotten.
void penNumbersChanged(HWND dialog, SettingsDialog& d) {
  bool on = checked(dialog, kPenNumbers);
  if (on) d.white = d.mono = 0;
  showFlag(dialog, kWhiteOutput, !on && d.white);
  showFlag(dialog, kMonoPrint, !on && d.mono);
  EnableWindow(GetDlgItem(dialog, kWhiteOutput), !on);
  EnableWindow(GetDlgItem(dialog, kMonoPrint), !on);
}

void showPlotFlags(HWND dialog, SettingsDialog& d) {
  showHidden(dialog, kFontButton);
  showFlag(dialog, kPenNumbers, sysVgdiGetPenColorFlag() != 0);
  d.mono = sysVgdiGetMonoPrintFlag();
  d.white = sysVgdiGetWhiteColorFlag();
  if (d.drawing && !tvsDbGetEnvPenWidth(d.drawing, &d.penWidths)) d.drawing = 0;
  showFlag(dialog, kTextSize, sysVgdiGetTextSizeFlag() != 0);
  showFlag(dialog, kPenWidths, d.drawing && d.penWidths.on);
  penNumbersChanged(dialog, d);
}

bool sysOutHasSheetFrame() {
  DrawWindowRecord* window = tvsWndGetActiveWindow();
  DrawingId id = window ? tvsDbGetIdFromWnd(reinterpret_cast<HWND>(window)) : 0;
  if (!id) return false;
  FindHndl find{};
  EntityHndl h{};
  for (int more = tvsEnthGetFirst(id, &find, &h); more; more = tvsEnthGetNext(&find, &h)) {
    if (h.ent && !(h.ent->flags & kEntFlagErased) && h.ent->kind == kEntShet) return true;
  }
  return false;
}

// The devices of the list as "name on port"; the index of the record's own
// device, which is added last when the list does not hold it.
int sysOutFillDeviceCombo(HWND dialog, const OutDeviceRecord& r) {
  HWND combo = GetDlgItem(dialog, kDeviceCombo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const OutputState& s = state();
  int found = -1;
  if (s.deviceListLength > 0) {
    for (const char* n = s.deviceList; *n && n < s.deviceList + kDeviceListBytes; n += std::strlen(n) + 1) {
      char value[kComboValueBytes] = "", driver[kComboValueBytes] = "", port[kComboValueBytes] = "";
      SetErrorMode(1);
      GetProfileStringA("devices", n, notConfigured(), value, sizeof value);
      SetErrorMode(0);
      valueField(value, 0, driver, sizeof driver);
      valueField(value, 1, port, sizeof port);
      std::string text = std::string(n) + " on " + port;
      auto index = static_cast<int>(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
      if (std::strcmp(n, r.deviceName) == 0 && std::strcmp(driver, r.driverName) == 0 &&
          std::strcmp(port, r.portName) == 0)
        found = index;
    }
  }
  if (found < 0) {
    std::string own = std::string(r.deviceName) + " on " + r.portName;
    found = static_cast<int>(SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(own.c_str())));
  }
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
  return found;
}

// The device at the list's index becomes the copy's; its new context.
HDC sysOutSelectDevice(HWND dialog, int index, OutDeviceRecord* r) {
  const OutputState& s = state();
  const char* n = s.deviceListLength > 0 ? s.deviceList : nullptr;
  for (int i = 0; n && *n && i < index; ++i) n += std::strlen(n) + 1;
  if (!n || !*n) return nullptr;
  char value[kConfiguredBytes] = "";
  GetProfileStringA("devices", n, notConfigured(), value, sizeof value);
  std::string configured = std::string(n) + "," + value;
  copyText(r->configuredDevice, sizeof r->configuredDevice, configured.c_str());
  HDC dc = sysOutCreateDeviceDc(dialog, r, false);
  // The copy takes the new printer's sizes too: OK hands the copy over, and
  // a record with one printer's names and another's paper would convert
  // and check sheets against the wrong paper.
  if (dc) sysOutReadDeviceCaps(dc, r);
  showDcPaper(dialog, dc);
  return dc;
}

void replaceDc(HWND dialog, SettingsDialog& d, bool keepSettings) {
  sysOutReleaseDeviceDc(d.dc, &d.copy);
  d.dc = sysOutCreateDeviceDc(dialog, &d.copy, keepSettings);
  if (d.dc) sysOutReadDeviceCaps(d.dc, &d.copy);
}

void initDialog(HWND dialog, int kind) {
  SettingsDialog& d = dialogState();
  sysDlgPushWindowHandle(dialog);
  d.kind = kind;
  if (!validKind(kind) || !copyRecord(&d.copy, *recordOf(kind))) {
    EndDialog(dialog, 0);
    return;
  }
  SetDlgItemTextA(dialog, kDeviceLabel, configuredKey(kind));
  if (kind == kPrint) {
    for (int id : {kPenNumbers, kWhiteOutput, kTextSize, kMonoPrint, kPenWidths}) showHidden(dialog, id);
  } else {
    showPlotFlags(dialog, d);
  }
  d.dc = sysOutCreateDeviceDc(dialog, &d.copy, true);
  if (d.dc) sysOutReadDeviceCaps(d.dc, &d.copy);
  d.current = sysOutFillDeviceCombo(dialog, d.copy);
  showPaper(dialog, d.copy.paperWidthMm, d.copy.paperHeightMm);
  sysDlgMoveToCenter(dialog, 1);
  if (kind == kPlot && state().plotMode == 1) {
    EnableWindow(GetDlgItem(dialog, kOutputButton), sysOutHasSheetFrame());
  } else {
    showHidden(dialog, kOutputButton);
  }
}

// OK and "出力": the copy and, for the plot device, the check boxes taken over.
void takeOver(HWND dialog, SettingsDialog& d, bool withFlags) {
  tvsOutSetIniFile(d.copy.configuredDevice, d.kind);
  copyRecord(recordOf(d.kind), d.copy);
  if (d.kind == kPlot) sysOutResetPlotParam();  // a printer change resets the plot parameters
  if (withFlags && d.kind == kPlot) {
    sysVgdiSetPenColorFlag(checked(dialog, kPenNumbers));
    sysVgdiSetWhiteColorFlag(checked(dialog, kWhiteOutput));
    sysVgdiSetMonoPrintFlag(checked(dialog, kMonoPrint));
    sysVgdiSetTextSizeFlag(checked(dialog, kTextSize));
    if (d.drawing) {
      d.penWidths.on = checked(dialog, kPenWidths) ? 1 : 0;
      tvsDbSetEnvPenWidth(d.drawing, &d.penWidths);
    }
  }
}

void endDialog(HWND dialog, SettingsDialog& d, int code) {
  sysOutReleaseDeviceDc(d.dc, &d.copy);
  d.dc = nullptr;
  EndDialog(dialog, code);
}

void deviceChosen(HWND dialog, SettingsDialog& d) {
  auto index = static_cast<int>(SendDlgItemMessageA(dialog, kDeviceCombo, CB_GETCURSEL, 0, 0));
  if (index < 0 || index == d.current) return;
  sysOutReleaseDeviceDc(d.dc, &d.copy);
  d.dc = sysOutSelectDevice(dialog, index, &d.copy);
  d.current = sysOutFillDeviceCombo(dialog, d.copy);
}

void command(HWND dialog, int id, int notice) {
  SettingsDialog& d = dialogState();
  switch (id) {
    case kDeviceCombo:
      if (notice == CBN_SELCHANGE) deviceChosen(dialog, d);
      return;
    case kSetupButton:
      SetFocus(dialog);
      UpdateWindow(dialog);
      sysOutDeviceSetup(dialog, &d.copy);
      replaceDc(dialog, d, true);
      showDcPaper(dialog, d.dc);
      return;
    case kFontButton:
      SetFocus(dialog);
      UpdateWindow(dialog);
      sysOutChoosePrintFont(dialog, d.dc);
      return;
    case kPenNumbers: penNumbersChanged(dialog, d); return;
    case kWhiteOutput: d.white = checked(dialog, kWhiteOutput); return;
    case kMonoPrint: d.mono = checked(dialog, kMonoPrint); return;
    case kHelpButton: tvsHelpCallCommand(nullptr); return;
    case IDOK:
    case kOutputButton:
      takeOver(dialog, d, true);
      endDialog(dialog, d, id == IDOK ? IDOK : kOutputResult);
      return;
    case IDCANCEL:
      if (d.dc) sysOutReadDeviceCaps(d.dc, &d.copy);
      takeOver(dialog, d, false);
      endDialog(dialog, d, IDCANCEL);
      return;
    default: return;
  }
}

INT_PTR settingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: initDialog(dialog, static_cast<int>(lParam)); return TRUE;
    case WM_COMMAND: command(dialog, LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_WININICHANGE: {
      SettingsDialog& d = dialogState();
      replaceDc(dialog, d, false);
      InvalidateRect(dialog, nullptr, TRUE);
      return TRUE;
    }
    case WM_DESTROY: {
      SettingsDialog& d = dialogState();
      sysOutReleaseDeviceDc(d.dc, &d.copy);
      d.dc = nullptr;
      freeRecord(&d.copy);
      sysDlgPopWindowHandle();
      return FALSE;
    }
    default: return FALSE;
  }
}

}  // namespace

// The refusals both dialogs share: no printer at all, a running job, a kind
// other than the two.
bool dialogsRefused(int kind) {
  if (std::strcmp(state().deviceList, notConfigured()) == 0 && state().deviceListLength == 0) {
    warn(kMsgNoPrinterDriver);
    return true;
  }
  return state().job.running || !validKind(kind);
}

}  // namespace out

using namespace out;

RK_API uint16_t tvsOutDispDialog(int kind, intptr_t pass) {
  if (dialogsRefused(kind)) return 0;
  passValue() = pass;
  DrawWindowRecord* window = tvsWndGetActiveWindow();
  if (!window) return 0;
  SettingsDialog& d = dialogState();
  d = SettingsDialog{};
  d.drawing = tvsDbGetIdFromWnd(reinterpret_cast<HWND>(window));
  INT_PTR r = DialogBoxParamA(outputModule(), MAKEINTRESOURCEA(kSettingsDialog), sysDlgGetParentWindow(),
                              settingsDialogProc, kind);
  return r > 0 ? static_cast<uint16_t>(r) : 0;
}
