// Fuzzes the parameter table's CSV load: the input is written as a CSV
// file and read into a fresh chain; every field kept must be empty, "?" or
// at most sixteen characters of a number's characters, and the block
// numbers must count up from 1. The table is then saved, reloaded and saved
// again in a folder of its own: the two saved files must be the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RkEnti32.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "fuzz_input.h"

namespace {

constexpr size_t kInputMax = 64 * 1024;

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "a loaded parameter table breaks a rule: %s\n", what);
  std::abort();
}

ParamCsvBlock* newChain() {
  auto* b = static_cast<ParamCsvBlock*>(sysKrnlGlobalAllocPtr(66, sizeof(ParamCsvBlock)));
  require(b != nullptr, "memory");
  b->number = 1;
  return b;
}

void freeChain(ParamCsvBlock* b) {
  while (b) {
    ParamCsvBlock* next = b->next;
    sysKrnlGlobalFreePtr(b);
    b = next;
  }
}

void checkChain(const ParamCsvBlock* first, int16_t result) {
  uint16_t expected = 1;
  const ParamCsvBlock* last = first;
  for (const ParamCsvBlock* b = first; b; b = b->next, ++expected) {
    require(b->number == expected, "block numbers count up from 1");
    require(!b->next || b->next->prev == b, "the chain links both ways");
    for (const auto& row : b->rows) {
      for (const char* f : row) {
        size_t n = strnlen(f, kRkParamCsvFieldSize);
        require(n < kRkParamCsvFieldSize, "a field ends within its slot");
        if (n == 1 && f[0] == '?') continue;
        for (size_t i = 0; i < n; ++i) require(std::strchr("0123456789.+-Ee", f[i]) && f[i], "number characters");
      }
    }
    last = b;
  }
  require(result == last->number, "the result names the last block");
}

std::string slurp(const std::string& path) {
  FILE* f = std::fopen(rk::nativePath(path).c_str(), "rb");
  if (!f) return "<missing>";
  std::string s;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
  std::fclose(f);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kInputMax) return 0;
  static const std::string folder = [] {
    char tmp[4096];
    require(rkGetTempFolder(tmp, sizeof tmp) != 0, "temporary folder");
    return std::string(tmp);
  }();
  const std::string input = folder + "/input.csv", first = folder + "/first.csv", second = folder + "/second.csv";
  require(rkfuzz::writeInput(input, data, size), "write the input");
  ParamCsvBlock* chain = newChain();
  int16_t loaded = sysParamLoadCsvDataFile(input.c_str(), chain);
  require(loaded >= 1, "a readable CSV file loads");
  checkChain(chain, loaded);
  require(sysParamCsvDataFile(first.c_str(), chain) == 1, "the table saves");
  freeChain(chain);
  chain = newChain();
  int16_t reloaded = sysParamLoadCsvDataFile(first.c_str(), chain);
  checkChain(chain, reloaded);
  require(sysParamCsvDataFile(second.c_str(), chain) == 1, "the reloaded table saves");
  freeChain(chain);
  require(slurp(first) == slurp(second), "a saved table reloads and saves the same");
  return 0;
}
