// Fuzzes the definition-file reader and the menu grammar with outside
// bytes: the input is read as a definition file line by line (with the
// first byte choosing the most tokens, the longest token and the hash
// flag), then as each kind of menu file into a tree from which a menu bar
// is built. Nothing may read or write past a buffer or the file's text.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "RkPlatform.h"
#include "RkSys32.h"
#include "fuzz_input.h"
#include "kernel_start.h"
#include "menu_tree.h"

namespace {

const char* const kFiles[] = {"tvornwin.mnu", "dragmenu.mnu", "iconfull.mic", "toolbox.mnu"};

void readLines(const std::string& path, int n, int m, int hash) {
  DefinitionFile* f = sysKrnlOpenDefFile(path.c_str(), n, m);
  if (!f) return;
  char** tokens = nullptr;
  int count;
  while ((count = sysKrnlReadDefLine(f, &tokens, hash)) >= 0) {
    if (count > n) std::abort();
    for (int i = 0; i < count; ++i) {
      size_t length = std::strlen(tokens[i]);
      if (length > static_cast<size_t>(m)) std::abort();
    }
  }
  sysKrnlCloseDefFile(f);
}

void readMenus(int kind) {
  HANDLE heap = HeapCreate(0, 0, 0);
  if (!heap) return;
  auto* root = static_cast<krnl::MenuPopupNode*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(krnl::MenuPopupNode)));
  root->entries = sysKrnlRingCreate(heap);
  if (sysKrnlLoadMenuFile(heap, root, kind, krnl::kMenuFileTokens)) {
    if (HMENU bar = sysKrnlBuildMenuBar(root)) DestroyMenu(bar);
  }
  HeapDestroy(heap);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  rkfuzz::startKernel();
  const char* const names[] = {"_DirectMacro", "Alpha", "Beta Cmd", "PictFileNew", "Undo"};
  rkfuzz::registerIdleCommands(names, 52000);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 40000) return 0;
  const int n = 1 + data[0] % 8;
  const int m = 1 + (data[0] / 8) % 80;
  const int kind = data[0] % 4;
  std::string path = rkfuzz::confFile(kFiles[kind]);
  if (!rkfuzz::writeInput(path, data + 1, size - 1)) return 0;
  readLines(path, n, m, 0);
  readLines(path, n, m, 1);
  readMenus(kind);
  return 0;
}
