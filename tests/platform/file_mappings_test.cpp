// Named memory blocks: one block per name with "already exists" for later
// creators, zero-filled data shared by every view, life while any handle or
// view holds the block, ranges of views, and failures that leave nothing.
#include <gtest/gtest.h>

#include <cstring>

#include "RkPlatform.h"
#include "RkWin.h"

namespace {

// INVALID_HANDLE_VALUE asks for a block with no disk file behind it. The high half of the size is
// fixed at 0, so size is the whole byte count, and a null name makes a block that later creators
// cannot find.
HANDLE createBlock(const char* name, DWORD size) {
  return CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, name);
}

TEST(FileMappings, ASecondCreatorOfANameGetsTheSameZeroFilledBlock) {
  size_t before = rkFileMappingLiveBlocks();
  HANDLE first = createBlock("fm_same", 64);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  auto* a = static_cast<unsigned char*>(MapViewOfFile(first, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(a, nullptr);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(a[i], 0) << i;
  a[10] = 0x5A;
  HANDLE second = createBlock("fm_same", 8);  // the size asked for no longer counts
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // Both creations return a usable handle, so the last error alone tells a new block from a shared
  // one. It has to be read before another call can replace it.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  auto* b = static_cast<unsigned char*>(MapViewOfFile(second, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  EXPECT_EQ(b, a);
  EXPECT_EQ(b[10], 0x5A);
  EXPECT_EQ(rkFileMappingLiveBlocks(), before + 1);
  // a and b are one address, yet each MapViewOfFile needs its own unmap. The live count drops back
  // only when two views and two handles are gone.
  EXPECT_TRUE(UnmapViewOfFile(a));
  EXPECT_TRUE(UnmapViewOfFile(b));
  EXPECT_TRUE(CloseHandle(first));
  EXPECT_TRUE(CloseHandle(second));
  EXPECT_EQ(rkFileMappingLiveBlocks(), before);
}

TEST(FileMappings, ABlockLivesWhileAViewOrAHandleHoldsIt) {
  size_t before = rkFileMappingLiveBlocks();
  HANDLE h = createBlock("fm_life", 32);
  auto* view = static_cast<char*>(MapViewOfFile(h, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  std::strcpy(view, "kept");
  CloseHandle(h);  // the view still holds it
  HANDLE again = createBlock("fm_life", 32);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_STREQ(static_cast<char*>(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 0)), "kept");
  UnmapViewOfFile(view);
  UnmapViewOfFile(view);  // both views are of one address
  // Two maps were made and two undone, so a third must fail even though the handle in again still
  // keeps the block alive.
  EXPECT_FALSE(UnmapViewOfFile(view));
  CloseHandle(again);
  EXPECT_EQ(rkFileMappingLiveBlocks(), before);
  HANDLE fresh = createBlock("fm_life", 32);  // the name is free again: a new, empty block
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  auto* empty = static_cast<char*>(MapViewOfFile(fresh, FILE_MAP_READ, 0, 0, 0));
  EXPECT_EQ(*empty, 0);
  CloseHandle(fresh);
  EXPECT_EQ(rkFileMappingLiveBlocks(), before + 1) << "its view still holds it";
  UnmapViewOfFile(empty);
  EXPECT_EQ(rkFileMappingLiveBlocks(), before);
}

TEST(FileMappings, RefusesWhatItCannotServe) {
  size_t before = rkFileMappingLiveBlocks();
  struct Case {
    const char* why;
    HANDLE file;
    DWORD protect;
    DWORD size;
  };
  // Each row spoils one argument and keeps the others valid, so a refusal can have only one cause.
  const Case cases[] = {{"a file of the disk", reinterpret_cast<HANDLE>(0x100), PAGE_READWRITE, 16},
                        {"an unknown protection", INVALID_HANDLE_VALUE, 0x40, 16},
                        {"a new block of no bytes", INVALID_HANDLE_VALUE, PAGE_READWRITE, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(CreateFileMappingA(c.file, nullptr, c.protect, 0, c.size, "fm_refused"), nullptr);
  }
  HANDLE h = createBlock(nullptr, 16);
  EXPECT_EQ(MapViewOfFile(h, FILE_MAP_READ, 0, 16, 0), nullptr);  // offset at the end
  EXPECT_EQ(MapViewOfFile(h, FILE_MAP_READ, 0, 8, 9), nullptr);   // range beyond it
  // 8 + 8 = 16 ends exactly at the end of the block and is accepted, where 8 + 9 = 17 was not.
  char* tail = static_cast<char*>(MapViewOfFile(h, FILE_MAP_READ, 0, 8, 8));
  EXPECT_NE(tail, nullptr);
  EXPECT_EQ(MapViewOfFile(nullptr, FILE_MAP_READ, 0, 0, 0), nullptr);
  int local = 0;
  EXPECT_FALSE(UnmapViewOfFile(&local));
  EXPECT_TRUE(UnmapViewOfFile(tail));
  CloseHandle(h);
  // From here the creation must run out of memory, until the call with -1 lifts the failure. The
  // checks between are EXPECT, not ASSERT, so that call is reached even when they fail.
  rkHeapFailAfter(nullptr, 0);
  EXPECT_EQ(createBlock("fm_no_memory", 16), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  rkHeapFailAfter(nullptr, -1);
  EXPECT_EQ(rkFileMappingLiveBlocks(), before);
}

TEST(FileMappings, UnnamedBlocksAreEachTheirOwn) {
  HANDLE a = createBlock(nullptr, 16);
  HANDLE b = createBlock(nullptr, 16);
  void* va = MapViewOfFile(a, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  void* vb = MapViewOfFile(b, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  // Both views are still mapped when compared, so a difference cannot come from one address being
  // given out twice in turn.
  EXPECT_NE(va, vb);
  UnmapViewOfFile(va);
  UnmapViewOfFile(vb);
  CloseHandle(a);
  CloseHandle(b);
}

}  // namespace
