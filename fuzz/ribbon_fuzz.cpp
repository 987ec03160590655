// Fuzzes the ribbon bar with outside bytes on a fresh drawing: the first
// byte picks what the rest is, the layout string (every byte a gap, a slot
// or nothing) or the text typed into one of the editable boxes (pen,
// spacing, layer, paper scale) and entered. Nothing may read or write past
// a buffer, the layout string reads back within its 165 bytes, and the
// drawing's pen, layer and paper scale stay within their ranges.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RkDB32.h"
#include "RkPlatform.h"
#include "RkSys32.h"

namespace {

constexpr int kEditableSlots[] = {7, 9, 11, 14};
HWND g_ribbon = nullptr;
DrawingId g_drawing = 0;

void check() {
  DefAttr a{};
  if (!tvsDbGetDefAttr(g_drawing, &a) || a.pen < 1 || a.pen > 8) std::abort();
  const int layer = tvsDbGetCurrentLayer(g_drawing);
  if (layer < 1 || layer > 255) std::abort();
  EnvPScale p{};
  if (!tvsDbGetEnvPScale(g_drawing, &p) || std::memchr(p.text, 0, sizeof p.text) == nullptr) std::abort();
  if (p.index >= SendMessageA(GetDlgItem(g_ribbon, 14), CB_GETCOUNT, 0, 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!sysKrnlInitSystemLibrary(nullptr)) std::abort();
  HWND frame = sysKrnlCreateFrameWindow(0);
  if (!frame || sysKrnlInitLibraryTable() != 1) std::abort();
  g_ribbon = GetDlgItem(frame, 1110);
  g_drawing = tvsDbNewCreate();
  if (!g_ribbon || !g_drawing || !tvsWndCreateWindow(g_drawing, "fuzz", nullptr)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  text = text.substr(0, std::strlen(text.c_str()));
  const int what = data[0] % 5;
  if (what == 4) {
    sysKrnlSetRibbonBarCtrl(text.c_str());
    char back[200];
    if (sysKrnlGetRibbonBarCtrl(back, sizeof back, 0) != 1 || std::strlen(back) > 165) std::abort();
    sysKrnlSetRibbonBarCtrl("");
    return 0;
  }
  HWND edit = GetDlgItem(GetDlgItem(g_ribbon, kEditableSlots[what]), 1001);
  if (!edit) std::abort();
  SetFocus(edit);
  SetWindowTextA(edit, text.c_str());
  SendMessageA(edit, EM_SETMODIFY, TRUE, 0);
  SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
  check();
  return 0;
}
