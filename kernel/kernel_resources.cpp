// The kernel's resources as its sources give them: the frame's caption,
// the icons of the frame and of drawing windows, and the abort dialog's
// template (a caption, a static text and one Cancel button).
#include "kernel_resources.h"

#include "RkPlatform.h"
#include "RkResources.h"

namespace krnl {

namespace {

constexpr int kIconSide = 32;

std::vector<uint8_t> abortTemplate() {
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 160, 52, "");
  t.control("Static", "", kAbortTextId, SS_LEFT | SS_NOPREFIX, 8, 8, 144, 10)
      .control("Button", rkSjis("中止"), kAbortButtonId, BS_DEFPUSHBUTTON | WS_TABSTOP, 55, 28, 50, 14);
  return t.bytes();
}

}  // namespace

void registerKernelResources(HMODULE module) {
  if (!module) return;
  rk::res::addString(module, kStringFrameCaption, "T-Vorn Larchet");
  rk::res::add(module, RT_ICON, MAKEINTRESOURCEA(kIconFrame), rk::res::solidDib(kIconSide, kIconSide, RGB(0, 0, 128)));
  rk::res::add(module, RT_ICON, MAKEINTRESOURCEA(kIconDrawingWindow),
               rk::res::solidDib(kIconSide, kIconSide, RGB(0, 128, 128)));
  rk::res::add(module, RT_DIALOG, MAKEINTRESOURCEA(kDialogAbort), abortTemplate());
}

}  // namespace krnl
