// Private heaps: the maximum size, zeroing, reallocation and its failure,
// destruction with live blocks, freed large blocks kept for reuse, large
// blocks from the heap's own regions (and AddressSanitizer's view of them),
// huge pages only for reused region memory, and the fault switch.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkWin.h"
#include "RkWindowHeap.h"

namespace {

// Destroys the heap at the end of a test; the switch is cleared too.
struct HeapGuard {
  HANDLE heap;
  explicit HeapGuard(size_t maximum) : heap(HeapCreate(0, 0, maximum)) {}
  ~HeapGuard() {
    rkHeapFailAfter(nullptr, -1);
    if (heap) HeapDestroy(heap);
  }
  HeapGuard(const HeapGuard&) = delete;
  HeapGuard& operator=(const HeapGuard&) = delete;
};

bool allBytesAre(const void* block, size_t from, size_t to, unsigned char value) {
  const unsigned char* p = static_cast<const unsigned char*>(block);
  for (size_t i = from; i < to; ++i) {
    if (p[i] != value) return false;
  }
  return true;
}

TEST(Heap, WithMaximumRefusesWhatWouldNotFitAndCountsLiveBytes) {
  HeapGuard g(100);
  ASSERT_NE(g.heap, nullptr);
  void* a = HeapAlloc(g.heap, 0, 60);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(HeapAlloc(g.heap, 0, 41), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  void* b = HeapAlloc(g.heap, 0, 40);  // exactly to the maximum
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(rkHeapLiveBytes(g.heap), 100u);
  EXPECT_EQ(rkHeapLiveBlocks(g.heap), 2u);
  EXPECT_EQ(HeapAlloc(g.heap, 0, 1), nullptr);
  EXPECT_TRUE(HeapFree(g.heap, 0, a));
  EXPECT_EQ(rkHeapLiveBytes(g.heap), 40u);
  EXPECT_NE(HeapAlloc(g.heap, 0, 60), nullptr);  // freed bytes count again
  EXPECT_EQ(HeapAlloc(g.heap, 0, static_cast<size_t>(-1)), nullptr);  // no overflow of the count
}

TEST(Heap, WithoutMaximumGrows) {
  HeapGuard g(0);
  std::vector<void*> blocks;
  for (int i = 0; i < 100; ++i) blocks.push_back(HeapAlloc(g.heap, 0, 10000));
  for (void* b : blocks) EXPECT_NE(b, nullptr);
  EXPECT_EQ(rkHeapLiveBytes(g.heap), 1000000u);
}

TEST(Heap, CreateRefusesInitialSizeAboveMaximum) {
  EXPECT_EQ(HeapCreate(0, 200, 100), nullptr);
}

TEST(Heap, ZeroMemoryFlagZeroesAndSizeIsWhatWasAsked) {
  HeapGuard g(0);
  void* p = HeapAlloc(g.heap, HEAP_ZERO_MEMORY, 333);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(allBytesAre(p, 0, 333, 0));
  EXPECT_EQ(HeapSize(g.heap, 0, p), 333u);
  void* empty = HeapAlloc(g.heap, 0, 0);  // a block of no bytes is still a block
  ASSERT_NE(empty, nullptr);
  EXPECT_NE(empty, p);
  EXPECT_EQ(HeapSize(g.heap, 0, empty), 0u);
  EXPECT_TRUE(HeapFree(g.heap, 0, empty));
}

TEST(Heap, ReAllocGrowKeepsContentAndZeroesTheGrownPart) {
  HeapGuard g(0);
  char* p = static_cast<char*>(HeapAlloc(g.heap, 0, 10));
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x5A, 10);
  char* q = static_cast<char*>(HeapReAlloc(g.heap, HEAP_ZERO_MEMORY, p, 30));
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(allBytesAre(q, 0, 10, 0x5A));
  EXPECT_TRUE(allBytesAre(q, 10, 30, 0));
  EXPECT_EQ(rkHeapLiveBytes(g.heap), 30u);
  char* r = static_cast<char*>(HeapReAlloc(g.heap, 0, q, 5));
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(allBytesAre(r, 0, 5, 0x5A));
  EXPECT_EQ(HeapSize(g.heap, 0, r), 5u);
  EXPECT_EQ(rkHeapLiveBlocks(g.heap), 1u);
}

TEST(Heap, ReAllocFailureLeavesTheOldBlockValid) {
  struct Case {
    const char* why;
    size_t maximum;
    long failAfter;  // fault switch, -1 off
    DWORD flags;
  };
  const Case cases[] = {
      {"beyond the maximum", 50, -1, 0},
      {"fault switch", 0, 0, 0},
      {"grow in place only", 0, -1, HEAP_REALLOC_IN_PLACE_ONLY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    HeapGuard g(c.maximum);
    char* p = static_cast<char*>(HeapAlloc(g.heap, 0, 20));
    ASSERT_NE(p, nullptr);
    std::memset(p, 0x33, 20);
    rkHeapFailAfter(g.heap, c.failAfter);
    EXPECT_EQ(HeapReAlloc(g.heap, c.flags | HEAP_ZERO_MEMORY, p, 60), nullptr);
    EXPECT_TRUE(allBytesAre(p, 0, 20, 0x33));
    EXPECT_EQ(HeapSize(g.heap, 0, p), 20u);
    EXPECT_EQ(rkHeapLiveBytes(g.heap), 20u);
    rkHeapFailAfter(g.heap, -1);
    EXPECT_TRUE(HeapFree(g.heap, 0, p));
  }
}

TEST(Heap, ReAllocInPlaceOnlyShrinksWhereItIs) {
  HeapGuard g(0);
  void* p = HeapAlloc(g.heap, 0, 64);
  EXPECT_EQ(HeapReAlloc(g.heap, HEAP_REALLOC_IN_PLACE_ONLY, p, 16), p);
  EXPECT_EQ(HeapSize(g.heap, 0, p), 16u);
}

TEST(Heap, DestroyFreesEverythingStillInIt) {
  HANDLE heap = HeapCreate(0, 0, 0);
  ASSERT_NE(heap, nullptr);
  for (int i = 0; i < 50; ++i) ASSERT_NE(HeapAlloc(heap, 0, 100 + i), nullptr);
  EXPECT_EQ(rkHeapLiveBlocks(heap), 50u);
  EXPECT_TRUE(HeapDestroy(heap));  // the leak checker sees nothing left behind
  EXPECT_FALSE(HeapDestroy(heap));
  EXPECT_EQ(HeapAlloc(heap, 0, 8), nullptr);
  EXPECT_EQ(rkHeapLiveBlocks(heap), 0u);
}

TEST(Heap, RefusesBlocksOfAnotherHeapAndUnknownHandles) {
  HeapGuard a(0), b(0);
  void* p = HeapAlloc(a.heap, 0, 8);
  int local = 0;
  EXPECT_FALSE(HeapFree(b.heap, 0, p));
  EXPECT_FALSE(HeapFree(a.heap, 0, &local));
  EXPECT_EQ(HeapReAlloc(b.heap, 0, p, 16), nullptr);
  EXPECT_EQ(HeapSize(b.heap, 0, p), static_cast<size_t>(-1));
  EXPECT_EQ(HeapAlloc(&local, 0, 8), nullptr);
  EXPECT_TRUE(HeapFree(a.heap, 0, nullptr));  // freeing nothing succeeds
  EXPECT_TRUE(HeapFree(a.heap, 0, p));
  EXPECT_FALSE(HeapFree(a.heap, 0, p));  // not twice
}

TEST(Heap, FaultSwitchOfOneHeapFailsTheNthAllocationAndAllAfter) {
  HeapGuard a(0), b(0);
  rkHeapFailAfter(a.heap, 2);
  EXPECT_NE(HeapAlloc(a.heap, 0, 8), nullptr);
  void* second = HeapAlloc(a.heap, 0, 8);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(HeapAlloc(a.heap, 0, 8), nullptr);
  EXPECT_EQ(HeapReAlloc(a.heap, 0, second, 16), nullptr);
  EXPECT_EQ(HeapAlloc(a.heap, 0, 8), nullptr);
  EXPECT_NE(HeapAlloc(b.heap, 0, 8), nullptr);  // other heaps are not affected
  EXPECT_TRUE(HeapFree(a.heap, 0, second));      // freeing still works
  rkHeapFailAfter(a.heap, -1);
  EXPECT_NE(HeapAlloc(a.heap, 0, 8), nullptr);
}

TEST(Heap, FaultSwitchForAnyHeapReachesEveryHeapAndGlobalMemory) {
  HeapGuard a(0), b(0);
  rkHeapFailAfter(nullptr, 1);
  EXPECT_NE(HeapAlloc(a.heap, 0, 8), nullptr);
  EXPECT_EQ(HeapAlloc(b.heap, 0, 8), nullptr);
  EXPECT_EQ(GlobalAlloc(GHND, 8), nullptr);
  rkHeapFailAfter(b.heap, 5);
  rkHeapFailAfter(nullptr, -1);  // clears every switch
  EXPECT_NE(HeapAlloc(a.heap, 0, 8), nullptr);
  EXPECT_NE(HeapAlloc(b.heap, 0, 8), nullptr);
  HGLOBAL mem = GlobalAlloc(GHND, 8);
  EXPECT_NE(mem, nullptr);
  EXPECT_EQ(GlobalFree(mem), nullptr);
}

constexpr size_t kLargeBlock = 64u << 10;  // of the sizes a heap keeps when freed

// A freed large block comes back for the next request of its size, cleared
// only when the request asks for zeroed memory; it counts as live again.
TEST(Heap, AFreedLargeBlockIsReusedForItsSizeAndZeroedOnlyWhenAsked) {
  struct Case {
    const char* why;
    DWORD flags;
    bool zeroed;
  };
  const Case cases[] = {{"zeroed request", HEAP_ZERO_MEMORY, true}, {"plain request", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    HeapGuard g(0);
    void* first = HeapAlloc(g.heap, 0, kLargeBlock);
    ASSERT_NE(first, nullptr);
    std::memset(first, 0x77, kLargeBlock);
    ASSERT_TRUE(HeapFree(g.heap, 0, first));
    EXPECT_EQ(rkHeapLiveBytes(g.heap), 0u);
    void* again = HeapAlloc(g.heap, c.flags, kLargeBlock);
    ASSERT_EQ(again, first);
    if (c.zeroed) {
      EXPECT_TRUE(allBytesAre(again, 0, kLargeBlock, 0));
    }
    EXPECT_EQ(HeapSize(g.heap, 0, again), kLargeBlock);
    EXPECT_EQ(rkHeapLiveBytes(g.heap), kLargeBlock);
    EXPECT_EQ(rkHeapLiveBlocks(g.heap), 1u);
  }
}

// Small blocks never come from regions: asking for one leaves a freed large
// block warm, with its content, for the next request of its size.
TEST(Heap, ASmallBlockLeavesFreedLargeBlocksWarm) {
  HeapGuard g(0);
  void* large = HeapAlloc(g.heap, 0, kLargeBlock);
  ASSERT_NE(large, nullptr);
  std::memset(large, 0x5A, kLargeBlock);
  ASSERT_TRUE(HeapFree(g.heap, 0, large));
  void* small = HeapAlloc(g.heap, 0, 64);
  ASSERT_NE(small, nullptr);
  void* again = HeapAlloc(g.heap, 0, kLargeBlock);
  ASSERT_EQ(again, large);
  EXPECT_TRUE(allBytesAre(again, 0, kLargeBlock, 0x5A));
}

// A kept block is no live block: size, resize and a second free refuse it,
// another size never gets it, and the maximum counts only live blocks.
TEST(Heap, AKeptBlockIsNotLiveUntilItIsHandedOutAgain) {
  HeapGuard g(kLargeBlock + 100);
  void* block = HeapAlloc(g.heap, 0, kLargeBlock);
  ASSERT_NE(block, nullptr);
  ASSERT_TRUE(HeapFree(g.heap, 0, block));
  EXPECT_EQ(HeapSize(g.heap, 0, block), static_cast<size_t>(-1));
  EXPECT_EQ(HeapReAlloc(g.heap, 0, block, kLargeBlock * 2), nullptr);
  EXPECT_FALSE(HeapFree(g.heap, 0, block));
  void* other = HeapAlloc(g.heap, 0, kLargeBlock + 8);  // fits the maximum: the kept block does not count
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, block);
  EXPECT_EQ(HeapAlloc(g.heap, 0, kLargeBlock), nullptr);  // beyond the maximum, kept block or not
  EXPECT_TRUE(HeapFree(g.heap, 0, other));
  char* reused = static_cast<char*>(HeapAlloc(g.heap, 0, kLargeBlock));
  ASSERT_EQ(reused, block);
  char* grown = static_cast<char*>(HeapReAlloc(g.heap, HEAP_ZERO_MEMORY, reused, kLargeBlock + 50));
  ASSERT_NE(grown, nullptr);
  EXPECT_TRUE(allBytesAre(grown, kLargeBlock, kLargeBlock + 50, 0));
}

// The fault switch fails a request that a kept block could serve, and a
// heap destroyed with kept blocks leaves nothing behind for the leak checker.
TEST(Heap, KeptBlocksObeyTheFaultSwitchAndGoWithTheHeap) {
  HANDLE heap = HeapCreate(0, 0, 0);
  ASSERT_NE(heap, nullptr);
  void* blocks[4];
  for (void*& b : blocks) b = HeapAlloc(heap, 0, kLargeBlock);
  for (void* b : blocks) ASSERT_TRUE(HeapFree(heap, 0, b));
  rkHeapFailAfter(heap, 0);
  EXPECT_EQ(HeapAlloc(heap, 0, kLargeBlock), nullptr);
  rkHeapFailAfter(heap, -1);
  EXPECT_NE(HeapAlloc(heap, HEAP_ZERO_MEMORY, kLargeBlock), nullptr);
  EXPECT_TRUE(HeapDestroy(heap));
}

// Large blocks (of kept sizes, and beyond a megabyte) are aligned, apart
// from one another and zeroed when asked, also when fresh; their content
// survives reallocation from a small block up to a large one and back.
TEST(Heap, LargeBlocksAreApartAlignedAndKeepTheirContentAcrossReallocation) {
  HeapGuard g(0);
  const size_t sizes[] = {kLargeBlock, kLargeBlock + 3, 1u << 20, (3u << 20) + 5, 16u << 10};
  std::vector<char*> blocks;
  for (size_t n : sizes) {
    SCOPED_TRACE(n);
    char* p = static_cast<char*>(HeapAlloc(g.heap, HEAP_ZERO_MEMORY, n));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
    EXPECT_TRUE(allBytesAre(p, 0, n, 0));
    std::memset(p, static_cast<int>(blocks.size() + 1), n);
    blocks.push_back(p);
  }
  for (size_t i = 0; i < blocks.size(); ++i) EXPECT_TRUE(allBytesAre(blocks[i], 0, sizes[i], static_cast<unsigned char>(i + 1)));
  EXPECT_EQ(rkHeapLiveBlocks(g.heap), blocks.size());

  char* p = static_cast<char*>(HeapAlloc(g.heap, 0, 100));
  ASSERT_NE(p, nullptr);
  std::memset(p, 0x42, 100);
  for (size_t n : {kLargeBlock, size_t{3} << 20, kLargeBlock / 2, size_t{50}}) {
    SCOPED_TRACE(n);
    size_t before = HeapSize(g.heap, 0, p);
    p = static_cast<char*>(HeapReAlloc(g.heap, HEAP_ZERO_MEMORY, p, n));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(allBytesAre(p, 0, std::min<size_t>(n, 100), 0x42));
    if (n > before) {
      EXPECT_TRUE(allBytesAre(p, before, n, 0));
    }
    EXPECT_EQ(HeapSize(g.heap, 0, p), n);
  }
  EXPECT_EQ(rkHeapLiveBlocks(g.heap), blocks.size() + 1);
  for (char* b : blocks) EXPECT_TRUE(HeapFree(g.heap, 0, b));
  EXPECT_EQ(rkHeapLiveBytes(g.heap), 50u);
  // A heap destroyed with large blocks live leaves nothing for the leak checker.
  HANDLE other = HeapCreate(0, 0, 0);
  ASSERT_NE(HeapAlloc(other, 0, kLargeBlock), nullptr);
  ASSERT_NE(HeapAlloc(other, 0, 5u << 20), nullptr);
  EXPECT_TRUE(HeapDestroy(other));
}

// The kernel's flags of the mapping holding `address` ("hg": advised for
// huge pages); empty when no mapping holds it.
std::string mappingFlags(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  auto at = reinterpret_cast<uintptr_t>(address);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    unsigned long from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
      inside = from <= at && at < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line.substr(8) + " ";
    }
  }
  return "";
}

bool advisedForHugePages(const void* address) { return mappingFlags(address).find(" hg ") != std::string::npos; }

// Fresh region memory stays in small pages; once a freed block is handed
// out again, the huge pages its region has handed out are advised for
// huge pages, and the fresh rest of the region still is not.
TEST(Heap, OnlyReusedRegionMemoryIsAdvisedForHugePages) {
  std::ifstream thp("/sys/kernel/mm/transparent_hugepage/enabled");
  if (!thp) GTEST_SKIP() << "no transparent huge pages here";
  HeapGuard g(0);
  constexpr size_t kBlock = 1u << 20;  // the largest kept size: blocks share a region
  std::vector<char*> blocks;
  for (int i = 0; i < 5; ++i) {
    blocks.push_back(static_cast<char*>(HeapAlloc(g.heap, 0, kBlock)));
    ASSERT_NE(blocks.back(), nullptr);
    std::memset(blocks.back(), i, kBlock);
  }
  ASSERT_FALSE(mappingFlags(blocks[0]).empty());
  for (char* b : blocks) EXPECT_FALSE(advisedForHugePages(b));
  ASSERT_TRUE(HeapFree(g.heap, 0, blocks[1]));
  char* again = static_cast<char*>(HeapAlloc(g.heap, 0, kBlock));
  ASSERT_EQ(again, blocks[1]);
  EXPECT_TRUE(advisedForHugePages(blocks[0]));
  EXPECT_TRUE(advisedForHugePages(blocks[1]));
  char* fresh = static_cast<char*>(HeapAlloc(g.heap, 0, kBlock));
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(advisedForHugePages(fresh + kBlock - 1));
}

// Every block of the window heap, of any size, lies from the window's start
// up to below 4 GiB (a link holds its address as it stands); a block
// given back and its region's address space come back, the space reading
// zero again.
TEST(Heap, TheWindowHeapKeepsEveryBlockInItsWindow) {
  HANDLE heap = rkWindowHeap();
  ASSERT_NE(heap, nullptr);
  EXPECT_EQ(rkWindowHeap(), heap) << "one window heap per process";
  auto inside = [](const void* block, size_t bytes) {
    auto at = reinterpret_cast<uintptr_t>(block);
    return block && at >= kRkWindowHeapStart && at + bytes <= kRkWindowHeapLimit;
  };
  const size_t sizes[] = {0, 1, 100, kLargeBlock, 3u << 20};
  std::vector<void*> blocks;
  for (size_t bytes : sizes) {
    SCOPED_TRACE(bytes);
    void* block = HeapAlloc(heap, HEAP_ZERO_MEMORY, bytes);
    EXPECT_TRUE(inside(block, bytes));
    EXPECT_TRUE(allBytesAre(block, 0, bytes, 0));
    blocks.push_back(block);
  }
  EXPECT_NE(blocks[0], blocks[1]) << "a zero-byte block is a block of its own";
  std::memset(blocks.back(), 0x55, 3u << 20);
  for (void* block : blocks) EXPECT_TRUE(HeapFree(heap, 0, block));
  void* again = HeapAlloc(heap, 0, 3u << 20);
  EXPECT_TRUE(inside(again, 3u << 20));
  EXPECT_TRUE(allBytesAre(again, 0, 3u << 20, 0)) << "given-back address space holds no old bytes";
  EXPECT_TRUE(HeapFree(heap, 0, again));
  EXPECT_FALSE(HeapDestroy(heap)) << "the window heap lives as long as the process";
  void* after = HeapAlloc(heap, 0, 16);
  EXPECT_TRUE(inside(after, 16));
  EXPECT_TRUE(HeapFree(heap, 0, after));
}

// A window holds what its span holds: once it is full a request is refused
// as memory out (never served from elsewhere, where a link could not hold
// its address as it stands), and what is freed serves again.
TEST(Heap, AFullWindowRefusesUntilBlocksAreFreed) {
  HANDLE heap = rkWindowHeap();
  ASSERT_NE(heap, nullptr);
  constexpr size_t kBig = size_t{256} << 20;
  std::vector<void*> blocks;
  void* block = nullptr;
  while (blocks.size() < 16 && (block = HeapAlloc(heap, 0, kBig)) != nullptr) {  // never touched
    EXPECT_GE(reinterpret_cast<uintptr_t>(block), kRkWindowHeapStart);
    EXPECT_LE(reinterpret_cast<uintptr_t>(block) + kBig, kRkWindowHeapLimit);
    blocks.push_back(block);
  }
  ASSERT_EQ(block, nullptr) << "the window spans less than 4 GiB";
  EXPECT_FALSE(blocks.empty());
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  ASSERT_FALSE(blocks.empty());
  EXPECT_TRUE(HeapFree(heap, 0, blocks.back()));
  blocks.pop_back();
  void* again = HeapAlloc(heap, 0, kBig);
  EXPECT_NE(again, nullptr);
  if (again) blocks.push_back(again);
  for (void* b : blocks) EXPECT_TRUE(HeapFree(heap, 0, b));
}

// Under a limit on the address space (ulimit -v) the window takes at most
// half of what the limit leaves: the rest of the process can still map
// memory of its own. Run in a fresh process, where no window is made yet.
TEST(HeapDeathTest, UnderAnAddressSpaceLimitTheWindowLeavesRoom) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto limitedRun = [] {
    unsigned long pages = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f || std::fscanf(f, "%lu", &pages) != 1) std::_Exit(2);
    std::fclose(f);
    constexpr size_t kGiB = size_t{1} << 30;
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = pages * static_cast<size_t>(::sysconf(_SC_PAGESIZE)) + kGiB;
    if (::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
    HANDLE heap = rkWindowHeap();
    if (!heap) std::_Exit(3);
    constexpr size_t kBlock = size_t{16} << 20;
    size_t taken = 0;
    while (taken < 2 * kGiB && HeapAlloc(heap, 0, kBlock)) taken += kBlock;
    if (taken == 0 || taken > kGiB / 2) std::_Exit(4);
    void* own = ::mmap(nullptr, kGiB / 3, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    std::_Exit(own == MAP_FAILED ? 5 : 0);
  };
  EXPECT_EXIT(limitedRun(), ::testing::ExitedWithCode(0), "");
}

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer sees a large block exactly: a byte past its end, a read
// of it once freed (while kept for reuse) and a byte past a block of more
// than a megabyte are reported.
TEST(HeapDeathTest, AddressSanitizerSeesTheBoundsOfLargeBlocks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto pastTheEnd = [](size_t n) {
    HANDLE heap = HeapCreate(0, 0, 0);
    volatile char* p = static_cast<char*>(HeapAlloc(heap, 0, n));
    p[n] = 1;
  };
  EXPECT_DEATH(pastTheEnd(kLargeBlock + 3), "AddressSanitizer");
  EXPECT_DEATH(pastTheEnd(3u << 20), "AddressSanitizer");
  EXPECT_DEATH(
      {
        HANDLE heap = HeapCreate(0, 0, 0);
        volatile char* p = static_cast<char*>(HeapAlloc(heap, 0, kLargeBlock));
        HeapFree(heap, 0, const_cast<char*>(p));
        (void)p[10];
      },
      "AddressSanitizer");
}
#endif

}  // namespace
