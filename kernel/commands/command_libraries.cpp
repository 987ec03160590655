// Command libraries: the *.tvc plug-ins of the program folder, loaded in
// name order when the frame is first shown, each initialised and asked to
// register its commands before the next is loaded, and released at the end
// of the library table (terminated, its commands unregistered, unloaded).
// Loading a plug-in runs its code; that is what it is there for.
#include "RkSys32.h"
#include "command_links.h"

namespace krnl {

namespace {

const char* const kInitExport = "initLibraryFile";
const char* const kRegisterExport = "regCommandTable";
const char* const kTermExport = "termLibraryFile";

struct LibraryTable {
  HANDLE heap = nullptr;
  LibraryFileRecord* head = nullptr;  // links only
};

LibraryTable& table() {
  static LibraryTable t;
  return t;
}

RingList* ring(LibraryFileRecord* r) { return reinterpret_cast<RingList*>(r); }

// A typed export of the library, null when it has none.
template <typename Proc>
Proc exportOf(HMODULE module, const char* name) {
  FARPROC found = GetProcAddress(module, name);
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(found));
}

bool inTable(const LibraryFileRecord* record) {
  if (!table().head || !record) return false;
  for (LibraryFileRecord* r = table().head->next; r; r = r->next) {
    if (r == record) return true;
  }
  return false;
}

void loadFrom(const char* folder, const char* name) {
  char path[kRkPathSize];
  if (!sysKrnlMakeFullPathName(folder, name, path, sizeof path)) return;
  LibraryFileRecord* library = sysKrnlLoadLibraryFile(path);
  if (!library || !library->loaded) return;
  if (auto regCommandTable = exportOf<RegCommandTableProc>(library->module, kRegisterExport)) {
    regCommandTable(library, sysCmdRegisterTable);
  }
}

}  // namespace

}  // namespace krnl

using namespace krnl;

RK_API int sysKrnlInitLibraryFileTable(void) {
  sysKrnlTermLibraryFileTable();
  LibraryTable& t = table();
  t.heap = HeapCreate(0, 0, 0);
  if (!t.heap) return 0;
  t.head = reinterpret_cast<LibraryFileRecord*>(sysKrnlRingCreate(t.heap));
  return t.head ? 1 : 0;
}

RK_API void sysKrnlTermLibraryFileTable(void) {
  LibraryTable& t = table();
  if (t.head) {
    LibraryFileRecord* r = t.head->next;
    while (r) {
      LibraryFileRecord* following = r->next;
      sysKrnlFreeLibraryFile(r);
      r = following;
    }
  }
  if (t.heap) HeapDestroy(t.heap);
  t = LibraryTable{};
}

RK_API int sysKrnlLoadCommandLibraries(void) {
  if (!table().head) return 0;
  sysCmdRegisterKernelTable();
  char folder[kRkPathSize], pattern[kRkPathSize], files[kRkPathSize];
  if (!sysKrnlGetModulePathName(folder, sizeof folder) || !sysKrnlMakeFileName("*", "tvc", files, sizeof files) ||
      !sysKrnlMakeFullPathName(folder, files, pattern, sizeof pattern)) {
    return 1;
  }
  KrnlFileName* names = nullptr;
  int count = sysKrnlGetFileList(pattern, &names, 1);
  for (int i = 0; i < count; ++i) loadFrom(folder, names[i]);
  sysKrnlFreeFileList(names);
  return 1;
}

RK_API LibraryFileRecord* sysKrnlLoadLibraryFile(const char* path) {
  LibraryTable& t = table();
  if (!path || !t.head) return nullptr;
  auto* r = static_cast<LibraryFileRecord*>(HeapAlloc(t.heap, HEAP_ZERO_MEMORY, sizeof(LibraryFileRecord)));
  if (!r) return nullptr;
  if (!sysKrnlRingAppend(ring(t.head), ring(r))) {
    HeapFree(t.heap, 0, r);
    return nullptr;
  }
  r->module = LoadLibraryA(path);
  if (!r->module) {
    sysKrnlRingRemove(ring(r));
    HeapFree(t.heap, 0, r);
    return nullptr;
  }
  lstrcpynA(r->path, path, sizeof r->path);
  r->loaded = 0;
  if (auto initLibraryFile = exportOf<InitLibraryFileProc>(r->module, kInitExport)) {
    r->loaded = initLibraryFile(r) ? 1 : 0;
  }
  return r;
}

RK_API int sysKrnlFreeLibraryFile(LibraryFileRecord* library) {
  if (!inTable(library)) return 0;
  if (auto termLibraryFile = exportOf<TermLibraryFileProc>(library->module, kTermExport)) termLibraryFile(library);
  sysCmdUnregisterLibrary(library);
  if (!sysKrnlRingRemove(ring(library))) return 0;
  HMODULE module = library->module;
  if (!HeapFree(table().heap, 0, library)) return 0;
  FreeLibrary(module);
  return 1;
}
