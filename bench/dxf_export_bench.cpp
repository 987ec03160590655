// The DXF export over generated drawings as a user's save makes it: the
// drawing in a document's active window, tvsSaveDxfFile to a file, the
// work files, the DXF engine runner started from the build's program
// folder and its result placed over the target; wall-clock time, since the
// runner is a process of its own. A million lines and arcs written as
// AC1009 (target: at least 100 MB of DXF per second on one core: run it
// under `taskset -c N`, the runner inherits the core) and 100 000 two-line
// texts (target: at least 200 000 TEXT entities per second), each also per
// CPU second of this process and the runner together. The writers
// alone, into memory, are measured beside them: the part of the time that is
// this process's formatting.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "RkDB32.h"
#include "RkDB32/put.h"
#include "RkDXF32.h"
#include "RkFlBr32/dxfparam.h"
#include "RkPlatform.h"
#include "RkSrvc32.h"
#include "RkSys32.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFigurePairs = 500'000;  // a line and an arc each
constexpr int kTexts = 100'000;

// The temporary folder of one run (configuration, settings, targets),
// removed at its end.
struct BenchFolder {
  std::string dir;
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "dxfexportbench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    dir = pattern;
    for (const char* sub : {"conf", "settings"}) fs::create_directories(fs::path(dir) / sub);
    setenv("RAKFEL_CONF_DIR", (dir + "/conf").c_str(), 1);
    setenv("RAKFEL_SETTINGS_HOME", (dir + "/settings").c_str(), 1);
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

BenchFolder& folder() {
  static BenchFolder f;
  return f;
}

// The kernel, its frame and the document manager, as the program starts
// them; the runner from the build's program folder, next to bench/.
bool started() {
  static bool ok = [] {
    if (folder().dir.empty()) return false;
    fs::path exe = fs::read_symlink("/proc/self/exe");
    rkSetProgramFolder(rk::enginePath((exe.parent_path().parent_path() / "bin").string()).c_str());
    return sysKrnlInitSystemLibrary(nullptr) && sysKrnlCreateFrameWindow(0) && sysKrnlInitLibraryTable() &&
           sysGdiGraphicInitialize(sysKrnlGetTopWindow()) && sysOleInitialize(nullptr);
  }();
  return ok;
}

void deleteAllDrawings() {
  while (DrawingId id = sysDbGetFirstID()) {
    sysWndDestroyDBWindows(id);
    tvsDbDelete(id);
  }
}

DocIoInfo saveInfo() {
  DocIoInfo info{};
  info.scale = 1.0;
  info.lockHandle = -1;
  return info;
}

// A fresh untitled document in its window, the only drawing; 0 on failure.
DrawingId freshDocument() {
  if (!started()) return 0;
  deleteAllDrawings();
  DocIoInfo info = saveInfo();
  if (!sysOleDocumentCreate(0, "", &info)) return 0;
  return sysDbGetFirstID();
}

Attr plainAttr() {
  Attr a{};
  a.color1 = a.color2 = 1, a.layer = 1, a.lineType = 1, a.pen1 = a.pen2 = 1, a.realVirtual = 1;
  return a;
}

void putFigures(DrawingId d) {
  Attr a = plainAttr();
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  for (int i = 0; i < kFigurePairs; i++) {
    LineParam l{{i * 0.5, 0}, {i * 0.5 + 10, 20}};
    sysDbPutLine(d, &l, &a, &db, &e);
    ArcParam c{{i * 0.5, 50}, {i * 0.5 + 5, 50}, {i * 0.5, 55}, 5, 1};
    sysDbPutArc(d, &c, &a, &db, &e);
  }
}

void putTexts(DrawingId d) {
  Attr a = plainAttr();
  DbCtrl* db = nullptr;
  EntRecord* e = nullptr;
  char text[] = "PART-0001\x1Cnrev B";
  for (int i = 0; i < kTexts; i++) {
    AtexParam t{};
    t.refPoint = {i * 1.0, 0};
    t.text.direction = {1, 0};
    t.text.height = t.text.width = 3.5;
    t.text.charSpacing = t.text.lineSpacing = 0.6;
    t.text.slant = M_PI / 2;
    t.text.refPosition = 1;
    t.text.bold = t.text.italic = t.text.clip = 1;
    t.text.text = text;
    t.text.textLength = sizeof text;
    sysDbPutAtex(d, &t, &a, &db, &e);
  }
}

DxfCvPrm version1() {
  DxfCvPrm p{};
  sysFilebSetDefaultDxfCvPrm(&p);
  p.outVersion = 1;
  return p;
}

// CPU seconds of this process and of its reaped children (the runners).
double cpuSeconds() {
  auto seconds = [](int who) {
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  };
  return seconds(RUSAGE_SELF) + seconds(RUSAGE_CHILDREN);
}

// Saves the active drawing `iterations` times to one target; its size, or
// 0 after marking the run failed. The CPU time the saves took, the
// runner's included, goes to `cpu`: on a machine busy with other work it
// says what the export costs better than the wall clock does.
double saveToFile(benchmark::State& state, const char* name, double* cpu) {
  DxfCvPrm prm = version1();
  std::string target = folder().dir + "/" + name;
  std::string path = rk::enginePath(target);
  FilebFileInfo fileInfo{};
  double before = cpuSeconds();
  for (auto _ : state) {
    DocIoInfo info = saveInfo();
    if (tvsSaveDxfFile(path.c_str(), &info, &fileInfo, 0, &prm, nullptr) != 1) {
      state.SkipWithError("the export failed");
      return 0;
    }
  }
  *cpu = cpuSeconds() - before;
  std::error_code ec;
  double bytes = static_cast<double>(fs::file_size(target, ec));
  // RK_BENCH_KEEP names a folder that keeps the target, to compare builds.
  if (const char* keep = getenv("RK_BENCH_KEEP")) fs::copy_file(target, fs::path(keep) / name, fs::copy_options::overwrite_existing, ec);
  fs::remove(target, ec);
  return ec ? 0 : bytes;
}

double saveToMemory(benchmark::State& state, DrawingId id) {
  DxfCvPrm prm = version1();
  DocIoInfo info = saveInfo();
  size_t length = 0;
  for (auto _ : state) {
    if (!dxfExportToMemory(id, &info, nullptr, &prm, &length)) {
      state.SkipWithError("the export failed");
      return 0;
    }
  }
  return static_cast<double>(length);
}

void BM_LinesAndArcsToFile(benchmark::State& state) {
  DrawingId id = freshDocument();
  if (!id) return state.SkipWithError("no document");
  putFigures(id);
  double cpu = 0;
  double bytes = saveToFile(state, "figures.dxf", &cpu);
  state.counters["MB/s"] = benchmark::Counter(bytes * state.iterations() / 1e6, benchmark::Counter::kIsRate);
  state.counters["MB/cpu_s"] = cpu > 0 ? bytes * state.iterations() / 1e6 / cpu : 0;
  state.counters["MB"] = bytes / 1e6;
  deleteAllDrawings();
}
BENCHMARK(BM_LinesAndArcsToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TwoLineTextsToFile(benchmark::State& state) {
  DrawingId id = freshDocument();
  if (!id) return state.SkipWithError("no document");
  putTexts(id);
  double cpu = 0;
  saveToFile(state, "texts.dxf", &cpu);
  state.counters["TEXT/s"] = benchmark::Counter(2.0 * kTexts * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["TEXT/cpu_s"] = cpu > 0 ? 2.0 * kTexts * state.iterations() / cpu : 0;
  deleteAllDrawings();
}
BENCHMARK(BM_TwoLineTextsToFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_LinesAndArcsWritersOnly(benchmark::State& state) {
  DrawingId id = freshDocument();
  if (!id) return state.SkipWithError("no document");
  putFigures(id);
  double bytes = saveToMemory(state, id);
  state.counters["MB/s"] = benchmark::Counter(bytes * state.iterations() / 1e6, benchmark::Counter::kIsRate);
  deleteAllDrawings();
}
BENCHMARK(BM_LinesAndArcsWritersOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TwoLineTextsWritersOnly(benchmark::State& state) {
  DrawingId id = freshDocument();
  if (!id) return state.SkipWithError("no document");
  putTexts(id);
  saveToMemory(state, id);
  state.counters["TEXT/s"] = benchmark::Counter(2.0 * kTexts * state.iterations(), benchmark::Counter::kIsRate);
  deleteAllDrawings();
}
BENCHMARK(BM_TwoLineTextsWritersOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
