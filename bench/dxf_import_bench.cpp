// The DXF import on a 100 MB AC1009 drawing of lines, circles, arcs, points,
// texts and polylines, made in a temporary folder: the tokenizer's walk
// (one list read per entity) and the whole import through the runner into
// a fresh drawing, in bytes per second, with the peak memory per file byte
// as counters.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "RkDB32.h"
#include "RkDXF32.h"
#include "RkDXF32/import_steps.h"
#include "RkFlBr32/dxfparam.h"
#include "RkPlatform.h"
#include "dxf_group_writer.h"
#include "RkRtl32.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kTargetBytes = 100u << 20;

using Writer = rkbench::DxfGroupWriter;

void common(Writer& w, const char* kind, int n) {
  w.g(0, kind);
  w.g(8, n % 3 ? "WALL" : "0");
  if (n % 5 == 0) w.g(62, "3");
}

void entities(Writer& w, int n) {
  double x = n % 1000, y = n / 1000 % 1000;
  common(w, "LINE", n);
  w.real(10, x), w.real(20, y), w.real(11, x + 5), w.real(21, y + 3);
  common(w, "CIRCLE", n);
  w.real(10, x), w.real(20, y), w.real(40, 2.5);
  common(w, "ARC", n);
  w.real(10, x), w.real(20, y), w.real(40, 4), w.real(50, 10), w.real(51, 170);
  common(w, "POINT", n);
  w.real(10, x), w.real(20, y);
  common(w, "TEXT", n);
  w.real(10, x), w.real(20, y), w.real(40, 3.5), w.g(1, "DRAWING TEXT 123");
  common(w, "POLYLINE", n);
  w.g(66, "1"), w.g(70, n % 2 ? "1" : "0");
  for (int v = 0; v < 4; ++v) {
    w.g(0, "VERTEX"), w.g(8, "0"), w.real(10, x + v), w.real(20, y + (v & 1));
    if (v == 1) w.real(42, 0.5);
  }
  w.g(0, "SEQEND"), w.g(8, "0");
}

// The temporary folder of one run, removed at its end.
struct BenchFolder {
  std::string dir;
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "dxfimportbench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

// The drawing file, made once per run.
const std::string& sourceFile() {
  static BenchFolder folder;
  static const std::string path = [] {
    const std::string& dir = folder.dir;
    for (const char* sub : {"conf", "settings"}) fs::create_directories(fs::path(dir) / sub);
    setenv("RAKFEL_CONF_DIR", (dir + "/conf").c_str(), 1);
    setenv("RAKFEL_SETTINGS_HOME", (dir + "/settings").c_str(), 1);
    std::string file = dir + "/bench.dxf";
    std::ofstream out(file, std::ios::binary);
    Writer w(out);
    w.g(0, "SECTION"), w.g(2, "HEADER"), w.g(9, "$ACADVER"), w.g(1, "AC1009"), w.g(0, "ENDSEC");
    w.g(0, "SECTION"), w.g(2, "TABLES"), w.g(0, "TABLE"), w.g(2, "LAYER"), w.g(70, "1");
    w.g(0, "LAYER"), w.g(2, "WALL"), w.g(62, "1"), w.g(6, "CONTINUOUS"), w.g(0, "ENDTAB"), w.g(0, "ENDSEC");
    w.g(0, "SECTION"), w.g(2, "BLOCKS"), w.g(0, "ENDSEC");
    w.g(0, "SECTION"), w.g(2, "ENTITIES");
    for (int n = 0; w.written() < kTargetBytes; ++n) entities(w, n);
    w.g(0, "ENDSEC"), w.g(0, "EOF");
    return file;
  }();
  return path;
}

int64_t fileBytes() { return static_cast<int64_t>(fs::file_size(sourceFile())); }

// The runner lies in the build's program folder, next to bench/.
void useBuildPrograms() {
  fs::path exe = fs::read_symlink("/proc/self/exe");
  rkSetProgramFolder(rk::enginePath((exe.parent_path().parent_path() / "bin").string()).c_str());
}

double peakBytes(int who) {
  rusage u{};
  getrusage(who, &u);
  return static_cast<double>(u.ru_maxrss) * 1024.0;
}

void BM_TokenizerWalk(benchmark::State& state) {
  std::string path = rk::enginePath(sourceFile());
  for (auto _ : state) {
    int32_t file = OpenFile32(path.c_str(), OF_READ);
    if (file == HFILE_ERROR) {
      state.SkipWithError("cannot open the drawing");
      return;
    }
    dxfBeginRead(file);
    size_t lists = 0;
    while (DxfGroup* list = dxfReadGroupsUntil(file, 0, "")) {
      dxfFreeGroups(list);
      ++lists;
    }
    benchmark::DoNotOptimize(lists);
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
  }
  state.SetBytesProcessed(state.iterations() * fileBytes());
}
BENCHMARK(BM_TokenizerWalk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholeImport(benchmark::State& state) {
  std::string path = rk::enginePath(sourceFile());
  useBuildPrograms();
  DxfCvPrm prm{};
  sysFilebSetDefaultDxfCvPrm(&prm);
  double before = peakBytes(RUSAGE_SELF);
  for (auto _ : state) {
    state.PauseTiming();
    while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
    DrawingId id = sysDbWorkNewCreate();
    dxfContext()->prm = &prm;
    dxfContext()->paperSwitch = -1;
    DocIoInfo info{};
    info.lockHandle = -1;
    state.ResumeTiming();
    if (sysLoadDxfFile(id, path.c_str(), &info) != 1) {
      state.SkipWithError("the import failed");
      return;
    }
  }
  double bytes = static_cast<double>(fileBytes());
  state.SetBytesProcessed(state.iterations() * fileBytes());
  state.counters["peak_per_file_byte"] = peakBytes(RUSAGE_SELF) / bytes;
  state.counters["peak_growth_per_file_byte"] = (peakBytes(RUSAGE_SELF) - before) / bytes;
  state.counters["runner_peak_per_file_byte"] = peakBytes(RUSAGE_CHILDREN) / bytes;
  while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
}
BENCHMARK(BM_WholeImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
