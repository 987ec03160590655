// Global memory objects: lock counts, the handle found from an address, the
// rules of reallocation for locked, unlocked and fixed objects, zeroing.
#include <gtest/gtest.h>

#include <cstring>

#include "RkPlatform.h"
#include "RkWin.h"

namespace {

// The range is half open: from 10 to 40 checks bytes 10 through 39, and an empty range counts as
// true. Nothing here knows the object's size, so the caller must keep `to` within it.
bool allBytesAre(const void* block, size_t from, size_t to, unsigned char value) {
  const unsigned char* p = static_cast<const unsigned char*>(block);
  for (size_t i = from; i < to; ++i) {
    if (p[i] != value) return false;
  }
  return true;
}

TEST(GlobalMemory, LockCountsUpAndUnlockTellsWhetherStillLocked) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 16);
  ASSERT_NE(mem, nullptr);
  EXPECT_EQ(GlobalFlags(mem) & GMEM_LOCKCOUNT, 0u);
  void* p = GlobalLock(mem);
  ASSERT_NE(p, nullptr);
  // A second lock must give the same address, and each lock adds one to the count, hence 2 below.
  EXPECT_EQ(GlobalLock(mem), p);
  EXPECT_EQ(GlobalFlags(mem) & GMEM_LOCKCOUNT, 2u);
  EXPECT_TRUE(GlobalUnlock(mem));  // still locked once
  EXPECT_EQ(GlobalFlags(mem) & GMEM_LOCKCOUNT, 1u);
  // Plants a value other than ERROR_SUCCESS, so that the check after the unlock passes only if
  // GlobalUnlock itself reset the last error.
  SetLastError(ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(GlobalUnlock(mem));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));  // unlocked, no failure
  // The return value is FALSE again, as for the final unlock above; only the last error tells the
  // two cases apart.
  EXPECT_FALSE(GlobalUnlock(mem));
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));  // was not locked
  EXPECT_EQ(GlobalFree(mem), nullptr);
}

TEST(GlobalMemory, HandleIsFoundFromTheLockedAddress) {
  HGLOBAL movable = GlobalAlloc(GHND, 24);
  HGLOBAL fixed = GlobalAlloc(GPTR, 24);
  void* p = GlobalLock(movable);
  EXPECT_EQ(GlobalHandle(p), movable);
  EXPECT_EQ(GlobalLock(fixed), static_cast<void*>(fixed));  // a fixed object is its address
  EXPECT_EQ(GlobalHandle(fixed), fixed);
  EXPECT_EQ(GlobalFlags(fixed) & GMEM_LOCKCOUNT, 0u);        // and never counts locks
  int local = 0;
  EXPECT_EQ(GlobalHandle(&local), nullptr);
  // Only the start of the block leads back to the handle, not an address inside it.
  EXPECT_EQ(GlobalHandle(static_cast<char*>(p) + 1), nullptr);
  EXPECT_EQ(GlobalFree(movable), nullptr);  // freed though locked
  // After the free, p serves only as a value to look up and is never read through.
  EXPECT_EQ(GlobalHandle(p), nullptr);
  EXPECT_EQ(GlobalFree(fixed), nullptr);
}

TEST(GlobalMemory, UnknownHandlesAreRefused) {
  int local = 0;
  HGLOBAL bogus = &local;
  EXPECT_EQ(GlobalLock(bogus), nullptr);
  EXPECT_FALSE(GlobalUnlock(bogus));
  EXPECT_EQ(GlobalFlags(bogus), static_cast<UINT>(GMEM_INVALID_HANDLE));
  EXPECT_EQ(GlobalSize(bogus), 0u);
  EXPECT_EQ(GlobalReAlloc(bogus, 8, GMEM_MOVEABLE), nullptr);
  EXPECT_EQ(GlobalFree(bogus), bogus);  // failure gives the handle back
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
}

TEST(GlobalMemory, ZeroInitZeroesTheObjectAndTheGrownPart) {
  HGLOBAL mem = GlobalAlloc(GHND, 10);
  unsigned char* p = static_cast<unsigned char*>(GlobalLock(mem));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(allBytesAre(p, 0, 10, 0));
  // Marks the ten old bytes with a nonzero value, so that kept bytes can be told from zeroed ones
  // after growth.
  std::memset(p, 0x77, 10);
  GlobalUnlock(mem);
  ASSERT_EQ(GlobalReAlloc(mem, 40, GMEM_MOVEABLE | GMEM_ZEROINIT), mem);
  EXPECT_EQ(GlobalSize(mem), 40u);
  // The object was unlocked and could move, so its address has to be fetched again.
  p = static_cast<unsigned char*>(GlobalLock(mem));
  EXPECT_TRUE(allBytesAre(p, 0, 10, 0x77));
  EXPECT_TRUE(allBytesAre(p, 10, 40, 0));
  GlobalFree(mem);
}

// Each row builds a fresh 16-byte object, brings it to the wanted lock count, reallocates it and
// then checks handle, count, size, address and content. Growth fails where the object may not
// move: when it is locked or fixed and GMEM_MOVEABLE is not passed.
TEST(GlobalMemory, ReAllocMovesOnlyWhatMayMove) {
  struct Case {
    const char* why;
    UINT allocFlags;
    int locks;     // locks held during the reallocation
    UINT flags;    // of the reallocation
    size_t bytes;  // new size (old: 16)
    bool succeeds;
  };
  // The twice locked row passes GMEM_ZEROINIT but not GMEM_MOVEABLE, so it also shows that zeroing
  // alone gives no leave to move.
  const Case cases[] = {
      {"unlocked movable grows", GMEM_MOVEABLE, 0, 0, 64, true},
      {"locked movable grows with GMEM_MOVEABLE", GMEM_MOVEABLE, 1, GMEM_MOVEABLE, 64, true},
      {"locked movable cannot grow without GMEM_MOVEABLE", GMEM_MOVEABLE, 1, 0, 64, false},
      {"twice locked movable cannot grow either", GMEM_MOVEABLE, 2, GMEM_ZEROINIT, 64, false},
      {"locked movable shrinks in place", GMEM_MOVEABLE, 1, 0, 8, true},
      {"fixed cannot grow without GMEM_MOVEABLE", GMEM_FIXED, 0, 0, 64, false},
      {"fixed grows with GMEM_MOVEABLE", GMEM_FIXED, 0, GMEM_MOVEABLE, 64, true},
      {"fixed shrinks in place", GMEM_FIXED, 0, 0, 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    HGLOBAL mem = GlobalAlloc(c.allocFlags, 16);
    ASSERT_NE(mem, nullptr);
    // Every row needs one lock to fill the object. That lock counts as the first, so the loop
    // below starts at 1: two locks take one more pass, one takes none, and for zero this lock is
    // undone.
    char* p = static_cast<char*>(GlobalLock(mem));
    std::memset(p, 'k', 16);
    for (int i = 1; i < c.locks; ++i) GlobalLock(mem);
    if (c.locks == 0) GlobalUnlock(mem);
    HGLOBAL result = GlobalReAlloc(mem, c.bytes, c.flags);
    EXPECT_EQ(result != nullptr, c.succeeds);
    // A null result leaves the old handle in force. On success the new one must be used, since a
    // fixed object that moves changes its handle along with its address.
    HGLOBAL now = result ? result : mem;
    if (c.allocFlags & GMEM_MOVEABLE) {
      if (result) {
        EXPECT_EQ(result, mem);  // a movable object keeps its handle
      }
      EXPECT_EQ(GlobalFlags(now) & GMEM_LOCKCOUNT, static_cast<UINT>(c.locks));
    }
    EXPECT_EQ(GlobalSize(now), c.succeeds ? c.bytes : 16u);
    char* q = static_cast<char*>(GlobalLock(now));
    ASSERT_NE(q, nullptr);
    if (!c.succeeds) {
      EXPECT_EQ(q, p);  // a failed reallocation leaves the object where it was
    }
    // Only the smaller of the two sizes survives: 16 bytes when growing to 64, 8 when shrinking to
    // 8. Grown bytes are not checked, as no succeeding row asks for zeroing.
    EXPECT_TRUE(allBytesAre(q, 0, c.bytes < 16 ? c.bytes : 16, 'k'));
    EXPECT_EQ(GlobalHandle(q), now);
    EXPECT_EQ(GlobalFree(now), nullptr);
  }
}

TEST(GlobalMemory, MovableObjectOfNoBytesIsDiscardedUntilReallocated) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(mem, nullptr);
  EXPECT_EQ(GlobalLock(mem), nullptr);
  EXPECT_NE(GlobalFlags(mem) & GMEM_DISCARDED, 0u);
  ASSERT_EQ(GlobalReAlloc(mem, 12, GMEM_MOVEABLE | GMEM_ZEROINIT), mem);
  void* p = GlobalLock(mem);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(allBytesAre(p, 0, 12, 0));
  // Compares the whole flags word: 1 means one lock and no GMEM_DISCARDED bit, so the failed lock
  // on the empty object was not counted.
  EXPECT_EQ(GlobalFlags(mem), 1u);
  EXPECT_EQ(GlobalFree(mem), nullptr);
}

TEST(GlobalMemory, FailedReAllocUnderTheFaultSwitchKeepsTheObject) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 16);
  char* p = static_cast<char*>(GlobalLock(mem));
  std::memset(p, 'z', 16);
  GlobalUnlock(mem);
  // A null heap sets the switch for all heaps, and 0 makes the very next allocation fail. Growing
  // from 16 to 4096 bytes runs into it.
  rkHeapFailAfter(nullptr, 0);
  EXPECT_EQ(GlobalReAlloc(mem, 4096, GMEM_MOVEABLE), nullptr);
  // The switch outlasts the test unless cleared, and would make allocations in later tests fail.
  rkHeapFailAfter(nullptr, -1);
  EXPECT_EQ(GlobalSize(mem), 16u);
  EXPECT_EQ(GlobalLock(mem), p);
  EXPECT_TRUE(allBytesAre(p, 0, 16, 'z'));
  EXPECT_EQ(GlobalFree(mem), nullptr);
}

}  // namespace
