// The credit window: the dialog class of the kernel's about box template.
// Its owner-drawn combo box (id 1000) has entries one bar-font line high;
// everything else is the dialog manager's.
#include "RkSys32.h"
#include "bar_metrics.h"
#include "bars.h"
#include "kernel_state.h"

namespace krnl {

namespace {

constexpr UINT kCreditCombo = 1000;

LRESULT CreditWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MEASUREITEM && lParam) {
    auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (item->CtlType == ODT_COMBOBOX && item->CtlID == kCreditCombo) {
      item->itemWidth = 0;
      item->itemHeight = static_cast<UINT>(barFontUnits(window).vertical);
      return TRUE;
    }
  }
  return DefDlgProcA(window, message, wParam, lParam);
}

}  // namespace

bool registerCreditClass() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = CreditWndProc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hInstance = kernel().instance;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = "TVornCredit";
  return RegisterClassA(&wc) != 0;
}

// Nothing in the kernel opens the credit window.
void closeCreditWindow() {}

}  // namespace krnl
