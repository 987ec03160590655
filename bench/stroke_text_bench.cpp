// Stroke text of the shipped default font drawn into a 1000 x 1000 memory
// bitmap: lines of mixed letters, digits and marks through dbDrawStrokeText,
// reported as characters per second (the aim is at least 500 000 on one core).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <string>

#include "RkDB32.h"
#include "RkPlatform.h"
#include "RkSys32.h"

namespace {

constexpr int kLines = 50;
constexpr int kPasses = 10;  // the page drawn over this often per bitmap

// The font of the build's program folder (bin/, beside bench/) into the configuration folder.
bool startFonts() {
  char program[4096], conf[4096];
  if (!rkGetProgramFolder(program, sizeof program) || !rkGetConfFolder(conf, sizeof conf)) return false;
  std::string to = std::string(conf) + "/TVORNWIN.TSF";
  for (const char* folder : {"/", "/../bin/"}) {
    std::string from = std::string(program) + folder + "TVORNWIN.TSF";
    if (from == to || CopyFileA(from.c_str(), to.c_str(), FALSE)) break;
  }
  return sysFontFileStart() == 1;
}

void BM_StrokeText(benchmark::State& state) {
  sysKrnlInitSystemLibrary(nullptr);
  sysGdiGraphicInitialize(nullptr);
  if (!startFonts()) {
    state.SkipWithError("the default stroke font TVORNWIN.TSF is not in the build's program folder");
    return;
  }
  std::string text = "Rakfel 2026: R12.5 x 40 DEPTH 8 (TYP.) abcdefghijklmnopqrstuvwxyz";
  StrAttr a{};
  a.direction = {1.0, 0.0};
  a.height = 12.0;
  a.width = 12.0;
  a.lineSpacing = 4.0;
  a.charSpacing = 1.0;
  a.slant = M_PI / 2;
  a.refPosition = 1;
  a.text = text.data();
  a.textLength = static_cast<uint16_t>(text.size() + 1);
  double rect[] = {0, 0, 999, 999};
  int32_t size[] = {1000, 1000};
  for (auto _ : state) {
    HBITMAP bitmap = nullptr;
    sysVgdiStartGdiCall(kVgdiBitmap, nullptr, rect, size, &bitmap);
    for (int pass = 0; pass < kPasses; ++pass)
      for (int i = 0; i < kLines; ++i) dbDrawStrokeText(nullptr, Vector{5.0 + pass, 980.0 - i * 19.0}, &a, 0, 0, 0);
    sysVgdiEndGdiCall();
    sysVgdiDeleteBitmap(bitmap);
  }
  state.SetItemsProcessed(state.iterations() * kPasses * kLines * static_cast<int64_t>(text.size()));
  sysFontFileClose();
  sysGdiGraphicTerminate();
  sysKrnlTermSystemLibrary();
}

BENCHMARK(BM_StrokeText)->Unit(benchmark::kMillisecond);

}  // namespace
