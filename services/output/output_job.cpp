// The one output job of the process: the document started on a device
// context with its name for the spooler, the modeless abort dialog while it
// runs (the frame window disabled, drawing windows not repainting), the
// abort procedure that pumps the thread's messages, the user's Cancel
// carried out as an aborted document, and the job's end.
#include <cstring>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkSrvc32/output.h"
#include "RkSys32.h"
#include "RkSys32/utilities.h"
#include "output_dialogs.h"
#include "output_state.h"

namespace out {

namespace {

constexpr size_t kPaperNameBytes = 64;
constexpr size_t kMaxNameWithPaper = 28;

INT_PTR abortDialogProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: SetFocus(GetDlgItem(dialog, IDCANCEL)); return FALSE;
    case WM_COMMAND: state().job.cancelRequested = 1; return TRUE;
    default: return FALSE;
  }
}

// The plot paper's name: " WxH" of a user size, else the driver's name.
bool sysOutGetPaperName(char* out) {
  const OutDeviceRecord& r = *recordOf(kPlot);
  const DEVMODEA* dm = r.devMode && r.devModeSize >= static_cast<int32_t>(sizeof(DEVMODEA)) ? r.devMode : nullptr;
  if (!dm) return false;
  if (dm->dmPaperSize == 0) {
    std::string text = " " + std::to_string(dm->dmPaperWidth / 10) + "x" + std::to_string(dm->dmPaperLength / 10);
    copyText(out, kPaperNameBytes, text.c_str());
    return true;
  }
  int count = DeviceCapabilitiesA(r.deviceName, r.portName, DC_PAPERS, nullptr, nullptr);
  int index = -1;
  if (count > 0) {
    std::vector<WORD> codes(static_cast<size_t>(count));
    if (DeviceCapabilitiesA(r.deviceName, r.portName, DC_PAPERS, reinterpret_cast<char*>(codes.data()), nullptr) ==
        count) {
      for (int i = 0; i < count; ++i)
        if (codes[static_cast<size_t>(i)] == static_cast<WORD>(dm->dmPaperSize)) index = i;
    }
  }
  int names = DeviceCapabilitiesA(r.deviceName, r.portName, DC_PAPERNAMES, nullptr, nullptr);
  if (names <= 0 || names <= static_cast<uint16_t>(index)) return false;
  std::vector<char> all(static_cast<size_t>(names) * kPaperNameBytes);
  if (DeviceCapabilitiesA(r.deviceName, r.portName, DC_PAPERNAMES, all.data(), nullptr) != names) return false;
  copyText(out, kPaperNameBytes, all.data() + static_cast<size_t>(index) * kPaperNameBytes);
  return true;
}

// The spooler's name of a plot: the file name (or "新規"), and the paper
// with its orientation when they fit in 28 characters.
void plotDocumentName(char* out) {
  const OutputState& s = state();
  std::string name;
  if (s.documentNameSet) {
    char file[kJobNameBytes] = "";
    sysKrnlRemoveFileName(s.documentName, file, sizeof file);
    name = file;
  } else {
    name = rkSjis("新規");
  }
  char paper[kPaperNameBytes] = "";
  if (sysOutGetPaperName(paper)) {
    const DEVMODEA* dm = recordOf(kPlot)->devMode;
    if (paper[0] == ' ') {
      name += paper;
    } else if (std::strlen(paper) + name.size() <= kMaxNameWithPaper) {
      name += std::string(" ") + paper + rkSjis(dm->dmOrientation == DMORIENT_PORTRAIT ? "縦" : "横");
    }
  }
  copyText(out, kJobNameBytes, name.c_str());
}

BOOL sysOutAbortProc(HDC, int) {
  OutputJobState& job = state().job;
  if (!job.abortDialog) return TRUE;
  MSG msg;
  while (!job.cancelRequested && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (!job.abortDialog || !IsDialogMessageA(job.abortDialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return job.cancelRequested ? FALSE : TRUE;
}

void sysOutCenterWindow(HWND parent, HWND window, bool activate) {
  RECT w{}, client{};
  GetWindowRect(window, &w);
  GetClientRect(parent, &client);
  POINT at{((client.right - client.left) - (w.right - w.left)) / 2, ((client.bottom - client.top) - (w.bottom - w.top)) / 2};
  ClientToScreen(parent, &at);
  if (at.x < 0) at.x = 0;
  if (at.y < 0) at.y = 0;
  SetWindowPos(window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | (activate ? 0 : SWP_NOACTIVATE));
}

// The document wound back when its abort dialog could not be made.
void windBack(HDC dc) {
  OutputJobState& job = state().job;
  AbortDoc(dc);
  sysWndSetRedrawFlag(job.savedRedrawFlag);
  job.running = 0;
  job.jobDc = nullptr;
  EnableWindow(sysKrnlGetTopWindow(), TRUE);
}

}  // namespace

bool sysOutStartJob(HWND parent, HDC dc, int kind) {
  OutputState& s = state();
  OutputJobState& job = s.job;
  if (job.running) return false;  // one job at a time
  char name[kPathBytes] = "";
  if (kind == kPlot) {
    plotDocumentName(job.documentName);
    copyText(name, sizeof name, job.documentName);
  } else if (s.documentNameSet) {
    copyText(name, sizeof name, s.documentName);
  }
  char output[kPathBytes] = "";
  if (s.printToFile) {
    copyText(output, sizeof output, s.outputFile);
  } else {
    copyText(output, sizeof output, recordOf(kind)->portName);
  }
  DOCINFOA info{static_cast<int>(sizeof(DOCINFOA)), name, output, nullptr, 0};
  s.printToFile = false;
  job.savedRedrawFlag = sysWndSetRedrawFlag(0);
  SetAbortProc(dc, sysOutAbortProc);
  if (StartDocA(dc, &info) < 0 || StartPage(dc) <= 0) {
    AbortDoc(dc);
    sysWndSetRedrawFlag(job.savedRedrawFlag);
    return false;
  }
  job.running = 1;
  job.aborted = 0;
  job.cancelRequested = 0;
  job.jobDc = dc;
  EnableWindow(sysKrnlGetTopWindow(), FALSE);
  job.abortDialog = CreateDialogParamA(outputModule(), kAbortDialog, parent, abortDialogProc, 0);
  if (!job.abortDialog) {
    MessageBoxA(parent, rkSjis("印刷中止ダイアログ ボックスを作成できません。"), nullptr, MB_ICONHAND);
    windBack(dc);
    return false;
  }
  sysOutCenterWindow(parent, job.abortDialog, false);
  ShowWindow(job.abortDialog, SW_SHOWNORMAL);
  sysDlgPushWindowHandle(job.abortDialog);
  sysOutAbortProc(dc, 0);
  return true;
}

void sysOutEndJob() {
  OutputJobState& job = state().job;
  sysWndSetRedrawFlag(job.savedRedrawFlag);
  job.running = 0;
  job.jobDc = nullptr;
}

void endDocument(HDC dc) {
  if (state().job.aborted) return;
  EndPage(dc);
  EndDoc(dc);
  // A Cancel that came while the last page went out still aborts it and
  // closes the dialog itself.
  if (sysOutUserAbort()) closeAbortDialog();
}

void closeAbortDialog() {
  OutputJobState& job = state().job;
  if (!job.abortDialog) return;
  sysDlgPopWindowHandle();
  EnableWindow(sysKrnlGetTopWindow(), TRUE);
  DestroyWindow(job.abortDialog);
  job.abortDialog = nullptr;
}

}  // namespace out

using namespace out;

RK_API int sysOutUserAbort(void) {
  OutputJobState& job = state().job;
  if (!job.cancelRequested) return 1;
  AbortDoc(job.jobDc);
  closeAbortDialog();
  job.aborted = 1;
  job.cancelRequested = 0;
  return 0;
}
