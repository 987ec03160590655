// The whole conversion as a user runs it: the built Rakfel started as a
// fresh process on one drawing of about 700 000 LINE, CIRCLE, ARC and TEXT
// entities (100 MiB as AC1015) saved as AC1009, AC1015 and AC1032, each
// turned into a native drawing; the AC1015 drawing also at about 10 and 300
// MB (the cost per byte should not grow with the file); and the export of
// the AC1015 drawing's native drawing back to DXF. Reported per run: MB per
// second of the CPU time of the process tree (Rakfel, the runner and the
// down-converter; the export counts the DXF it writes), of the middle run
// and of the best, the best wall time's MB per second, the peak memory of
// the process tree per file byte and the share of the CPU time spent in
// Rakfel's helper processes (the runner and the down-converter).
//
// With RAKFEL_BENCH_BEFORE set to another build tree (or its bin folder, or
// its Rakfel), every run is made by both builds in turn, alternating which
// goes first, and the counters of the other build follow as before_...
// with cpu_gain, its middle CPU time over this build's: before and after in
// one run, on the same files and under the same load.
//
// The drawings are made once in the build tree (bench/conversion/, kept for
// bench/compare_conversions.sh, which checks that two builds write the same
// native drawings) and reused while they exist.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dxf_group_writer.h"

namespace fs = std::filesystem;
extern char** environ;

namespace {

using Writer = rkbench::DxfGroupWriter;

// Entities of the drawing: an AC1015 file of about 100 MiB.
constexpr int kEntityRounds = 173725;  // four entities each
constexpr double kRoundsPerMegabyte = kEntityRounds / 104.8;  // of the AC1015 file

// --------------------------------------------------------------- the drawing
class Drawing {
 public:
  Drawing(Writer& w, bool handles, int rounds) : w_(w), handles_(handles), rounds_(rounds) {}

  void write(const char* version) {
    w_.g(0, "SECTION"), w_.g(2, "HEADER"), w_.g(9, "$ACADVER"), w_.g(1, version);
    if (handles_) w_.g(9, "$HANDSEED"), w_.g(5, "FFFFFFF");
    w_.g(0, "ENDSEC");
    w_.g(0, "SECTION"), w_.g(2, "TABLES"), w_.g(0, "TABLE"), w_.g(2, "LAYER");
    if (handles_) w_.g(5, "2"), w_.g(100, "AcDbSymbolTable");
    w_.g(70, "2");
    layer("0", "7"), layer("WALL", "1");
    w_.g(0, "ENDTAB"), w_.g(0, "ENDSEC");
    w_.g(0, "SECTION"), w_.g(2, "BLOCKS"), w_.g(0, "ENDSEC");
    w_.g(0, "SECTION"), w_.g(2, "ENTITIES");
    for (int n = 0; n < rounds_; ++n) round(n);
    w_.g(0, "ENDSEC");
    if (handles_) w_.g(0, "SECTION"), w_.g(2, "OBJECTS"), w_.g(0, "ENDSEC");
    w_.g(0, "EOF");
  }

 private:
  void layer(const char* name, const char* color) {
    w_.g(0, "LAYER");
    if (handles_) handle(), w_.g(100, "AcDbSymbolTableRecord"), w_.g(100, "AcDbLayerTableRecord");
    w_.g(2, name), w_.g(70, "0"), w_.g(62, color), w_.g(6, "CONTINUOUS");
  }
  void handle() {
    char text[16];
    std::snprintf(text, sizeof text, "%X", next_++);
    w_.g(5, text);
  }
  void start(const char* kind, const char* subclass, int n) {
    w_.g(0, kind);
    if (handles_) handle(), w_.g(330, "1F"), w_.g(100, "AcDbEntity");
    w_.g(8, n % 3 ? "WALL" : "0");
    if (n % 5 == 0) w_.g(62, "3");
    if (handles_) w_.g(100, subclass);
  }
  void round(int n) {
    double x = n % 1000, y = n / 1000 % 1000;
    start("LINE", "AcDbLine", n);
    w_.real(10, x), w_.real(20, y), w_.real(11, x + 5), w_.real(21, y + 3);
    start("CIRCLE", "AcDbCircle", n);
    w_.real(10, x), w_.real(20, y), w_.real(40, 2.5);
    start("ARC", "AcDbCircle", n);
    w_.real(10, x), w_.real(20, y), w_.real(40, 4);
    if (handles_) w_.g(100, "AcDbArc");
    w_.real(50, 10), w_.real(51, 170);
    start("TEXT", "AcDbText", n);
    w_.real(10, x), w_.real(20, y), w_.real(40, 3.5), w_.g(1, "DRAWING TEXT 123");
    if (handles_) w_.g(100, "AcDbText");
  }

  Writer& w_;
  bool handles_;
  int rounds_;
  unsigned next_ = 0x100;
};

fs::path benchFolder() { return fs::path(RK_BENCH_DIR) / "conversion"; }

// The drawing as `version` of about `megabytes` (100: the standard one),
// made when missing.
const std::string& drawingFile(const char* version, int megabytes = 100) {
  static std::map<std::string, std::string> made;  // name -> path
  std::string size = megabytes == 100 ? "" : "_" + std::to_string(megabytes) + "MB";
  std::string name = std::string("drawing_") + version + size;
  if (auto it = made.find(name); it != made.end()) return it->second;
  fs::create_directories(benchFolder());
  std::string path = (benchFolder() / (name + ".dxf")).string();
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    std::string partial = path + ".part";
    {
      std::ofstream out(partial, std::ios::binary);
      Writer w(out);
      int rounds = megabytes == 100 ? kEntityRounds : static_cast<int>(megabytes * kRoundsPerMegabyte);
      Drawing(w, std::string(version) != "AC1009", rounds).write(version);
    }
    fs::rename(partial, path);
  }
  return made[name] = path;
}

// --------------------------------------------------------------- the runs
struct RunResult {
  int exitCode = -1;
  double wallSeconds = 0;
  double cpuSeconds = 0;
  double helperSeconds = 0;  // CPU of Rakfel's descendants (sampled)
  double peakBytes = 0;      // of the process tree
};

// CPU nanoseconds a process has run, 0 when it is gone.
double runNanoseconds(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/schedstat", pid);
  double ns = 0;
  if (FILE* f = std::fopen(path, "r")) {
    if (std::fscanf(f, "%lf", &ns) != 1) ns = 0;
    std::fclose(f);
  }
  return ns;
}

// True while a process started by another has not yet run a program of
// its own: its memory is still its parent's (shared until its exec), and
// counting it would count the parent twice.
bool beforeItsExec(pid_t pid) {
  constexpr unsigned long kForkNoExec = 0x40;  // PF_FORKNOEXEC of the process flags
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", pid);
  // Read with the C library: a process that ends while it is read makes
  // the read fail ("No such process"), which a stream would throw.
  std::string stat;
  if (FILE* f = std::fopen(path, "r")) {
    char chunk[512];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) stat.append(chunk, n);
    std::fclose(f);
  }
  size_t close = stat.rfind(')');  // the name may hold blanks and brackets
  if (close == std::string::npos || close + 2 > stat.size()) return false;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long flags = 0;
  for (int i = 3; i <= 9 && fields >> field; ++i)  // state is field 3, flags field 9
    if (i == 9) flags = std::strtoul(field.c_str(), nullptr, 10);
  return flags & kForkNoExec;
}

// The resident bytes of a process and of all its descendants now; the CPU
// time seen of each descendant goes into `helpers` (pid -> nanoseconds).
double treeResident(pid_t pid, std::map<pid_t, double>& helpers) {
  double bytes = 0;
  std::vector<pid_t> todo{pid};
  static const long page = sysconf(_SC_PAGESIZE);
  while (!todo.empty()) {
    pid_t p = todo.back();
    todo.pop_back();
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/statm", p);
    if (p == pid || !beforeItsExec(p)) {
      FILE* f = std::fopen(path, "r");
      long size = 0, resident = 0;
      if (f && std::fscanf(f, "%ld %ld", &size, &resident) == 2) bytes += static_cast<double>(resident) * page;
      if (f) std::fclose(f);
    }
    if (p != pid) helpers[p] = std::max(helpers[p], runNanoseconds(p));
    std::snprintf(path, sizeof path, "/proc/%d/task/%d/children", p, p);
    if (FILE* f = std::fopen(path, "r")) {
      int child;
      while (std::fscanf(f, "%d", &child) == 1) todo.push_back(child);
      std::fclose(f);
    }
  }
  return bytes;
}

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs the program of args[0] and watches its tree every millisecond. The
// kernel's own peak of each process (which a sampling may miss) bounds the
// sampled one from below. Run from a helper forked while this process was
// small: a spawned child counts its parent's memory in its peak.
RunResult runWatched(std::vector<std::string> args) {
  RunResult result;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  double start = now();
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return result;
  int status = 0;
  rusage u{};
  std::map<pid_t, double> helpers;
  for (;;) {
    pid_t done = wait4(child, &status, WNOHANG, &u);
    if (done == child) break;
    if (done < 0) return result;
    result.peakBytes = std::max(result.peakBytes, treeResident(child, helpers));
    usleep(1000);
  }
  result.wallSeconds = now() - start;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  result.cpuSeconds = seconds(u.ru_utime) + seconds(u.ru_stime);
  for (const auto& [pid, ns] : helpers) result.helperSeconds += ns * 1e-9;
  result.peakBytes = std::max(result.peakBytes, static_cast<double>(u.ru_maxrss) * 1024.0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// The helper process that runs the conversions: requests (arguments, zero
// separated) and results travel over two pipes.
class Runner {
 public:
  Runner() {
    int toHelper[2], fromHelper[2];
    if (pipe(toHelper) != 0 || pipe(fromHelper) != 0) return;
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
  ~Runner() {
    if (helper_ <= 0) return;
    close(requests_);
    close(answers_);
    waitpid(helper_, nullptr, 0);
  }
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Runs args[0] with the configuration folder `conf`.
  RunResult run(const std::string& conf, const std::vector<std::string>& args) {
    RunResult r;
    if (helper_ <= 0) return r;
    std::string block = conf + '\0';
    for (const std::string& a : args) block += a + '\0';
    uint32_t length = static_cast<uint32_t>(block.size());
    if (!writeAll(requests_, &length, sizeof length) || !writeAll(requests_, block.data(), length)) return r;
    if (!readAll(answers_, &r, sizeof r)) return RunResult{};
    return r;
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
  static void serve(int requests, int answers) {
    for (;;) {
      uint32_t length = 0;
      if (!readAll(requests, &length, sizeof length)) return;
      std::string block(length, '\0');
      if (!readAll(requests, block.data(), length)) return;
      std::vector<std::string> args;
      for (size_t at = 0; at < block.size(); at = block.find('\0', at) + 1) args.emplace_back(block.c_str() + at);
      // The first text is the configuration folder of the run.
      if (args.empty()) return;
      setenv("RAKFEL_CONF_DIR", args.front().c_str(), 1);
      args.erase(args.begin());
      RunResult r = runWatched(args);
      if (!writeAll(answers, &r, sizeof r)) return;
    }
  }
  pid_t helper_ = -1;
  int requests_ = -1, answers_ = -1;
};

Runner runner;  // forked before anything grows

// --------------------------------------------------------------- the builds
struct Build {
  std::string name;      // "" for this build, "before_" for the other
  fs::path programs;     // the folder of Rakfel
};

fs::path thisBuildPrograms() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin"; }

// The program folder RAKFEL_BENCH_BEFORE names (a build tree, its bin folder
// or its Rakfel); empty when unset or no Rakfel is found there.
fs::path beforePrograms() {
  const char* named = std::getenv("RAKFEL_BENCH_BEFORE");
  if (!named || !*named) return {};
  std::error_code ec;
  fs::path p = fs::absolute(named, ec);
  for (fs::path folder : {p / "bin", p, p.parent_path()}) {
    if (fs::is_regular_file(folder / "Rakfel", ec)) return folder;
  }
  std::fprintf(stderr, "RAKFEL_BENCH_BEFORE=%s: no Rakfel there; measuring this build alone\n", named);
  return {};
}

const std::vector<Build>& builds() {
  static const std::vector<Build> all = [] {
    std::vector<Build> b{{"", thisBuildPrograms()}};
    fs::path before = beforePrograms();
    if (!before.empty()) b.push_back({"before_", before});
    return b;
  }();
  return all;
}

// The run folder of one build and task: its configuration folder holds the
// engine's default stroke font, which is all the engine needs to start.
fs::path runFolder(const Build& build, const std::string& task) {
  fs::path work = benchFolder() / ("run_" + build.name + task);
  fs::remove_all(work);
  fs::create_directories(work / "conf");
  fs::copy_file(build.programs / "TVORNWIN.TSF", work / "conf" / "TVORNWIN.TSF");
  return work;
}

// What the runs of one build gave.
struct Tally {
  double bestWall = 1e30, bestCpu = 1e30, peak = 0, helperShare = 0;
  std::vector<double> cpu;
  void add(const RunResult& r) {
    bestWall = std::min(bestWall, r.wallSeconds);
    bestCpu = std::min(bestCpu, r.cpuSeconds);
    peak = std::max(peak, r.peakBytes);
    helperShare += r.cpuSeconds > 0 ? r.helperSeconds / r.cpuSeconds : 0;
    cpu.push_back(r.cpuSeconds);
  }
  // The middle run: on a loaded machine steadier than the best.
  double medianCpu() const {
    std::vector<double> sorted = cpu;
    std::sort(sorted.begin(), sorted.end());
    size_t n = sorted.size();
    if (n == 0) return 0;
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  }
};

// One task (the arguments after Rakfel, source and destination first; the
// destination removed before each run) made by every build in turn per
// iteration. The MB per second and the peak per file byte count the
// source's bytes, or with `countDestination` (an export) the DXF written.
template <typename Args>
void runTask(benchmark::State& state, const std::string& task, Args argsOf, bool countDestination) {
  std::vector<fs::path> work;
  for (const Build& b : builds()) work.push_back(runFolder(b, task));
  std::vector<Tally> tallies(builds().size());
  double measured = 0;  // the bytes the MB per second count
  int turn = 0;
  for (auto _ : state) {
    double iterationWall = 0;
    for (size_t k = 0; k < builds().size(); ++k) {
      size_t i = (k + turn) % builds().size();  // alternately first
      std::vector<std::string> args = argsOf(work[i]);
      fs::remove(args[1]);
      args.insert(args.begin(), (builds()[i].programs / "Rakfel").string());
      RunResult r = runner.run((work[i] / "conf").string(), args);
      if (r.exitCode != 1) {
        state.SkipWithError((builds()[i].name + "Rakfel gave " + std::to_string(r.exitCode)).c_str());
        return;
      }
      if (i == 0) {
        iterationWall = r.wallSeconds;
        std::error_code ec;
        measured = static_cast<double>(fs::file_size(args[countDestination ? 2 : 1], ec));
      }
      tallies[i].add(r);
    }
    ++turn;
    state.SetIterationTime(iterationWall);
  }
  double mb = measured / 1e6;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(measured));
  state.counters[countDestination ? "dxf_MB" : "file_MB"] = mb;
  for (size_t i = 0; i < builds().size(); ++i) {
    const Tally& t = tallies[i];
    const std::string& n = builds()[i].name;
    state.counters[n + "cpu_MB_per_s"] = mb / t.medianCpu();
    state.counters[n + "best_cpu_MB_per_s"] = mb / t.bestCpu;
    state.counters[n + "best_wall_MB_per_s"] = mb / t.bestWall;
    state.counters[n + "peak_per_file_byte"] = t.peak / measured;
    state.counters[n + "helper_cpu_share"] = t.cpu.empty() ? 0 : t.helperShare / static_cast<double>(t.cpu.size());
  }
  if (tallies.size() > 1) state.counters["cpu_gain"] = tallies[1].medianCpu() / tallies[0].medianCpu();
}

void conversion(benchmark::State& state, const char* version, int megabytes) {
  const std::string& source = drawingFile(version, megabytes);
  std::string task = std::string(version) + (megabytes == 100 ? "" : "_" + std::to_string(megabytes) + "MB");
  auto args = [&](const fs::path& work) {
    return std::vector<std::string>{source, (work / "drawing.piw").string(), "default.prw", "0", work.string()};
  };
  runTask(state, task, args, false);
}

// The AC1015 drawing's native drawing (made by this build, the same bytes
// as the other's) written back as DXF.
void exportToDxf(benchmark::State& state) {
  const std::string& source = drawingFile("AC1015");
  fs::path made = runFolder(builds()[0], "export_source") / "drawing.piw";
  RunResult r = runner.run((made.parent_path() / "conf").string(),
                           {(builds()[0].programs / "Rakfel").string(), source, made.string(), "default.prw", "0",
                            made.parent_path().string()});
  if (r.exitCode != 1) {
    state.SkipWithError(("the conversion for the export gave " + std::to_string(r.exitCode)).c_str());
    return;
  }
  auto args = [&](const fs::path& work) {
    return std::vector<std::string>{made.string(), (work / "drawing.dxf").string()};
  };
  runTask(state, "export", args, true);
}

void BM_ConversionAC1009(benchmark::State& state) { conversion(state, "AC1009", 100); }
void BM_ConversionAC1015(benchmark::State& state) { conversion(state, "AC1015", 100); }
void BM_ConversionAC1032(benchmark::State& state) { conversion(state, "AC1032", 100); }
void BM_ConversionAC1015BySize(benchmark::State& state) {
  conversion(state, "AC1015", static_cast<int>(state.range(0)));
}
void BM_ExportAC1015(benchmark::State& state) { exportToDxf(state); }
BENCHMARK(BM_ConversionAC1009)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_ConversionAC1015)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_ConversionAC1032)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK(BM_ExportAC1015)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
// The cost per byte across sizes (the 100 MB drawing is the one above).
BENCHMARK(BM_ConversionAC1015BySize)->Arg(10)->Arg(300)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
