// Fuzzes the DXF group tokenizer over a file of the input bytes: the
// window split, the one-pair read, the list read, the skip and the section
// header read. After every successful call the file position must equal
// the read position, a value never passes its bound and no node is lost.
#include <cstring>

#include "RkDXF32/import_steps.h"
#include "dxf_fuzz_file.h"

namespace {

using dxffuzz::require;

void checkPosition(int32_t file) {
  require(dxfFilePosition(file) == dxfContext()->readPos, "file position equals read position");
}

void checkValue(const DxfGroup& g) { require(strnlen(g.value, sizeof g.value) <= kDxfValueMax, "value bound"); }

void onePairReads(int32_t file, size_t size) {
  dxfBeginRead(file);
  DxfGroup g{};
  for (size_t i = 0; i <= size && dxfReadGroup(file, &g) == 1; i++) {
    checkValue(g);
    checkPosition(file);
  }
}

void listReads(int32_t file, size_t size, uint16_t code, const char* wanted) {
  dxfBeginRead(file);
  for (size_t i = 0; i <= size; i++) {
    DxfGroup* list = dxfReadGroupsUntil(file, code, wanted);
    if (!list) break;
    for (const DxfGroup* g = list; g; g = g->next) checkValue(*g);
    dxfFreeGroups(list);
    checkPosition(file);
  }
}

void skips(int32_t file, size_t size) {
  dxfBeginRead(file);
  DxfGroup g{};
  for (size_t i = 0; i <= size && dxfSkipUntil(file, 0, "ENDSEC", &g) == 1; i++) {
    require(dxfGroupIs(&g, 0, "ENDSEC"), "a skip stops at its match");
    checkPosition(file);
  }
}

void sectionNames(int32_t file, size_t size) {
  dxfBeginRead(file);
  for (size_t i = 0; i <= size; i++) {
    int n = dxfReadSectionName(file);
    require(n >= -1 && n <= 6, "section number");
    if (n < 0 || n == 6) break;
    checkPosition(file);
  }
}

void splits(const uint8_t* data, size_t size) {
  dxfContext()->readPos = 0;
  size_t at = 0;
  while (at < size) {
    DxfGroup g{};
    uint32_t left = static_cast<uint32_t>(size - at > kDxfListWindow ? kDxfListWindow : size - at);
    int n = dxfSplitGroupLines(&g, reinterpret_cast<const char*>(data) + at, left);
    if (n <= 0) break;
    require(static_cast<uint32_t>(n) <= left, "a split stays in its window");
    checkValue(g);
    at += static_cast<size_t>(n);
    require(dxfContext()->readPos == at, "the split advances the read position");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  splits(data, size);
  dxffuzz::InputFile input(data, size);
  int32_t file = input.handle();
  if (file == HFILE_ERROR) return 0;
  onePairReads(file, size);
  listReads(file, size, 0, "");
  listReads(file, size, 0, "SEQEND");
  skips(file, size);
  sectionNames(file, size);
  require(dxfLiveGroups() == 0, "every list node freed");
  return 0;
}
