// Lists in newly allocated arrays of the shared allocator: the direct
// children of a window and the files matching a pattern (names without
// folder, in 260-byte entries, sorted without regard to case on request);
// one routine frees every such array.
#include <vector>

#include "RkSys32.h"

namespace {

constexpr uint32_t kZeroed = 66;
constexpr int kFirstNames = 100;
constexpr int kMoreNames = 50;

struct ChildSearch {
  HWND parent;
  std::vector<HWND> children;
};

BOOL collectDirectChild(HWND child, LPARAM data) {
  ChildSearch* search = reinterpret_cast<ChildSearch*>(data);
  if (GetParent(child) == search->parent) search->children.push_back(child);
  return TRUE;
}

// Exchanges into each position the smallest of the names left (the first
// found among equal ones).
void selectionSort(KrnlFileName* names, int count) {
  for (int i = 0; i + 1 < count; ++i) {
    int smallest = i;
    for (int k = i + 1; k < count; ++k) {
      if (lstrcmpiA(names[k], names[smallest]) < 0) smallest = k;
    }
    if (smallest == i) continue;
    KrnlFileName keep;
    lstrcpynA(keep, names[i], sizeof keep);
    lstrcpynA(names[i], names[smallest], sizeof keep);
    lstrcpynA(names[smallest], keep, sizeof keep);
  }
}

}  // namespace

RK_API int sysKrnlGetWindowList(HWND parent, HWND** out) {
  if (!parent || !out || !IsWindow(parent)) return -1;
  ChildSearch search{parent, {}};
  if (!EnumChildWindows(parent, collectDirectChild, reinterpret_cast<LPARAM>(&search))) return -1;
  size_t count = search.children.size();
  auto* array = static_cast<HWND*>(sysKrnlGlobalAllocPtr(kZeroed, (count ? count : 1) * sizeof(HWND)));
  if (!array) return -1;
  for (size_t i = 0; i < count; ++i) array[i] = search.children[i];
  *out = array;
  return static_cast<int>(count);
}

RK_API int sysKrnlGetFileList(const char* pattern, KrnlFileName** out, int sort) {
  if (!pattern || !out) return -1;
  int capacity = kFirstNames;
  auto* names = static_cast<KrnlFileName*>(sysKrnlGlobalAllocPtr(kZeroed, capacity * sizeof(KrnlFileName)));
  if (!names) return -1;
  *out = names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  int count = 0;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (count == capacity) {
      auto* grown = static_cast<KrnlFileName*>(
          sysKrnlGlobalReAllocPtr(names, (capacity + kMoreNames) * sizeof(KrnlFileName), kZeroed));
      if (!grown) break;
      names = grown;
      *out = names;
      capacity += kMoreNames;
    }
    lstrcpynA(names[count++], found.cFileName, sizeof(KrnlFileName));
  } while (FindNextFileA(search, &found));
  FindClose(search);
  if (sort && count >= 2) selectionSort(names, count);
  return count;
}

RK_API void sysKrnlFreeFileList(void* array) {
  if (array) sysKrnlGlobalFreePtr(array);
}

RK_API void sysKrnlFreeWindowList(void* array) { sysKrnlFreeFileList(array); }

RK_API void sysCmdFreeCommandList(void* array) { sysKrnlFreeFileList(array); }
