// Bitmap buttons: tool buttons made with a bitmap as their image (no
// mask), whose image is read and changed through the tool button's
// private messages.
#include "RkSys32.h"
#include "bars/bars.h"

namespace {

constexpr DWORD kBitmapButtonStyle = 0x1000;
constexpr UINT kGetIconPair = 0x1402;
constexpr UINT kSetIconPair = 0x1403;

}  // namespace

RK_API HWND sysKrnlCreateBitmapButton(DWORD style, int x, int y, int width, int height, HWND parent, int id,
                                      HINSTANCE instance, HBITMAP bitmap) {
  krnl::ToolIconPair pair{bitmap, nullptr};
  HWND button = CreateWindowExA(0, "TVornToolButton", nullptr, style | WS_CHILD | kBitmapButtonStyle, x, y, width,
                                height, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), instance, &pair);
  if (button) ShowWindow(button, SW_SHOWNA);
  return button;
}

RK_API HBITMAP sysKrnlGetButtonBitmap(HWND button) {
  if (!IsWindow(button)) return nullptr;
  krnl::ToolIconPair pair{nullptr, nullptr};
  SendMessageA(button, kGetIconPair, 0, reinterpret_cast<LPARAM>(&pair));
  return pair.image;
}

RK_API HBITMAP sysKrnlSetButtonBitmap(HWND button, HBITMAP bitmap, int redraw) {
  HBITMAP previous = sysKrnlGetButtonBitmap(button);
  krnl::ToolIconPair pair{bitmap, nullptr};
  if (IsWindow(button)) SendMessageA(button, kSetIconPair, static_cast<WPARAM>(redraw), reinterpret_cast<LPARAM>(&pair));
  return previous;
}
