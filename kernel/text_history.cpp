// The text history: 20 entries of 255 bytes in a private heap of their
// own, newest first; pushing a text moves an equal entry to the front
// instead of keeping it twice.
#include "text_history.h"

#include <cstring>

#include "RkPlatform.h"
#include "RkSys32.h"

namespace krnl {

namespace {

constexpr int kEntries = 20;
constexpr int kEntrySize = 255;

struct History {
  HANDLE heap = nullptr;
  char* entries[kEntries] = {};
};

History& history() {
  static History* h = new History;
  return *h;
}

bool validIndex(int i) { return i >= 0 && i < kEntries && history().heap; }

void store(int i, const char* text) { rkSjisCopy(history().entries[i], kEntrySize, text ? text : ""); }

}  // namespace

bool createTextHistory() {
  History& h = history();
  if (h.heap) return true;
  h.heap = HeapCreate(0, 0, 0);
  if (!h.heap) return false;
  for (char*& entry : h.entries) {
    entry = static_cast<char*>(HeapAlloc(h.heap, HEAP_ZERO_MEMORY, kEntrySize));
    if (!entry) {
      destroyTextHistory();
      return false;
    }
  }
  return true;
}

void destroyTextHistory() {
  History& h = history();
  if (h.heap) HeapDestroy(h.heap);
  h = History();
}

}  // namespace krnl

using namespace krnl;

RK_API int sysKrnlGetStackText(int index, char* buffer, int size) {
  if (!validIndex(index) || !buffer || size < 1) return 0;
  rkSjisCopy(buffer, static_cast<size_t>(size), history().entries[index]);
  return 1;
}

RK_API int sysKrnlPushStackText(const char* text) {
  if (!history().heap || !text) return 0;
  char** e = history().entries;
  // An equal entry further down is overwritten by the shift, else the
  // last entry falls out.
  int last = kEntries - 1;
  for (int k = 1; k < kEntries; ++k) {
    if (std::strcmp(e[k], text) == 0) {
      last = k;
      break;
    }
  }
  char* reused = e[last];
  for (int k = last; k > 0; --k) e[k] = e[k - 1];
  e[0] = reused;
  store(0, text);
  return 1;
}

RK_API int sysKrnlSetStackText(int index, const char* text) {
  if (!validIndex(index) || !text) return 0;
  store(index, text);
  return 1;
}
