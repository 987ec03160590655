// Fuzzes the values of the colour file and the line-type file: the input is
// written as both and read into the colour slots and the user line types;
// every colour must stay a colour and every pattern must keep a count of 1
// to 20 and a usable pitch.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "RkDB32.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "fuzz_input.h"

namespace {

void checkLineTypes() {
  for (BYTE n = 9; n <= 17; ++n) {
    LineFont font{};
    if (!sysGdiGetLineFont(n, &font)) std::abort();
    if (font.count < 1 || font.count > kLineFontMaxElements) std::abort();
    if (!(font.pitch > 0.0) || !std::isfinite(font.pitch)) std::abort();
    for (int i = 0; i < font.count; ++i) {
      if (!std::isfinite(font.elements[i])) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string colours = rkfuzz::confFile("RAKFEL.COL");
  static const std::string lines = rkfuzz::confFile("RAKFEL.LIN");
  static HDC screen = GetDC(nullptr);
  if (!screen) std::abort();
  if (!rkfuzz::writeInput(colours, data, size) || !rkfuzz::writeInput(lines, data, size)) return 0;
  sysGdiRegistAllUserColor(screen);
  for (int n = 1; n <= 28; ++n) {
    if (sysGdiGetSrcRGB(n) > 0xFFFFFF) std::abort();
  }
  sysGdiRegistAllUserLineFont();
  checkLineTypes();
  return 0;
}
