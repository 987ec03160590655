// Fuzzes the import of packed DIBs as drawing files store preview images:
// the input is taken as header, colour table and rows; a bitmap made from
// it must copy back at the device's depth and as a colour-index image, and
// everything made is released again.
#include <cstdint>
#include <cstdlib>

#include "RkDB32.h"
#include "RkPlatform.h"
#include "RkSys32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static HDC screen = GetDC(nullptr);
  if (!screen) std::abort();
  HBITMAP bitmap = rkCreateDIBitmapPacked(screen, data, size);
  if (!bitmap) return 0;
  BITMAP info{};
  if (!GetObjectA(bitmap, sizeof info, &info) || info.bmWidth < 1 || info.bmHeight < 1) std::abort();
  for (int mode : {0, 1}) {
    BITMAPINFO* header = nullptr;
    void* bits = nullptr;
    uint32_t bytes = sysGdiGetDib(screen, bitmap, mode, &header, &bits);
    if (bytes && (!header || !bits || header->bmiHeader.biSizeImage != bytes)) std::abort();
    sysKrnlGlobalFreePtr(header);
    sysKrnlGlobalFreePtr(bits);
  }
  if (!DeleteObject(bitmap)) std::abort();
  return 0;
}
