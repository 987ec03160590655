// Saving and loading a native drawing of a million lines, against writing
// and reading the same bytes with plain buffered stdio (target: within 3)
// and against importing the same lines from a DXF drawing (target: below
// 1); the ratios are reported. The save with the preview image is reported
// without a target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkDXF32.h"
#include "RkDXF32/import_steps.h"
#include "RkFlBr32/dxfparam.h"
#include "RkFile32.h"
#include "RkPlatform.h"
#include "RkSrvc32.h"
#include "RkSys32.h"
#include "dxf_group_writer.h"

namespace {

constexpr int kLines = 1'000'000;

std::string benchFile(const char* name) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

int saveLines(DrawingId id, const std::string& path, uint16_t flags);

void putLines(DrawingId id) {
  Attr attr{};
  attr.color1 = 1, attr.layer = 1, attr.lineType = 1, attr.pen1 = 1, attr.realVirtual = 1;
  for (int i = 0; i < kLines; ++i) {
    LineParam p{{double(i), 0.0}, {double(i), 1.0}};
    DbCtrl* db;
    EntRecord* e;
    sysDbPutLine(id, &p, &attr, &db, &e);
  }
}

DrawingId drawingOfLines() {
  DrawingId id = tvsDbNewCreate();
  putLines(id);
  return id;
}

// The preview draws into the view window of a document, as a program's
// save does: the kernel, its frame and the document manager come first.
DrawingId documentOfLines() {
  static bool started = sysKrnlInitSystemLibrary(nullptr) && sysKrnlCreateFrameWindow(0) &&
                        sysKrnlInitLibraryTable() && sysGdiGraphicInitialize(sysKrnlGetTopWindow()) &&
                        sysOleInitialize(nullptr);
  DocIoInfo info{1.0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
  if (!started || !sysOleDocumentCreate(0, "", &info)) return 0;
  DrawingId id = 0;
  for (DbCtrl* db = sysDbGetCtrlPtr(sysDbGetFirstID()); db; db = db->next) id = db->id;  // the newest
  if (id) putLines(id);
  return id;
}

// Saves under the path and gives the drawing that name, as the document
// manager does, so that the next save replaces the file the drawing holds.
int saveNamed(DrawingId id, const std::string& path, uint16_t flags) {
  tvsDbRegistName(id, path.c_str());
  return saveLines(id, path, flags);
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

// Seconds of the DXF import of the same lines, once it has run.
double g_importSeconds = 0;

void reportAgainstImport(benchmark::State& state, double seconds) {
  if (g_importSeconds > 0) state.counters["ratio_to_dxf_import"] = seconds / g_importSeconds;
}

// The same million lines as an AC1009 DXF drawing.
std::string dxfOfLinesPath() { return benchFile("bench_lines.dxf"); }
std::string dxfOfLines() {
  std::string path = dxfOfLinesPath();
  std::ofstream out(path, std::ios::binary);
  rkbench::DxfGroupWriter w(out);
  w.g(0, "SECTION"), w.g(2, "HEADER"), w.g(9, "$ACADVER"), w.g(1, "AC1009"), w.g(0, "ENDSEC");
  w.g(0, "SECTION"), w.g(2, "ENTITIES");
  for (int i = 0; i < kLines; ++i) {
    w.g(0, "LINE"), w.g(8, "0");
    w.real(10, i), w.real(20, 0), w.real(30, 0), w.real(11, i), w.real(21, 1), w.real(31, 0);
  }
  w.g(0, "ENDSEC"), w.g(0, "EOF");
  return path;
}

// The runner lies in the build's program folder, next to bench/.
void useBuildPrograms() {
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
  rkSetProgramFolder(rk::enginePath((exe.parent_path().parent_path() / "bin").string()).c_str());
}

void BM_ImportLinesFromDxf(benchmark::State& state) {
  std::string path = rk::enginePath(dxfOfLines());
  useBuildPrograms();
  DxfCvPrm prm{};
  sysFilebSetDefaultDxfCvPrm(&prm);
  for (auto _ : state) {
    DrawingId id = sysDbWorkNewCreate();
    dxfContext()->prm = &prm;
    dxfContext()->paperSwitch = -1;
    DocIoInfo info{};
    info.lockHandle = -1;
    auto start = std::chrono::steady_clock::now();
    if (sysLoadDxfFile(id, path.c_str(), &info) != 1) state.SkipWithError("the import failed");
    g_importSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    tvsDbDelete(id);
  }
  std::filesystem::remove(dxfOfLinesPath());
}
BENCHMARK(BM_ImportLinesFromDxf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SaveLines(benchmark::State& state) {
  DrawingId id = drawingOfLines();
  std::string path = benchFile("bench_lines.PIW");
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!saveNamed(id, path, 8)) state.SkipWithError("save failed");
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["ratio_to_plain_write"] = seconds / plainSeconds(path, true);
  reportAgainstImport(state, seconds);
  tvsDbDelete(id);
}
BENCHMARK(BM_SaveLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveLinesWithPreview(benchmark::State& state) {
  DrawingId id = documentOfLines();
  std::string path = benchFile("bench_preview.PIW");
  for (auto _ : state) {
    if (!id || !saveNamed(id, path, 4)) state.SkipWithError("save with preview failed");
  }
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
  reportAgainstImport(state, seconds);
}
BENCHMARK(BM_LoadLines)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
