// Fuzzes the property data file load: the input is written as a .PDF file
// and read into a few slots; every slot must hold a terminated name and
// value, the loaded names must be unique and non-empty, and the slots
// behind them cleared. What loads is saved, reloaded and saved again: the
// records and the two saved files must be the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RkEnti32.h"
#include "RkPlatform.h"
#include "fuzz_input.h"

namespace {

constexpr size_t kInputMax = 64 * 1024;
constexpr uint16_t kSlots = 12;

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "a loaded property list breaks a rule: %s\n", what);
  std::abort();
}

void checkRecords(const PropDataRec* records, uint16_t loaded) {
  for (uint16_t i = 0; i < kSlots; ++i) {
    require(strnlen(records[i].name, kRkPropNameSize) < kRkPropNameSize, "a name ends within its slot");
    require(strnlen(records[i].value, kRkPropValueSize) < kRkPropValueSize, "a value ends within its slot");
    if (i >= loaded) require(!records[i].name[0] && !records[i].value[0], "slots behind the loaded ones are cleared");
    for (uint16_t j = 0; j < i && i < loaded; ++j)
      require(std::strcmp(records[i].name, records[j].name) != 0, "names are unique");
  }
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

// Loads the input, saves what loaded, reloads that and saves it again.
void loadSaveAndReload(const uint8_t* data, size_t size) {
  static const std::string folder = [] {
    char tmp[4096];
    require(rkGetTempFolder(tmp, sizeof tmp) != 0, "temporary folder");
    return std::string(tmp);
  }();
  const std::string input = folder + "/input.pdf", first = folder + "/first.pdf", second = folder + "/second.pdf";
  require(rkfuzz::writeInput(input, data, size), "write the input");
  PropDataRec records[kSlots];
  std::memset(records, 0x41, sizeof records);
  uint16_t loaded = sysProptLoadDataFile(input.c_str(), records, kSlots);
  if (loaded == kRkPropLoadFailed) return;
  require(loaded <= kSlots, "no more than the slots");
  checkRecords(records, loaded);
  for (uint16_t i = 0; i < loaded; ++i) require(records[i].name[0] != '\0', "a loaded name is not empty");
  require(sysProptSaveDataFile(first.c_str(), records, loaded) == 1, "the records save");
  PropDataRec again[kSlots];
  require(sysProptLoadDataFile(first.c_str(), again, kSlots) == loaded, "a saved list reloads whole");
  for (uint16_t i = 0; i < kSlots; ++i)
    require(std::strcmp(records[i].name, again[i].name) == 0 && std::strcmp(records[i].value, again[i].value) == 0,
            "the reloaded records are the same");
  require(sysProptSaveDataFile(second.c_str(), again, loaded) == 1, "the reloaded records save");
  require(slurp(first) == slurp(second), "a saved list reloads and saves the same");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kInputMax) return 0;
  rkSinkSetEcho(0);
  loadSaveAndReload(data, size);
  rk::clearShownBoxes();  // the warnings of a bad line are not what is checked
  return 0;
}
