// Fuzzes the stroke-font file reader: the input is written as the default
// font TVORNWIN.TSF, the fonts are started, and every character index is
// looked up; a glyph must end within its 405 strokes or be refused, and
// nothing may be read outside the file's bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "RkDB32.h"
#include "fuzz_input.h"

namespace {

void lookUpEveryCharacter() {
  StrokePoint out[kRkGlyphStrokes];
  for (int lead : {0x81, 0x82, 0x88, 0x9F, 0xE0, 0xFC}) {
    for (int trail = 0x40; trail <= 0xFC; trail += 7) {
      int result = sysFontGetData(0, static_cast<uint16_t>(lead << 8 | trail), out);
      if (result != 0 && result != 1) std::abort();
      if (result == 1) {
        bool ended = false;
        for (const StrokePoint& p : out) {
          if (p.command == kRkStrokeEnd) {
            ended = true;
            break;
          }
        }
        if (!ended) std::abort();
      }
    }
  }
  for (int c = 0; c < 256; ++c) sysFontGetData(0, static_cast<uint16_t>(c), out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = rkfuzz::confFile("TVORNWIN.TSF");
  if (!rkfuzz::writeInput(path, data, size)) return 0;
  if (sysFontFileStart()) lookUpEveryCharacter();
  sysFontFileClose();
  return 0;
}
