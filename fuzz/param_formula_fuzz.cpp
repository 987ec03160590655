// Fuzzes the parameter strings: the input is taken as a parameter string
// and checked, registered and turned into macro text on a small table. Every
// reported name must be terminated within its slot and held by the table,
// every table name within its field, the macro text at most 255 bytes and
// ended by ";", and the check must leave the values as they were.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "RkDB32.h"
#include "RkEnti32.h"
#include "RkPlatform.h"
#include "RkSys32.h"

namespace {

constexpr size_t kInputMax = 4096;

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "a parameter string breaks a rule: %s\n", what);
  std::abort();
}

bool held(const ParamVarBlock* table, const char* name) {
  for (const ParamVarBlock* b = table; b; b = b->next)
    for (const ParamVarEntry& e : b->entries) {
      if (!e.name[0]) return false;
      if (std::strcmp(e.name, name) == 0) return true;
    }
  return false;
}

void checkTable(const ParamVarBlock* table) {
  for (const ParamVarBlock* b = table; b; b = b->next) {
    require(!b->next || b->next->prev == b, "the chain links both ways");
    for (const ParamVarEntry& e : b->entries)
      require(strnlen(e.name, kRkParamNameChars + 1) <= kRkParamNameChars, "a name within its limit");
  }
}

void checkReported(const ParamVarBlock* table, char (*slots)[kRkParamNameSlotSize], uint16_t count) {
  require(count <= kRkParamNamesPerString, "at most twenty names reported");
  for (uint16_t i = 0; i < count; ++i) {
    require(strnlen(slots[i], kRkParamNameSlotSize) < kRkParamNameSlotSize, "a slot is terminated");
    require(held(table, slots[i]), "a reported name is in the table");
  }
}

void freeTable(ParamVarBlock* b) {
  while (b) {
    ParamVarBlock* next = b->next;
    sysKrnlGlobalFreePtr(b);
    b = next;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kInputMax) return 0;
  static const DrawingId drawing = tvsDbNewCreate();
  require(drawing != 0, "a drawing");
  const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  auto* table = static_cast<ParamVarBlock*>(sysKrnlGlobalAllocPtr(66, sizeof(ParamVarBlock)));
  require(table != nullptr, "memory");
  std::strcpy(table->entries[0].name, "L");
  table->entries[0].value = 7.5;
  char slots[kRkParamNamesPerString][kRkParamNameSlotSize];
  std::memset(slots, 0x41, sizeof slots);
  sysParamCheckStrData(drawing, text.c_str(), slots, 0, table);
  checkTable(table);
  require(table->entries[0].value == 7.5, "the check leaves the values");
  uint16_t count = 0;
  int result = sysParamGetParamValue(text.c_str(), slots, &count, table);
  require(result >= -2 && result <= 1, "a defined result");
  checkReported(table, slots, count);
  checkTable(table);
  char macro[kRkParamFormulaSize];
  std::memset(macro, 0x41, sizeof macro);
  if (sysParamGetFomulaString(drawing, text.c_str(), macro, table)) {
    size_t n = strnlen(macro, sizeof macro);
    require(n < sizeof macro && n > 0 && macro[n - 1] == ';', "a macro text ends with a semicolon");
  } else {
    require(macro[0] == '\0', "a refused macro text is empty");
  }
  sysParamSetStrVal(text.c_str(), 1.0, table);
  freeTable(table);
  return 0;
}
