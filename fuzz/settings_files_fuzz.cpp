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

namespace {

std::string confFile(const char* name) {
  char folder[4096];
  if (!rkGetConfFolder(folder, sizeof folder)) std::abort();
  return std::string(folder) + "/" + name;
}

bool writeInput(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(rk::nativePath(path).c_str(), "wb");
  if (!file) return false;
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  return true;
}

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
  static const std::string def = confFile("fuzz.def");
  static const std::string env = confFile("fuzz.env");
  static const std::string list = confFile("RAKFEL.PSL");
  rkSinkSetEcho(0);
  if (!writeInput(def, data, size) || !writeInput(env, data, size) || !writeInput(list, data, size)) return 0;
  readIntoDrawing(def, env);
  readList();
  rk::clearShownBoxes();
  return 0;
}
