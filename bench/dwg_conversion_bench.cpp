// The DWG road beside its DXF twin: the fixed cost of starting the DWG
// engine (dconv starting Node.js and LibreDWG on a DWG it refuses at once),
// dconv alone on each sample DWG of the corpus, and the whole conversion by
// a fresh Rakfel of sample_AC1018.dwg and of the same drawing saved as
// AC1018 DXF. Reported: wall and CPU seconds of the process tree (the CPU of
// every descendant each process waited for counts), of the middle run (on a
// loaded machine steadier than the best) and of the best, and MB of the
// source per CPU second of both; for dconv also the rate beyond the fixed
// cost. The corpus is found as shared/corpus beside a folder above
// this program, or at $RK_CORPUS_DIR.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
extern char** environ;

namespace {

struct Run {
  int exitCode = -1;
  double wall = 0;
  double cpu = 0;
};

double now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Run run(std::vector<std::string> args) {
  Run r;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  double start = now();
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return r;
  int status = 0;
  rusage u{};
  if (wait4(child, &status, 0, &u) != child) return r;
  r.wall = now() - start;
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  r.cpu = seconds(u.ru_utime) + seconds(u.ru_stime);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

fs::path programs() { return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "bin"; }

fs::path corpus() {
  if (const char* dir = std::getenv("RK_CORPUS_DIR")) return dir;
  for (fs::path p = fs::read_symlink("/proc/self/exe").parent_path(); p != p.parent_path(); p = p.parent_path())
    if (fs::exists(p / "shared" / "corpus")) return p / "shared" / "corpus";
  return {};
}

// A folder of this run (with the configuration folder the engine starts
// in), removed at the end.
struct Scratch {
  fs::path dir = fs::temp_directory_path() / ("dwg_bench_" + std::to_string(getpid()));
  Scratch() {
    fs::create_directories(dir / "conf");
    fs::copy_file(programs() / "TVORNWIN.TSF", dir / "conf" / "TVORNWIN.TSF");
  }
  ~Scratch() { fs::remove_all(dir); }
};

const fs::path& scratch() {
  static Scratch s;
  return s.dir;
}

// The best wall and CPU time of the runs of `args`, which must end with
// `expected`, and their middle CPU time.
struct Times {
  double bestWall = 1e30, bestCpu = 1e30, middleCpu = 0;
};

bool measure(benchmark::State& state, const std::vector<std::string>& args, int expected, Times& t) {
  std::vector<double> cpu;
  for (auto _ : state) {
    Run r = run(args);
    if (r.exitCode != expected) {
      state.SkipWithError((args[0] + " gave " + std::to_string(r.exitCode)).c_str());
      return false;
    }
    state.SetIterationTime(r.wall);
    t.bestWall = std::min(t.bestWall, r.wall);
    t.bestCpu = std::min(t.bestCpu, r.cpu);
    cpu.push_back(r.cpu);
  }
  if (cpu.empty()) return false;
  std::sort(cpu.begin(), cpu.end());
  size_t n = cpu.size();
  t.middleCpu = n % 2 ? cpu[n / 2] : (cpu[n / 2 - 1] + cpu[n / 2]) / 2;
  state.counters["best_wall_s"] = t.bestWall;
  state.counters["best_cpu_s"] = t.bestCpu;
  state.counters["cpu_s"] = t.middleCpu;
  return true;
}

void rates(benchmark::State& state, const fs::path& source, const Times& t) {
  double mb = static_cast<double>(fs::file_size(source)) / 1e6;
  state.counters["file_MB"] = mb;
  state.counters["MB_per_cpu_s"] = mb / t.middleCpu;
  state.counters["best_MB_per_cpu_s"] = mb / t.bestCpu;
}

double g_startCpu = 0;  // the fixed cost (middle run), once measured

void BM_DwgEngineStart(benchmark::State& state) {
  fs::path dir = scratch();
  std::ofstream(dir / "refused.dwg", std::ios::binary) << "AC1015" << std::string(250, '\0');
  Times t;
  if (!measure(state, {(programs() / "dconv").string(), (dir / "refused.dwg").string(), (dir / "w.dxf").string()},
               1, t))
    return;
  g_startCpu = t.middleCpu;
}

void dconvOn(benchmark::State& state, const char* name) {
  fs::path source = corpus() / "acadsharp" / name, dir = scratch();
  if (!fs::exists(source)) return state.SkipWithError(("no corpus file " + source.string()).c_str());
  Times t;
  if (!measure(state, {(programs() / "dconv").string(), source.string(), (dir / "w.dxf").string()}, 0, t)) return;
  rates(state, source, t);
  if (g_startCpu > 0 && t.middleCpu > g_startCpu)
    state.counters["MB_per_cpu_s_beyond_start"] = static_cast<double>(fs::file_size(source)) / 1e6 /
                                                  (t.middleCpu - g_startCpu);
}

void rakfelOn(benchmark::State& state, const char* name) {
  fs::path source = corpus() / "acadsharp" / name, dir = scratch();
  if (!fs::exists(source)) return state.SkipWithError(("no corpus file " + source.string()).c_str());
  setenv("RAKFEL_CONF_DIR", (dir / "conf").c_str(), 1);
  Times t;
  if (!measure(state, {(programs() / "Rakfel").string(), source.string(), (dir / "d.piw").string(), "default.prw", "0",
                       dir.string()},
               1, t))
    return;
  rates(state, source, t);
}

BENCHMARK(BM_DwgEngineStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK_CAPTURE(dconvOn, AC1015, "sample_AC1015.dwg")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK_CAPTURE(dconvOn, AC1018, "sample_AC1018.dwg")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK_CAPTURE(dconvOn, AC1032, "sample_AC1032.dwg")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK_CAPTURE(rakfelOn, DwgAC1018, "sample_AC1018.dwg")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);
BENCHMARK_CAPTURE(rakfelOn, DxfTwinAC1018, "sample_AC1018_ascii.dxf")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

}  // namespace
