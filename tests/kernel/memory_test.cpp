// The kernel's shared allocator and its locked global-memory variant:
// zeroed blocks, resizing that keeps contents and zeroes what grew, failures
// that leave the old block alone, and the lock rules of the Ex calls.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "RkPlatform.h"
#include "RkRecords.h"
#include "RkSys32.h"
#include "RkWin.h"

namespace {

// Makes the next allocation of any heap fail for the life of the object.
struct FailNextAllocation {
  FailNextAllocation() { rkHeapFailAfter(nullptr, 0); }
  // -1 disarms the failure. As this is in the destructor, a test that returns early from an ASSERT
  // cannot leave it armed for the next one.
  ~FailNextAllocation() { rkHeapFailAfter(nullptr, -1); }
  // A copy's destructor would disarm the failure while the first object still stands for it.
  FailNextAllocation(const FailNextAllocation&) = delete;
  FailNextAllocation& operator=(const FailNextAllocation&) = delete;
};

// Checks the half-open range from..to; an empty range passes. The resize test relies on this when
// a block shrinks or keeps its size.
bool allBytesAre(const void* block, size_t from, size_t to, unsigned char value) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (size_t i = from; i < to; ++i) {
    if (bytes[i] != value) return false;
  }
  return true;
}

// GlobalHandle finds the object from its locked address, and the low byte of GlobalFlags holds its
// lock count. Pass the address of a live global object only.
unsigned lockCount(const void* locked) { return GlobalFlags(GlobalHandle(locked)) & GMEM_LOCKCOUNT; }

TEST(SharedAllocator, BlocksComeZeroedEvenWhereAFreedBlockLay) {
  // Zeroing must not depend on the flags, so each value gets the same check.
  for (uint32_t flags : {0u, 2u, 66u}) {
    SCOPED_TRACE(flags);
    void* first = sysKrnlGlobalAllocPtr(flags, 64);
    ASSERT_NE(first, nullptr);
    // Dirties the whole block before it is freed. The second request has the same size, so the
    // heap may well hand out the same memory, and leftover 0xAB bytes would show.
    std::memset(first, 0xAB, 64);
    ASSERT_EQ(sysKrnlGlobalFreePtr(first), 1);
    void* second = sysKrnlGlobalAllocPtr(flags, 64);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(allBytesAre(second, 0, 64, 0));
    sysKrnlGlobalFreePtr(second);
  }
}

TEST(SharedAllocator, BlocksAreAlignedForTheSharedRecords) {
  // The odd sizes show that alignment does not follow from the size asked for: even a block of one
  // byte must start where an EntParam could.
  for (size_t size : {size_t{1}, size_t{3}, size_t{17}, sizeof(EntParam), sizeof(SubEnt)}) {
    SCOPED_TRACE(size);
    void* block = sysKrnlGlobalAllocPtr(66, size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(EntParam), 0u);
    sysKrnlGlobalFreePtr(block);
  }
}

TEST(SharedAllocator, ReAllocKeepsContentsAndZeroesWhatGrew) {
  struct Case {
    size_t from, to;
  };
  // For 10 -> 30, bytes 0 to 9 must keep 0x5A and bytes 10 to 29 must be zero. For 30 -> 10 and 64
  // -> 64 kept equals the new size, so the second check has an empty range.
  const Case cases[] = {{10, 30}, {30, 10}, {1, 4096}, {64, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    void* block = sysKrnlGlobalAllocPtr(2, c.from);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, c.from);
    void* resized = sysKrnlGlobalReAllocPtr(block, c.to, 2);
    ASSERT_NE(resized, nullptr);
    size_t kept = c.from < c.to ? c.from : c.to;
    EXPECT_TRUE(allBytesAre(resized, 0, kept, 0x5A));
    EXPECT_TRUE(allBytesAre(resized, kept, c.to, 0));
    sysKrnlGlobalFreePtr(resized);
  }
}

// Bytes cut off by a shrink must not come back when the block grows again.
TEST(SharedAllocator, GrowingAfterAShrinkGivesZeroesNotOldBytes) {
  void* block = sysKrnlGlobalAllocPtr(2, 30);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0x77, 30);
  // After this only bytes 0 to 9 belong to the block, but the old 0x77 may still lie behind them.
  // Growing back to 30 must clear bytes 10 to 29 even if the block never moved.
  block = sysKrnlGlobalReAllocPtr(block, 10, 2);
  ASSERT_NE(block, nullptr);
  block = sysKrnlGlobalReAllocPtr(block, 30, 2);
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(allBytesAre(block, 0, 10, 0x77));
  EXPECT_TRUE(allBytesAre(block, 10, 30, 0));
  sysKrnlGlobalFreePtr(block);
}

TEST(SharedAllocator, FailedReAllocLeavesTheOldBlockValidAndUnchanged) {
  void* block = sysKrnlGlobalAllocPtr(2, 16);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0x11, 16);
  {
    // The inner braces limit the failure to this one call, so the checks and the release below run
    // with a working heap.
    FailNextAllocation fail;
    EXPECT_EQ(sysKrnlGlobalReAllocPtr(block, 4096, 2), nullptr);
  }
  EXPECT_TRUE(allBytesAre(block, 0, 16, 0x11));
  EXPECT_EQ(sysKrnlGlobalFreePtr(block), 1);
}

TEST(SharedAllocator, RefusesWhatIsNotItsOwnBlock) {
  {
    FailNextAllocation fail;
    EXPECT_EQ(sysKrnlGlobalAllocPtr(66, 16), nullptr);
  }
  EXPECT_EQ(sysKrnlGlobalFreePtr(nullptr), 0);
  // Unlike realloc, the call does not turn a null block into a new allocation; it refuses it.
  EXPECT_EQ(sysKrnlGlobalReAllocPtr(nullptr, 16, 2), nullptr);

  // A locked global block is freed only by its own call.
  void* locked = sysKrnlGlobalAllocPtrEx(GHND, 16);
  ASSERT_NE(locked, nullptr);
  // The shared calls must tell a global object from their own blocks and leave it untouched. That
  // the Ex call can still free it below proves they did.
  EXPECT_EQ(sysKrnlGlobalReAllocPtr(locked, 32, 2), nullptr);
  EXPECT_EQ(sysKrnlGlobalFreePtr(locked), 0);
  EXPECT_EQ(sysKrnlGlobalFreePtrEx(locked), 1);
}

TEST(LockedGlobalMemory, AllocHandsOutAnObjectLockedOnce) {
  void* locked = sysKrnlGlobalAllocPtrEx(GHND, 40);
  ASSERT_NE(locked, nullptr);
  // Exactly one lock matters because the Ex calls refuse an object with two; a caller who locks it
  // again must first undo that lock.
  EXPECT_EQ(lockCount(locked), 1u);
  EXPECT_EQ(GlobalSize(GlobalHandle(locked)), 40u);
  EXPECT_TRUE(allBytesAre(locked, 0, 40, 0));
  EXPECT_EQ(sysKrnlGlobalFreePtrEx(locked), 1);
  EXPECT_EQ(GlobalHandle(locked), nullptr);  // the object is gone
}

TEST(LockedGlobalMemory, FailedAllocReturnsNull) {
  FailNextAllocation fail;
  EXPECT_EQ(sysKrnlGlobalAllocPtrEx(GHND, 40), nullptr);
}

TEST(LockedGlobalMemory, ReAllocKeepsContentsAndTheSingleLock) {
  void* locked = sysKrnlGlobalAllocPtrEx(GHND, 8);
  ASSERT_NE(locked, nullptr);
  // Seven letters and the terminator fill the 8 bytes exactly, so the string comparison after the
  // resize also shows that the last byte was carried over.
  std::memcpy(locked, "drawing", 8);
  void* resized = sysKrnlGlobalReAllocPtrEx(locked, 4096, GHND);
  ASSERT_NE(resized, nullptr);
  EXPECT_STREQ(static_cast<char*>(resized), "drawing");
  // The address may have changed, but the caller still holds one lock, so the result can go
  // straight to sysKrnlGlobalFreePtrEx.
  EXPECT_EQ(lockCount(resized), 1u);
  EXPECT_EQ(GlobalSize(GlobalHandle(resized)), 4096u);
  EXPECT_EQ(sysKrnlGlobalFreePtrEx(resized), 1);
}

// An object locked twice is refused by both calls, and keeps both locks.
TEST(LockedGlobalMemory, AnObjectLockedTwiceIsNeitherResizedNorFreed) {
  void* locked = sysKrnlGlobalAllocPtrEx(GHND, 8);
  ASSERT_NE(locked, nullptr);
  std::memcpy(locked, "twice", 6);
  // Locking again returns the same address and raises the count to 2, the state that both calls
  // must refuse.
  ASSERT_EQ(GlobalLock(GlobalHandle(locked)), locked);

  EXPECT_EQ(sysKrnlGlobalReAllocPtrEx(locked, 64, GHND), nullptr);
  EXPECT_EQ(lockCount(locked), 2u);
  EXPECT_EQ(sysKrnlGlobalFreePtrEx(locked), 0);
  EXPECT_EQ(lockCount(locked), 2u);
  EXPECT_STREQ(static_cast<char*>(locked), "twice");

  // Back to one lock, which the release accepts again. The refusals above were therefore about the
  // count and did no harm to the object.
  GlobalUnlock(GlobalHandle(locked));
  EXPECT_EQ(sysKrnlGlobalFreePtrEx(locked), 1);
}

TEST(LockedGlobalMemory, FailedReAllocLeavesTheOldObjectLockedAndIntact) {
  void* locked = sysKrnlGlobalAllocPtrEx(GHND, 8);
  ASSERT_NE(locked, nullptr);
  std::memcpy(locked, "intact", 7);
  {
    FailNextAllocation fail;
    EXPECT_EQ(sysKrnlGlobalReAllocPtrEx(locked, 4096, GHND), nullptr);
  }
  // A failed resize must not cost the caller the lock: the old address stays usable, and one
  // release still frees it.
  EXPECT_EQ(lockCount(locked), 1u);
  EXPECT_STREQ(static_cast<char*>(locked), "intact");
  EXPECT_EQ(sysKrnlGlobalFreePtrEx(locked), 1);
}

TEST(LockedGlobalMemory, RefusesNullAndAddressesOfNoObject) {
  char stack[8] = {};
  void* block = sysKrnlGlobalAllocPtr(66, 8);
  ASSERT_NE(block, nullptr);
  // Three kinds of wrong address: null, memory on the stack, and a block of the shared allocator,
  // which belongs to the other pair of calls. The release after the loop shows that this block was
  // left alone.
  for (void* address : {static_cast<void*>(nullptr), static_cast<void*>(stack), block}) {
    SCOPED_TRACE(address);
    EXPECT_EQ(sysKrnlGlobalReAllocPtrEx(address, 16, GHND), nullptr);
    EXPECT_EQ(sysKrnlGlobalFreePtrEx(address), 0);
  }
  EXPECT_EQ(sysKrnlGlobalFreePtr(block), 1);
}

TEST(PaperScaleListRelease, FreesTheRowsOnlyWhenCountedAndSet) {
  // Four rows are allocated for a count of 3: the count only has to be above zero for the release
  // to free the rows, and need not match the size of the block.
  PaperScaleList list = {3, static_cast<PaperScaleRow*>(sysKrnlGlobalAllocPtr(66, 4 * sizeof(PaperScaleRow)))};
  ASSERT_NE(list.rows, nullptr);
  EXPECT_EQ(sysKrnlReadPScaleDataFree(&list), 1);
  // Rows and count are both cleared, and that is what makes the second release below find nothing
  // to free.
  EXPECT_EQ(list.rows, nullptr);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(sysKrnlReadPScaleDataFree(&list), 0);  // a second release frees nothing

  // With a count of 0 the rows are not freed although the pointer is set, so the test has to free
  // them itself.
  PaperScaleList empty = {0, static_cast<PaperScaleRow*>(sysKrnlGlobalAllocPtr(66, sizeof(PaperScaleRow)))};
  EXPECT_EQ(sysKrnlReadPScaleDataFree(&empty), 0);
  EXPECT_NE(empty.rows, nullptr);  // left to its owner
  EXPECT_EQ(sysKrnlGlobalFreePtr(empty.rows), 1);
  EXPECT_EQ(sysKrnlReadPScaleDataFree(nullptr), 0);
}

}  // namespace
