// Fuzzes the icon loader of macro commands with outside bytes: the input is
// written as a BMP file and loaded with and without colours allowed; a
// bitmap made from it must have sides the format allows and is released
// again. Nothing may read past the file or the bitmap's rows.
#include <cstdint>
#include <cstdlib>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "RkSys32/kernel_commands.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!sysKrnlInitSystemLibrary(nullptr)) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 200000) return 0;
  const std::string path = rkfuzz::confFile("icon.bmp");
  if (!rkfuzz::writeInput(path, data, size)) return 0;
  for (int colourAllowed : {0, 1}) {
    HBITMAP bitmap = sysKrnlLoadDibFile(path.c_str(), colourAllowed);
    if (!bitmap) continue;
    BITMAP info{};
    if (!GetObjectA(bitmap, sizeof info, &info)) std::abort();
    if (info.bmWidth < 1 || info.bmWidth > 32767 || info.bmHeight < 1 || info.bmHeight > 32767) std::abort();
    if (!DeleteObject(bitmap)) std::abort();
  }
  return 0;
}
