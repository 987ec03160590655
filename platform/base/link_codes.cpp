// The table behind store links that hold an address outside the window
// heap: a node a caller made on its stack or in its own memory and linked
// into an entity. Such links are rare (the store's own nodes all lie in the
// window), so the table is simple: codes are handed out in order and never
// taken back, an address keeps its code, and a code reads back without a
// lock from pages of the table that never move once made.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "RkWindowHeap.h"

namespace {

constexpr uint32_t kPageEntries = 1u << 16;
constexpr uint32_t kCodeLimit = static_cast<uint32_t>(kRkWindowHeapStart);  // codes run 1 .. kCodeLimit - 1
constexpr uint32_t kPages = kCodeLimit / kPageEntries;

struct CodeTable {
  std::mutex mutex;
  std::unordered_map<const void*, uint32_t> codes;
  std::atomic<void**> pages[kPages] = {};
  uint32_t next = 1;
};

CodeTable& table() {
  static CodeTable* t = new CodeTable;  // lives as long as the process: links may be read at exit
  return *t;
}

[[noreturn]] void outOfCodes() {
  std::fputs("the store's table of outside link addresses is full\n", stderr);
  std::abort();
}

}  // namespace

RK_PLAT_API uint32_t rkStoreLinkCode(const void* node) {
  if (!node) return 0;
  CodeTable& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  try {
    auto [it, fresh] = t.codes.try_emplace(node, t.next);
    if (!fresh) return it->second;
    uint32_t code = t.next;
    if (code >= kCodeLimit) {
      t.codes.erase(it);
      outOfCodes();
    }
    std::atomic<void**>& page = t.pages[code / kPageEntries];
    void** entries = page.load(std::memory_order_relaxed);
    if (!entries) {
      entries = new void*[kPageEntries]();
      page.store(entries, std::memory_order_release);
    }
    entries[code % kPageEntries] = const_cast<void*>(node);
    ++t.next;
    return code;
  } catch (const std::bad_alloc&) {
    outOfCodes();
  }
}

RK_PLAT_API void* rkStoreLinkAddress(uint32_t code) {
  if (code == 0 || code >= kCodeLimit) return nullptr;
  void** entries = table().pages[code / kPageEntries].load(std::memory_order_acquire);
  return entries ? entries[code % kPageEntries] : nullptr;
}
