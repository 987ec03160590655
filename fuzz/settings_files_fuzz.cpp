// Fuzzes the readers of the settings files: the input is written as the
// defaults file, the environment file and the paper-scale list file and
// read into a fresh drawing, a list and the ribbon's paper-scale box; the
// values read must keep to their fields, and everything is released.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RkDB32.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "fuzz_input.h"

namespace {

// Every text field keeps its terminating zero.
void checkTexts(DrawingId id) {
  DefDimension dimension{};
  char entries[kRkEntryTextCount][kRkEntryTextSize];
  EnvPScale scale{};
  if (!tvsDbGetDefDimension(id, &dimension) || !tvsDbGetDefEntryText(id, entries) || !tvsDbGetEnvPScale(id, &scale)) {
    std::abort();
  }
  if (strnlen(dimension.scaleText, sizeof dimension.scaleText) > kRkScaleTextMax) std::abort();
  if (strnlen(scale.text, sizeof scale.text) > kRkPScaleTextMax) std::abort();
  for (const char* text : entries) {
    if (strnlen(text, kRkEntryTextSize) >= kRkEntryTextSize) std::abort();
  }
}

void readIntoDrawing(const std::string& def, const std::string& env) {
  DrawingId id = tvsDbNewCreate();
  if (!id) std::abort();
  tvsDbReadDefFile(id, def.c_str());
  tvsDbReadEnvFile(id, env.c_str());
  checkTexts(id);
  tvsDbDelete(id);
}

void readList() {
  PaperScaleList list{};
  if (sysKrnlReadPScaleProFile("RAKFEL.PSL", &list)) {
    if (list.count > 100) std::abort();
    for (uint16_t i = 0; i < list.count; ++i) {
      if (!(list.rows[i].value > 1e-5 && list.rows[i].value < 100000)) std::abort();
    }
    sysKrnlReadPScaleDataFree(&list);
  }
  sysKrnlInitRibbonPScale();
  PaperScaleList rows{};
  if (sysKrnlGetRibbonPScaleData(&rows)) sysKrnlReadPScaleDataFree(&rows);
  sysKrnlTermRibbonPScale();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string def = rkfuzz::confFile("fuzz.def");
  static const std::string env = rkfuzz::confFile("fuzz.env");
  static const std::string list = rkfuzz::confFile("RAKFEL.PSL");
  rkSinkSetEcho(0);
  if (!rkfuzz::writeInput(def, data, size) || !rkfuzz::writeInput(env, data, size) ||
      !rkfuzz::writeInput(list, data, size)) {
    return 0;
  }
  readIntoDrawing(def, env);
  readList();
  rk::clearShownBoxes();
  return 0;
}
