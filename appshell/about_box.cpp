// The about box (modal, ended by OK or Cancel) and the picture window
// (modeless over its parent): dialogs whose owner-drawn button shows the
// program's picture scaled to the button.
#include "RkWin.h"
#include "picture_scale.h"
#include "tvornwin.h"

namespace shell {
namespace {

// The picture resource's bytes; empty when it is missing.
std::vector<uint8_t> pictureBytes() {
  // Each step runs only if the one before it gave a handle, so a failure anywhere ends in the
  // empty vector. Resource memory belongs to the module and is not freed here; the caller gets its
  // own copy.
  HMODULE module = programModule();
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(kPictureBitmapId), RT_BITMAP);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const auto* bytes = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
  return bytes ? std::vector<uint8_t>(bytes, bytes + SizeofResource(module, found)) : std::vector<uint8_t>();
}

// A memory DC holding a bitmap for the length of a paint.
class MemoryPicture {
 public:
  // The pixels are taken to start right after the header, so the picture passed in must have no
  // colour table between them. It must not be empty either, since the header is read at once.
  MemoryPicture(HDC target, const std::vector<uint8_t>& dib) {
    const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
    bitmap_ = CreateDIBitmap(target, &info->bmiHeader, CBM_INIT, dib.data() + info->bmiHeader.biSize, info,
                             DIB_RGB_COLORS);
    dc_ = bitmap_ ? CreateCompatibleDC(target) : nullptr;
    if (dc_) old_ = SelectObject(dc_, bitmap_);
  }
  ~MemoryPicture() {
    if (dc_) {
      // The old bitmap goes back first, because a bitmap cannot be deleted while it is selected
      // into a DC.
      SelectObject(dc_, old_);
      DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
  }
  // A copy would delete the same bitmap and DC a second time.
  MemoryPicture(const MemoryPicture&) = delete;
  MemoryPicture& operator=(const MemoryPicture&) = delete;
  HDC dc() const { return dc_; }

 private:
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

bool drawsPicture(LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (!item || static_cast<int>(item->CtlID) != kPictureButtonId) return false;
  paintPicture(*item);
  return true;
}

INT_PTR aboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return TRUE;
    case WM_DRAWITEM: return drawsPicture(lParam) ? TRUE : FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        // The button's id becomes the result of DialogBoxParamA, and so of OnAppAbout.
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

INT_PTR pictureProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return FALSE;
    case WM_DRAWITEM: return drawsPicture(lParam) ? TRUE : FALSE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDCANCEL) {
        // A modeless dialog is ended by DestroyWindow; EndDialog is for modal ones.
        DestroyWindow(dialog);
        return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

}  // namespace

void paintPicture(const DRAWITEMSTRUCT& item) {
  int width = item.rcItem.right - item.rcItem.left, height = item.rcItem.bottom - item.rcItem.top;
  std::vector<uint8_t> source = pictureBytes();
  std::vector<uint8_t> scaled = scalePicture(source.data(), source.size(), width, height);
  // Also covers a missing resource if scaling it gives nothing; the button is then left unpainted.
  if (scaled.empty()) return;
  MemoryPicture picture(item.hDC, scaled);
  if (picture.dc()) BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, width, height, picture.dc(), 0, 0, SRCCOPY);
}

}  // namespace shell

INT_PTR CTVornWinApp::OnAppAbout() {
  shell::registerResources();
  return DialogBoxParamA(shell::programModule(), MAKEINTRESOURCEA(shell::kAboutDialogId), GetMainWnd(),
                         shell::aboutProc, 0);
}

// Returns at once with the window still open, or null if it could not be created. The handle goes
// stale when the user cancels, as pictureProc then destroys the window.
HWND CTVornWinApp::CreatePictureWindow(HWND parent) {
  shell::registerResources();
  HWND window = CreateDialogParamA(shell::programModule(), MAKEINTRESOURCEA(shell::kPictureDialogId), parent,
                                   shell::pictureProc, 0);
  if (window) ShowWindow(window, SW_SHOW);
  return window;
}
