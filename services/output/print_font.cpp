// The print font: its defaults, and the user's choice of it in the font
// dialog of the services' own template for the print device's context.
#include <cstring>

#include "RkPlatform.h"
#include "RkSrvc32/output.h"
#include "RkSys32.h"
#include "RkSys32/utilities.h"
#include "output_dialogs.h"
#include "output_state.h"

namespace out {

namespace {

constexpr DWORD kFontFlags = 0x1215E;
constexpr int kSmallestPoints = 4;
constexpr int kLargestPoints = 12;
constexpr int kFaceBytes = 80;

UINT_PTR fontHook(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    sysDlgMoveToCenter(dialog, 1);
    return 0;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == CF_HELP_BUTTON) {
    tvsHelpCallCommand(nullptr);
    return 1;
  }
  return 0;
}

}  // namespace

void sysOutResetPrintFont() {
  PrintFont& f = state().printFont;
  f.font = LOGFONTA{};
  f.font.lfHeight = -13;
  f.font.lfCharSet = 1;
  f.font.lfQuality = 1;
  copyText(f.font.lfFaceName, sizeof f.font.lfFaceName, rkSjis("ＭＳ 明朝"));
  f.pointSize = 8;
}

// The dialog starts from the stored print font; the face of the context's
// current font only stands in when the stored face is empty.
int sysOutChoosePrintFont(HWND owner, HDC dc) {
  PrintFont& f = state().printFont;
  char face[kFaceBytes] = "";
  if (dc && GetTextFaceA(dc, kFaceBytes, face) > 0 && !f.font.lfFaceName[0])
    copyText(f.font.lfFaceName, sizeof f.font.lfFaceName, face);
  LOGFONTA chosen = f.font;
  CHOOSEFONTA c{};
  c.lStructSize = sizeof c;
  c.hwndOwner = owner;
  c.hDC = dc;
  c.lpLogFont = &chosen;
  c.Flags = kFontFlags;
  c.nSizeMin = kSmallestPoints;
  c.nSizeMax = kLargestPoints;
  c.lpTemplateName = kFontDialog;
  c.hInstance = outputModule();
  c.lpfnHook = fontHook;
  c.iPointSize = f.pointSize * 10;
  if (!ChooseFontA(&c)) return 0;
  f.font = chosen;
  if (owner) InvalidateRect(owner, nullptr, TRUE);
  f.pointSize = c.iPointSize / 10;
  return 1;
}

}  // namespace out
