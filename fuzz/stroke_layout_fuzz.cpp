// Fuzzes the stroke-text layout: any text bytes (control pairs, lead bytes
// at the end, raw line feeds) with any attributes are laid out on a
// metafile drawing call in a default font of squares the target writes;
// the text is never read past its length.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "fuzz_input.h"

namespace {

// A default font in which every character index holds one square glyph.
bool startFonts() {
  if (!sysKrnlInitSystemLibrary(nullptr) || !sysGdiGraphicInitialize(nullptr)) return false;
  std::vector<uint8_t> file(31584, 0);
  for (size_t k = 1; k < 7896; ++k) file[k * 4] = 1;  // 1 + offset 0
  const uint8_t square[] = {0, 10, 10, 1, 246, 10, 1, 246, 246, 1, 10, 246, 1, 10, 10, 7, 0, 0};
  file.insert(file.end(), square, square + sizeof square);
  if (!rkfuzz::writeInput(rkfuzz::confFile("TVORNWIN.TSF"), file.data(), file.size())) return false;
  return sysFontFileStart() == 1;
}

// A bounded double from 2 input bytes.
double take(const uint8_t*& p, size_t& n, double range) {
  if (n < 2) return 0.0;
  double v = ((p[0] << 8 | p[1]) / 65535.0 - 0.5) * 2 * range;
  p += 2;
  n -= 2;
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool fonts = startFonts();
  if (!fonts) std::abort();
  const uint8_t* p = data;
  size_t n = size;
  StrAttr a{};
  a.font = n ? *p : 0;
  if (n) ++p, --n;
  int mode = n ? (*p & 1) : 0;
  a.refPosition = n ? static_cast<uint8_t>(*p >> 1) % 11 : 1;
  if (n) ++p, --n;
  double angle = take(p, n, 7.0);
  a.direction = {std::cos(angle), std::sin(angle)};
  a.height = std::fabs(take(p, n, 200.0));
  a.width = std::fabs(take(p, n, 200.0));
  a.lineSpacing = take(p, n, 50.0);
  a.charSpacing = take(p, n, 50.0);
  a.slant = take(p, n, 3.2);
  a.vOffset = take(p, n, 50.0);
  a.hOffset = take(p, n, 50.0);
  // The text is an exact-size copy, so a read past its end is reported.
  std::vector<char> text(p, p + n);
  a.text = text.empty() ? nullptr : text.data();
  a.textLength = static_cast<uint16_t>(std::min<size_t>(n, 0xFFFF));
  double rect[] = {-500, -500, 500, 500};
  int32_t pixels[] = {200, 200};
  if (sysVgdiStartGdiCall(kVgdiMetafile, nullptr, rect, pixels, nullptr) != kVgdiOpened) std::abort();
  dbDrawStrokeText(nullptr, Vector{0.0, 0.0}, &a, mode, 0, 0);
  sysVgdiDeleteMetaFile(reinterpret_cast<HMETAFILE>(sysVgdiEndGdiCall()));
  return 0;
}
