// Saving and loading a native drawing of a million lines, against writing
// and reading the same bytes with plain buffered stdio: the ratio of each
// to its plain counterpart is reported (target: within 3). The save with
// the preview image is reported without a target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkFile32.h"
#include "RkPlatform.h"

namespace {

constexpr int kLines = 1'000'000;

std::string benchFile(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

DrawingId drawingOfLines() {
  DrawingId id = tvsDbNewCreate();
  Attr attr{};
  attr.color1 = 1, attr.layer = 1, attr.lineType = 1, attr.pen1 = 1, attr.realVirtual = 1;
  for (int i = 0; i < kLines; ++i) {
    LineParam p{{double(i), 0.0}, {double(i), 1.0}};
    DbCtrl* db;
    EntRecord* e;
    sysDbPutLine(id, &p, &attr, &db, &e);
  }
  return id;
}

int saveLines(DrawingId id, const std::string& path, uint16_t flags) {
  FilebFileInfo fi{};
  DocIoInfo io{1.0, 0, 0, 0, 0, 0, 0, 0, 0, flags, -1};
  return sysFileSavePicture(id, path.c_str(), &fi, &io);
}

// Plain stdio of the same bytes: written and read in 4096-byte steps.
double plainSeconds(const std::string& path, bool write) {
  std::vector<char> bytes(std::filesystem::file_size(path));
  FILE* f = std::fopen(path.c_str(), "rb");
  size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  std::string other = path + ".plain";
  auto start = std::chrono::steady_clock::now();
  if (write) {
    FILE* out = std::fopen(other.c_str(), "wb");
    for (size_t at = 0; at < got; at += 4096) std::fwrite(bytes.data() + at, 1, std::min<size_t>(4096, got - at), out);
    std::fclose(out);
  } else {
    FILE* in = std::fopen(path.c_str(), "rb");
    std::vector<char> chunk(4096);
    while (std::fread(chunk.data(), 1, chunk.size(), in) == chunk.size()) {
    }
    std::fclose(in);
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_SaveLines(benchmark::State& state) {
  DrawingId id = drawingOfLines();
  std::string path = benchFile("bench_lines.PIW");
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!saveLines(id, path, 8)) state.SkipWithError("save failed");
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ratio_to_plain_write"] = seconds / plainSeconds(path, true);
  tvsDbDelete(id);
}
BENCHMARK(BM_SaveLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveLinesWithPreview(benchmark::State& state) {
  DrawingId id = drawingOfLines();
  std::string path = benchFile("bench_preview.PIW");
  for (auto _ : state) {
    if (!saveLines(id, path, 4)) state.SkipWithError("save with preview failed");
  }
  tvsDbDelete(id);
}
BENCHMARK(BM_SaveLinesWithPreview)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadLines(benchmark::State& state) {
  DrawingId source = drawingOfLines();
  std::string path = benchFile("bench_load.PIW");
  saveLines(source, path, 8);
  tvsDbDelete(source);
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DrawingId id = tvsDbNewCreate();
    DocIoInfo io{1.0, 0, 0, 0, 0, 0, 0, 0, 6, 0, -1};
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    if (!sysFileLoadPicture(id, path.c_str(), nullptr, nullptr, &io)) state.SkipWithError("load failed");
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    tvsDbDelete(id);
    state.ResumeTiming();
  }
  state.counters["ratio_to_plain_read"] = seconds / plainSeconds(path, false);
}
BENCHMARK(BM_LoadLines)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
