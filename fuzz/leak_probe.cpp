// Wrapped around every fuzz target's entry (the linker's --wrap) for the
// checks of scripts/fuzz: with RK_FUZZ_LEAK_PROBE set each input leaks
// blocks on purpose, which libFuzzer must report at once; with
// RK_FUZZ_PROBE_REPORT naming a file, the leak checks that found nothing
// (an input kept something past its end) are counted there at exit.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int __real_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int __real___lsan_do_recoverable_leak_check();

namespace {

constexpr int kLeakedBlocks = 100;

long g_checksInVain = 0;

void* volatile g_dropped = nullptr;  // volatile: the leak is not optimised away

struct ProbeReport {
  ~ProbeReport() {
    const char* path = std::getenv("RK_FUZZ_PROBE_REPORT");
    if (!path || !*path) return;
    if (FILE* f = std::fopen(path, "w")) {
      std::fprintf(f, "%ld\n", g_checksInVain);
      std::fclose(f);
    }
  }
} g_report;

}  // namespace

// libFuzzer's call of the target with one input.
extern "C" int __wrap_LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool leak = std::getenv("RK_FUZZ_LEAK_PROBE") != nullptr;
  // Many blocks: libFuzzer counts blocks, and another thread's frees during
  // the input must not hide the leak.
  for (int i = 0; leak && i < kLeakedBlocks; ++i) {
    g_dropped = std::malloc(64);
    g_dropped = nullptr;
  }
  return __real_LLVMFuzzerTestOneInput(data, size);
}

// libFuzzer's leak check, made after an input that left more blocks than it
// found (and again left them when run once more).
extern "C" int __wrap___lsan_do_recoverable_leak_check() {
  int leaked = __real___lsan_do_recoverable_leak_check();
  if (!leaked) ++g_checksInVain;
  return leaked;
}
