// Fuzzes the accelerator file's reader with outside bytes: the input is
// read as an accelerator file into entries on a heap of the kernel's size,
// each of which must name a registered command and a key of the key-name
// table with a modifier that key allows, and the entries must make an
// accelerator table. Nothing may read past a token or the file's text.
#include <cstdint>
#include <cstdlib>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "accel_file.h"
#include "fuzz_input.h"
#include "kernel_start.h"

namespace {

bool validModifier(uint32_t m) {
  return m == krnl::kModifierNone || m == krnl::kModifierShift || m == krnl::kModifierCtrl ||
         m == krnl::kModifierBoth;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rkfuzz::startKernel();
  const char* const names[] = {"_DirectMacro", "PictFileNew", "Undo", "ViewZoomIn", "ViewPanLeft", "Alpha", "Beta Cmd"};
  rkfuzz::registerIdleCommands(names, 52000);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 40000) return 0;
  const std::string path = rkfuzz::confFile("tvornwin.acl");
  if (!rkfuzz::writeInput(path, data, size)) return 0;
  DefinitionFile* reader = sysKrnlOpenDefFile(path.c_str(), krnl::kAccelFileTokens, krnl::kAccelFileTokenBytes);
  if (!reader) return 0;
  HANDLE heap = HeapCreate(0, 64 * 1024, 64 * 1024);
  RingList* entries = heap ? sysKrnlRingCreate(heap) : nullptr;
  if (!entries) std::abort();
  const int read = krnl::readAccelEntries(reader, heap, entries);
  sysKrnlCloseDefFile(reader);
  if (read != sysKrnlRingGetCount(entries)) std::abort();
  for (RingList* l = sysKrnlRingGetNext(entries); l; l = l->next) {
    auto* e = reinterpret_cast<AccelEntry*>(l);
    const krnl::KeyName* key = krnl::accelKeyByCode(e->key);
    if (!e->command || !sysCmdFindCommandById(e->command->id) || e->command->id == 1) std::abort();
    if (!key || !validModifier(e->modifier) || !(key->mask & e->modifier)) std::abort();
  }
  HACCEL table = krnl::createAccelTable(entries);
  if ((table != nullptr) != (read > 0)) std::abort();
  if (table && CopyAcceleratorTableA(table, nullptr, 0) != read) std::abort();
  if (table) DestroyAcceleratorTable(table);
  HeapDestroy(heap);
  return 0;
}
