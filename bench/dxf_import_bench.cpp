// The DXF import on a 100 MB AC1009 drawing of lines, circles, arcs, points,
// texts and polylines, made in a temporary folder: the tokenizer's walk
// (one list read per entity), the read of the runner's work file in this
// process and the whole import through the runner into a fresh drawing, in
// bytes per second, with the peak memory per file byte as counters (this
// process's and the runner's own, measured from a small spawning process).
// The runner's own peak alone, on that drawing and on a 1 GiB line.
// Also block expansion: 200 000 INSERTs of 20 blocks of 10 LINEs against
// the same lines written flat, in created entities per second.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkDXF32.h"
#include "RkDXF32/import_steps.h"
#include "RkHandles.h"
#include "RkFlBr32/dxfparam.h"
#include "RkPlatform.h"
#include "dxf_group_writer.h"
#include "RkRtl32.h"

namespace fs = std::filesystem;
extern char** environ;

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

double peakBytes(int who) {
  rusage u{};
  getrusage(who, &u);
  return static_cast<double>(u.ru_maxrss) * 1024.0;
}

// A child's peak as the kernel reports it counts the memory of the process
// that spawned it (an exec records the replaced memory's peak, and a
// spawned child runs on its parent's memory until then). So the runner is
// spawned from a helper forked before this process grows, and only its
// peak comes back: requests (the arguments and this process's environment
// of the moment) and answers go over two pipes.
class RunnerProbe {
 public:
  RunnerProbe() {
    int toHelper[2], fromHelper[2];
    if (pipe(toHelper) != 0) return;
    if (pipe(fromHelper) != 0) return;
    pid_t pid = fork();
    if (pid == 0) {
      close(toHelper[1]);
      close(fromHelper[0]);
      serve(toHelper[0], fromHelper[1]);
      _exit(0);
    }
    close(toHelper[0]);
    close(fromHelper[1]);
    if (pid < 0) return;
    helper_ = pid;
    requests_ = toHelper[1];
    answers_ = fromHelper[0];
  }
  ~RunnerProbe() {
    if (helper_ <= 0) return;
    close(requests_);
    close(answers_);
    waitpid(helper_, nullptr, 0);
  }
  RunnerProbe(const RunnerProbe&) = delete;
  RunnerProbe& operator=(const RunnerProbe&) = delete;

  // Runs the runner on the arguments; its peak in bytes, or -1.
  double peakOf(const std::vector<std::string>& args) {
    if (helper_ <= 0) return -1;
    std::string arguments, environment;
    for (const std::string& a : args) arguments += a + '\0';
    for (char** e = environ; *e; ++e) environment += std::string(*e) + '\0';
    if (!sendBlock(arguments) || !sendBlock(environment)) return -1;
    int64_t peakKb = -1;
    if (!readAll(answers_, &peakKb, sizeof peakKb)) return -1;
    return peakKb < 0 ? -1 : static_cast<double>(peakKb) * 1024.0;
  }

 private:
  static bool readAll(int fd, void* data, size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
      ssize_t n = read(fd, p, size);
      if (n <= 0) return false;
      p += n, size -= static_cast<size_t>(n);
    }
    return true;
  }
  static bool writeAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
      ssize_t n = write(fd, p, size);
      if (n <= 0) return false;
      p += n, size -= static_cast<size_t>(n);
    }
    return true;
  }
  bool sendBlock(const std::string& block) {
    uint32_t length = static_cast<uint32_t>(block.size());
    return writeAll(requests_, &length, sizeof length) && writeAll(requests_, block.data(), length);
  }
  static bool readBlock(int fd, std::string* block) {
    uint32_t length = 0;
    if (!readAll(fd, &length, sizeof length)) return false;
    block->assign(length, '\0');
    return readAll(fd, block->data(), length);
  }
  // The zero-ended texts of a block as an argument or environment vector.
  static std::vector<char*> textsOf(std::string& block) {
    std::vector<char*> texts;
    for (size_t at = 0; at < block.size(); at = block.find('\0', at) + 1) texts.push_back(&block[at]);
    texts.push_back(nullptr);
    return texts;
  }
  // The helper: one spawn and wait per request, the child's peak back.
  static void serve(int requests, int answers) {
    std::string arguments, environment;
    while (readBlock(requests, &arguments) && readBlock(requests, &environment)) {
      std::vector<char*> argv = textsOf(arguments), envp = textsOf(environment);
      int64_t peakKb = -1;
      pid_t child = 0;
      if (argv[0] && posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        rusage u{};
        if (wait4(child, &status, 0, &u) == child && WIFEXITED(status)) peakKb = u.ru_maxrss;
      }
      if (!writeAll(answers, &peakKb, sizeof peakKb)) return;
    }
  }
  pid_t helper_ = -1;
  int requests_ = -1, answers_ = -1;
};

// Forked while this process is still small, before the drawing is made.
RunnerProbe runnerProbe;

fs::path buildPrograms() {
  fs::path exe = fs::read_symlink("/proc/self/exe");
  return exe.parent_path().parent_path() / "bin";
}

void useBuildPrograms() { rkSetProgramFolder(rk::enginePath(buildPrograms().string()).c_str()); }

// The runner's work file of the drawing, made once; its peak in bytes
// comes with it.
struct WorkFile {
  std::string path;
  double runnerPeak = -1;
};
const WorkFile& workFile() {
  static const WorkFile work = [] {
    WorkFile w;
    w.path = (fs::path(sourceFile()).parent_path() / "work.dxf").string();
    w.runnerPeak = runnerProbe.peakOf({(buildPrograms() / "vantrel").string(), sourceFile(), w.path, "0", "0", "1"});
    if (!fs::exists(w.path)) w.path.clear();
    return w;
  }();
  return work;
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

// The only drawing, empty, with the load's context set as the entry sets it.
DrawingId freshDrawing(DxfCvPrm* prm) {
  while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
  DrawingId id = sysDbWorkNewCreate();
  dxfContext()->prm = prm;
  dxfContext()->paperSwitch = -1;
  return id;
}

// The in-process part of an import: the work file read into a fresh drawing.
void BM_WorkFileImport(benchmark::State& state) {
  const WorkFile& work = workFile();
  if (work.path.empty()) {
    state.SkipWithError("the runner made no work file");
    return;
  }
  std::string path = rk::enginePath(work.path);
  DxfCvPrm prm{};
  sysFilebSetDefaultDxfCvPrm(&prm);
  double before = peakBytes(RUSAGE_SELF);
  for (auto _ : state) {
    state.PauseTiming();
    DrawingId id = freshDrawing(&prm);
    int32_t file = OpenFile32(path.c_str(), OF_READ);
    state.ResumeTiming();
    if (file == HFILE_ERROR) {
      state.SkipWithError("cannot open the work file");
      return;
    }
    int read = dxfReadFile(id, file, &prm);
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
    if (read != 1) {
      state.SkipWithError("the work file's read failed");
      return;
    }
  }
  double bytes = static_cast<double>(fs::file_size(work.path));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
  state.counters["peak_growth_per_file_byte"] = (peakBytes(RUSAGE_SELF) - before) / bytes;
  while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
}
BENCHMARK(BM_WorkFileImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_WholeImport(benchmark::State& state) {
  std::string path = rk::enginePath(sourceFile());
  useBuildPrograms();
  DxfCvPrm prm{};
  sysFilebSetDefaultDxfCvPrm(&prm);
  double before = peakBytes(RUSAGE_SELF);
  for (auto _ : state) {
    state.PauseTiming();
    DrawingId id = freshDrawing(&prm);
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
  state.counters["runner_peak_per_file_byte"] = workFile().runnerPeak / bytes;
  while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
}
BENCHMARK(BM_WholeImport)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// ---------------------------------------------------------------- the runner's peak memory
// The runner alone on the 100 MB drawing and on a drawing whose one TEXT
// value is a 1 GiB line (made when the benchmark runs, removed after it):
// its peak should stay a few MB whatever the file or the line, as a
// counter in bytes.
constexpr size_t kLongLineBytes = size_t{1} << 30;

const std::string& longLineFile() {
  static BenchFolder folder;
  static const std::string path = [] {
    std::string file = folder.dir + "/longline.dxf";
    std::ofstream out(file, std::ios::binary);
    {
      Writer w(out);
      w.g(0, "SECTION"), w.g(2, "HEADER"), w.g(9, "$ACADVER"), w.g(1, "AC1009"), w.g(0, "ENDSEC");
      w.g(0, "SECTION"), w.g(2, "ENTITIES");
      w.g(0, "TEXT"), w.g(8, "0"), w.real(10, 0), w.real(20, 0), w.real(40, 2.5);
    }
    out << "  1\r\n";
    std::string chunk(1u << 20, 'x');
    for (size_t n = 0; n < kLongLineBytes; n += chunk.size()) out << chunk;
    out << "\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    return file;
  }();
  return path;
}

void runnerPeak(benchmark::State& state, const std::string& source) {
  std::string work = source + ".work";
  double peak = -1;
  for (auto _ : state) {
    peak = runnerProbe.peakOf({(buildPrograms() / "vantrel").string(), source, work, "0", "0", "1"});
    if (peak < 0 || !fs::exists(work)) {
      state.SkipWithError("the runner made no work file");
      break;
    }
  }
  state.counters["runner_peak_bytes"] = peak;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(source)));
  std::error_code ec;
  fs::remove(work, ec);
}

void BM_RunnerPeakOnTheDrawing(benchmark::State& state) { runnerPeak(state, sourceFile()); }
BENCHMARK(BM_RunnerPeakOnTheDrawing)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_RunnerPeakOnAGibibyteLine(benchmark::State& state) { runnerPeak(state, longLineFile()); }
BENCHMARK(BM_RunnerPeakOnAGibibyteLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// ---------------------------------------------------------------- INSERTs against flat lines
constexpr int kInserts = 200000, kBlockCount = 20, kBlockLines = 10;

Vector blockLine(int b, int k) { return {b * 0.5 + k, k * 0.25}; }
std::string blockName(int b) {
  char name[16];
  std::snprintf(name, sizeof name, "B%d", b);
  return name;
}
Vector insertPoint(int i) { return {static_cast<double>(i % 1000) * 20, static_cast<double>(i / 1000) * 20}; }

void header(Writer& w) {
  w.g(0, "SECTION"), w.g(2, "HEADER"), w.g(9, "$ACADVER"), w.g(1, "AC1009"), w.g(0, "ENDSEC");
  w.g(0, "SECTION"), w.g(2, "TABLES"), w.g(0, "ENDSEC");
}

void lineEntity(Writer& w, Vector a, Vector b) {
  w.g(0, "LINE"), w.g(8, "0");
  w.real(10, a.x), w.real(20, a.y), w.real(11, b.x), w.real(21, b.y);
}

// The drawing of INSERTs (blocks true) or of the lines they draw, made once.
const std::string& blockFile(bool blocks) {
  static BenchFolder folder;
  static std::string paths[2];
  std::string& path = paths[blocks ? 1 : 0];
  if (!path.empty()) return path;
  for (const char* sub : {"conf", "settings"}) fs::create_directories(fs::path(folder.dir) / sub);
  setenv("RAKFEL_CONF_DIR", (folder.dir + "/conf").c_str(), 0);
  setenv("RAKFEL_SETTINGS_HOME", (folder.dir + "/settings").c_str(), 0);
  path = folder.dir + (blocks ? "/inserts.dxf" : "/flat.dxf");
  std::ofstream out(path, std::ios::binary);
  Writer w(out);
  header(w);
  w.g(0, "SECTION"), w.g(2, "BLOCKS");
  for (int b = 0; blocks && b < kBlockCount; ++b) {
    w.g(0, "BLOCK"), w.g(8, "0"), w.g(2, blockName(b)), w.g(70, "0"), w.real(10, 0), w.real(20, 0);
    for (int k = 0; k < kBlockLines; ++k) {
      Vector a = blockLine(b, k);
      lineEntity(w, a, {a.x + 3, a.y + 1});
    }
    w.g(0, "ENDBLK"), w.g(8, "0");
  }
  w.g(0, "ENDSEC");
  w.g(0, "SECTION"), w.g(2, "ENTITIES");
  for (int i = 0; i < kInserts; ++i) {
    Vector at = insertPoint(i);
    int b = i % kBlockCount;
    if (blocks) {
      w.g(0, "INSERT"), w.g(8, "0"), w.g(2, blockName(b)), w.real(10, at.x), w.real(20, at.y);
      continue;
    }
    for (int k = 0; k < kBlockLines; ++k) {
      Vector a = blockLine(b, k);
      lineEntity(w, {a.x + at.x, a.y + at.y}, {a.x + 3 + at.x, a.y + 1 + at.y});
    }
  }
  w.g(0, "ENDSEC"), w.g(0, "EOF");
  return path;
}

size_t entityCount(DrawingId id) {
  size_t n = 0;
  FindHndl find{};
  EntityHndl h{};
  for (int ok = tvsEnthGetFirst(id, &find, &h); ok; ok = tvsEnthGetNext(&find, &h)) ++n;
  return n;
}

// The file read into a fresh drawing; 1, 0 when it could not be read.
int readInto(DrawingId id, const std::string& path, DxfCvPrm* prm) {
  int32_t file = OpenFile32(path.c_str(), OF_READ);
  if (file == HFILE_ERROR) return 0;
  int read = dxfReadFile(id, file, prm);
  CloseHandle(reinterpret_cast<HANDLE>(static_cast<intptr_t>(file)));
  return read;
}

// One file read into a fresh drawing per iteration, in created entities per
// second. A first read, not timed, leaves the store's memory warm for both
// files alike (first touches of fresh memory are a cost of their own).
void importBlocks(benchmark::State& state, bool blocks) {
  std::string path = rk::enginePath(blockFile(blocks));
  DxfCvPrm prm{};
  sysFilebSetDefaultDxfCvPrm(&prm);
  if (!readInto(freshDrawing(&prm), path, &prm)) {
    state.SkipWithError("the read failed");
    return;
  }
  size_t created = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DrawingId id = freshDrawing(&prm);
    state.ResumeTiming();
    if (!readInto(id, path, &prm)) {
      state.SkipWithError("the read failed");
      return;
    }
    state.PauseTiming();
    created += entityCount(id);
    state.ResumeTiming();
  }
  state.counters["entities_per_second"] = benchmark::Counter(static_cast<double>(created), benchmark::Counter::kIsRate);
  state.counters["entities"] = static_cast<double>(created) / static_cast<double>(state.iterations());
  while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
}

void BM_InsertExpansion(benchmark::State& state) { importBlocks(state, true); }
BENCHMARK(BM_InsertExpansion)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_FlatLines(benchmark::State& state) { importBlocks(state, false); }
BENCHMARK(BM_FlatLines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// ---------------------------------------------------------------- DIMENSIONs
constexpr int kDimensions = 100000, kDimBlocks = 100;

// Rotated DIMENSIONs, each naming one of a few blocks that draw it, made once.
const std::string& dimensionFile() {
  static BenchFolder folder;
  static std::string path;
  if (!path.empty()) return path;
  for (const char* sub : {"conf", "settings"}) fs::create_directories(fs::path(folder.dir) / sub);
  setenv("RAKFEL_CONF_DIR", (folder.dir + "/conf").c_str(), 0);
  setenv("RAKFEL_SETTINGS_HOME", (folder.dir + "/settings").c_str(), 0);
  path = folder.dir + "/dimensions.dxf";
  std::ofstream out(path, std::ios::binary);
  Writer w(out);
  header(w);
  w.g(0, "SECTION"), w.g(2, "BLOCKS");
  for (int b = 0; b < kDimBlocks; ++b) {
    w.g(0, "BLOCK"), w.g(8, "0"), w.g(2, "*D" + std::to_string(b)), w.g(70, "1"), w.real(10, 0), w.real(20, 0);
    lineEntity(w, {0, 5}, {10, 5});
    lineEntity(w, {0, 0}, {0, 6});
    lineEntity(w, {10, 0}, {10, 6});
    w.g(0, "MTEXT"), w.g(8, "0"), w.real(10, 5), w.real(20, 6), w.real(40, 2.5), w.g(71, "5"), w.g(1, "10,00");
    w.g(0, "ENDBLK"), w.g(8, "0");
  }
  w.g(0, "ENDSEC");
  w.g(0, "SECTION"), w.g(2, "ENTITIES");
  for (int i = 0; i < kDimensions; ++i) {
    Vector at = insertPoint(i);
    double turn = (i % 360) * 3.14159265358979323846 / 180;
    Vector end{at.x + 10 * std::cos(turn), at.y + 10 * std::sin(turn)};
    w.g(0, "DIMENSION"), w.g(8, "0"), w.g(2, "*D" + std::to_string(i % kDimBlocks)), w.g(70, "32");
    w.real(10, end.x - 5 * std::sin(turn)), w.real(20, end.y + 5 * std::cos(turn));
    w.real(11, at.x), w.real(21, at.y + 6);
    w.real(13, at.x), w.real(23, at.y), w.real(14, end.x), w.real(24, end.y);
    w.real(50, i % 360);
  }
  w.g(0, "ENDSEC"), w.g(0, "EOF");
  return path;
}

// The DIMENSIONs read into a fresh drawing per iteration, in native
// dimensions per second.
void BM_DimensionRebuild(benchmark::State& state) {
  std::string path = rk::enginePath(dimensionFile());
  DxfCvPrm prm{};
  sysFilebSetDefaultDxfCvPrm(&prm);
  size_t created = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DrawingId id = freshDrawing(&prm);
    state.ResumeTiming();
    if (!readInto(id, path, &prm)) {
      state.SkipWithError("the read failed");
      return;
    }
    state.PauseTiming();
    created += entityCount(id);
    state.ResumeTiming();
  }
  state.counters["dimensions_per_second"] =
      benchmark::Counter(static_cast<double>(created), benchmark::Counter::kIsRate);
  while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
}
BENCHMARK(BM_DimensionRebuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
