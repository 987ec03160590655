// The image view: the preview of one drawing file on a display-only bitmap
// button in a small dialog.
#include <string>

#include "RkDB32/bitmaps.h"
#include "RkResources.h"
#include "RkSys32.h"
#include "RkSys32/utilities.h"
#include "browser_images.h"
#include "browser_internal.h"
#include "browser_resources.h"

namespace fileb {

namespace {

// Shows one drawing file's preview in a modal dialog. The exported call puts the caption and path
// into a single static state and runs the dialog. While it initialises, the dialog checks the
// file, reads its picture and puts it on a button it creates itself. From then on the bitmap
// belongs to the dialog, and closing takes it off the button and deletes it. A failure at any step
// ends the dialog with 0.
constexpr int kImageButton = 2046;
constexpr int kButtonX = 14, kButtonY = 9, kButtonWidth = 52, kButtonHeight = 40;
constexpr int kPictureInset = 8;

struct ViewState {
  const char* caption = nullptr;
  std::string path;
  StackedDialog stack;
};

ViewState& state() {
  static ViewState s;
  return s;
}

// Dialog units to pixels, rounded by adding half the divisor: with a base width of 8, 52 units
// give (416 + 2) / 4 = 104.
int across(int units) { return (units * LOWORD(GetDialogBaseUnits()) + 2) / 4; }
int down(int units) { return (units * HIWORD(GetDialogBaseUnits()) + 4) / 8; }

// The preview on its button; false after message 10805 (or a read failure).
bool showPreview(HWND dialog) {
  ViewState& s = state();
  FilebThumbImage image{};
  // With warn set to 1 the reader puts up its own messages, so a failure needs none here.
  if (!sysFilebReadImage(dialog, s.path.c_str(), &image, 1)) {
    freeImage(&image);
    return false;
  }
  int width = across(kButtonWidth), height = down(kButtonHeight);
  HDC dc = GetDC(dialog);
  HBITMAP bitmap = dc ? thumbnailBitmap(dc, image, sysFilebCheckFileExt(s.path.c_str()), width - kPictureInset,
                                        height - kPictureInset)
                      : nullptr;
  if (dc) ReleaseDC(dialog, dc);
  freeImage(&image);
  if (!bitmap) {
    showMessage(kMsgImageDrawFailed);
    return false;
  }
  HWND button = sysKrnlCreateBitmapButton(WS_VISIBLE | WS_CHILD | WS_GROUP, across(kButtonX), down(kButtonY), width,
                                          height, dialog, kImageButton, library().instance, bitmap);
  if (!button) {
    // No button has taken the bitmap over, so it must be deleted here.
    sysGdiDeleteBitmap(bitmap);
    showMessage(kMsgImageDrawFailed);
    return false;
  }
  // A disabled button takes neither clicks nor focus.
  EnableWindow(button, FALSE);
  return true;
}

bool onInit(HWND dialog) {
  ViewState& s = state();
  if (!sysFilebFileExists(s.path.c_str(), 1)) return false;
  if (!(sysFilebGetInfoMask(s.path.c_str(), 1) & kFileInfoImage)) {
    if (sysFilebCheckFileExt(s.path.c_str()) == kFileKindSh2) showMessage(kMsgNoImageData);
    return false;
  }
  if (s.caption) SetWindowTextA(dialog, s.caption);
  if (!showPreview(dialog)) return false;
  // Pushed only once everything has worked; viewProc ends a failed dialog with plain EndDialog
  // instead.
  s.stack.push(dialog);
  return true;
}

void onClose(HWND dialog) {
  HWND button = GetDlgItem(dialog, kImageButton);
  if (HBITMAP bitmap = button ? sysKrnlGetButtonBitmap(button) : nullptr) {
    // The button lets go of the bitmap before it is deleted, so it cannot paint with a dead
    // handle.
    sysKrnlSetButtonBitmap(button, nullptr, 0);
    sysGdiDeleteBitmap(bitmap);
  }
  state().stack.end(dialog, 1);
}

INT_PTR viewProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      if (!onInit(dialog)) EndDialog(dialog, 0);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) onClose(dialog);
      return TRUE;
    case WM_DESTROY: state().stack.destroyed(); return FALSE;
    default: return kNotHandled;
  }
}

}  // namespace

std::vector<uint8_t> imageViewTemplate() {
  rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 80, 78, sjis("イメージ"));
  t.font(8, "System").control("Button", sjis("了解"), IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 16, 58, 48, 14);
  return t.bytes();
}

}  // namespace fileb

using namespace fileb;

RK_API int tvsFilebViewImageDialog(const char* caption, const char* path) {
  if (!path) return 0;
  ViewState& s = state();
  s = ViewState{};
  // Only the pointer is kept, which is enough because the call does not return before the dialog
  // is closed.
  s.caption = caption;
  s.path = path;
  HWND owner = sysFilebGetOwnerWindow();
  if (!owner) return 0;
  INT_PTR r = DialogBoxParamA(library().instance, kImageViewDialog, owner, viewProc, 0);
  return r == 1 ? 1 : 0;
}
