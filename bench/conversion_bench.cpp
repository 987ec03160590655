// The whole conversion as a user runs it: the built Rakfel started as a
// fresh process on one drawing of about a million LINE, CIRCLE, ARC and TEXT
// entities (100 MiB as AC1015) saved as AC1009, AC1015 and AC1032, each
// turned into a native drawing. Reported per file: MB/s of the wall time and
// of the CPU time of the process tree (Rakfel, the runner and the
// down-converter), the best of the runs for both, and the peak memory of
// the process tree per file byte.
//
// The drawings are made once in the build tree (bench/conversion/, kept for
// bench/compare_conversions.sh, which checks that two builds write the same
// native drawings) and reused while their size fits the generator's.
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
#include <string>
#include <vector>

#include "dxf_group_writer.h"

namespace fs = std::filesystem;
extern char** environ;

namespace {

using Writer = rkbench::DxfGroupWriter;

// Entities of the drawing: an AC1015 file of about 100 MiB.
constexpr int kEntityRounds = 173725;  // four entities each

// --------------------------------------------------------------- the drawing
class Drawing {
 public:
  Drawing(Writer& w, bool handles) : w_(w), handles_(handles) {}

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
    for (int n = 0; n < kEntityRounds; ++n) round(n);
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
  unsigned next_ = 0x100;
};

fs::path benchFolder() { return fs::path(RK_BENCH_DIR) / "conversion"; }

// The drawing as `version`, made when missing.
const std::string& drawingFile(const char* version) {
  static std::vector<std::pair<std::string, std::string>> made;
  for (auto& entry : made)
    if (entry.first == version) return entry.second;
  fs::create_directories(benchFolder());
  std::string path = (benchFolder() / (std::string("drawing_") + version + ".dxf")).string();
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    std::string partial = path + ".part";
    {
      std::ofstream out(partial, std::ios::binary);
      Writer w(out);
      Drawing(w, std::string(version) != "AC1009").write(version);
    }
    fs::rename(partial, path);
  }
  made.emplace_back(version, path);
  return made.back().second;
}

// --------------------------------------------------------------- the runs
struct RunResult {
  int exitCode = -1;
  double wallSeconds = 0;
  double cpuSeconds = 0;
  double peakBytes = 0;  // of the process tree
};

// The resident bytes of a process and of all its descendants now.
double treeResident(pid_t pid) {
  double bytes = 0;
  std::vector<pid_t> todo{pid};
  static const long page = sysconf(_SC_PAGESIZE);
  while (!todo.empty()) {
    pid_t p = todo.back();
    todo.pop_back();
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/statm", p);
    if (FILE* f = std::fopen(path, "r")) {
      long size = 0, resident = 0;
      if (std::fscanf(f, "%ld %ld", &size, &resident) == 2) bytes += static_cast<double>(resident) * page;
      std::fclose(f);
    }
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
  for (;;) {
    pid_t done = wait4(child, &status, WNOHANG, &u);
    if (done == child) break;
    if (done < 0) return result;
    result.peakBytes = std::max(result.peakBytes, treeResident(child));
    usleep(1000);
  }
  result.wallSeconds = now() - start;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  result.cpuSeconds = seconds(u.ru_utime) + seconds(u.ru_stime);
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

fs::path buildPrograms() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin"; }

void conversion(benchmark::State& state, const char* version) {
  const std::string& source = drawingFile(version);
  fs::path work = benchFolder() / (std::string("run_") + version);
  fs::remove_all(work);
  // The engine starts only with its default stroke font in its configuration folder.
  fs::create_directories(work / "conf");
  fs::copy_file(buildPrograms() / "TVORNWIN.TSF", work / "conf" / "TVORNWIN.TSF");
  std::string destination = (work / "drawing.piw").string();
  double bytes = static_cast<double>(fs::file_size(source));
  double bestWall = 1e30, bestCpu = 1e30, peak = 0;
  for (auto _ : state) {
    fs::remove(destination);
    RunResult r = runner.run((work / "conf").string(), {(buildPrograms() / "Rakfel").string(), source, destination,
                                                        "default.prw", "0", work.string()});
    if (r.exitCode != 1) {
      state.SkipWithError(("Rakfel gave " + std::to_string(r.exitCode)).c_str());
      return;
    }
    state.SetIterationTime(r.wallSeconds);
    bestWall = std::min(bestWall, r.wallSeconds);
    bestCpu = std::min(bestCpu, r.cpuSeconds);
    peak = std::max(peak, r.peakBytes);
  }
  double mb = bytes / 1e6;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
  state.counters["file_MB"] = mb;
  state.counters["best_wall_MB_per_s"] = mb / bestWall;
  state.counters["best_cpu_MB_per_s"] = mb / bestCpu;
  state.counters["peak_per_file_byte"] = peak / bytes;
  state.counters["peak_MB"] = peak / 1e6;
}

void BM_ConversionAC1009(benchmark::State& state) { conversion(state, "AC1009"); }
void BM_ConversionAC1015(benchmark::State& state) { conversion(state, "AC1015"); }
void BM_ConversionAC1032(benchmark::State& state) { conversion(state, "AC1032"); }
BENCHMARK(BM_ConversionAC1009)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ConversionAC1015)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ConversionAC1032)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
