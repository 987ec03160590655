// The process's clipboard: one opener at a time, data set only while it is
// open and released by its kind when emptied or replaced, the formats
// enumerated in the order they were set.
#include <cstring>

#include "RkWinTest.h"
#include "window_fixture.h"

namespace {

using wintest::WindowTest;

// A moveable block is reached only through GlobalLock, and the extra byte holds the terminator.
// The caller owns the block until SetClipboardData accepts it.
HGLOBAL textBlock(const char* text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
  std::strcpy(static_cast<char*>(GlobalLock(block)), text);
  GlobalUnlock(block);
  return block;
}

// The block holds a handle to a metafile, which is an object of its own. Freeing the memory alone
// would leave that metafile alive, so a clipboard that releases a picture has to delete both.
HGLOBAL pictureBlock() {
  HDC meta = CreateMetaFileA(nullptr);
  POINT line[] = {{0, 0}, {5, 5}};
  Polyline(meta, line, 2);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
  auto* p = static_cast<METAFILEPICT*>(GlobalLock(block));
  *p = {MM_ANISOTROPIC, 100, 100, CloseMetaFile(meta)};
  GlobalUnlock(block);
  return block;
}

class ClipboardTest : public WindowTest {};

TEST_F(ClipboardTest, DataIsSetAndTakenOnlyWhileItIsOpen) {
  HGLOBAL early = textBlock("early");
  EXPECT_EQ(SetClipboardData(CF_TEXT, early), nullptr) << "closed";
  // A refused SetClipboardData takes no ownership, so the block is still the test's to free.
  GlobalFree(early);
  HWND owner = makeTop("owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
  ASSERT_TRUE(OpenClipboard(owner));
  EXPECT_FALSE(OpenClipboard(nullptr)) << "one opener at a time";
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), owner);
  const UINT native = RegisterClipboardFormatA("Native");
  // This block is made first but set last, after the registered format and the picture, so that
  // the enumeration can be told apart from the order of creation.
  HGLOBAL text = textBlock("abc");
  HANDLE set = SetClipboardData(native, textBlock("xyz"));
  EXPECT_NE(set, nullptr);
  EXPECT_EQ(GetClipboardData(native), set);
  set = SetClipboardData(CF_METAFILEPICT, pictureBlock());
  EXPECT_NE(set, nullptr);
  EXPECT_EQ(GetClipboardData(CF_METAFILEPICT), set);
  EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
  // Enumeration starts with 0, goes on from the format last returned and ends with 0. The expected
  // order is not numeric either: registered formats start at 0xC000, CF_METAFILEPICT is 3 and
  // CF_TEXT is 1.
  EXPECT_EQ(EnumClipboardFormats(0), native);
  EXPECT_EQ(EnumClipboardFormats(native), static_cast<UINT>(CF_METAFILEPICT));
  EXPECT_EQ(EnumClipboardFormats(CF_METAFILEPICT), static_cast<UINT>(CF_TEXT));
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0u);
  EXPECT_EQ(CountClipboardFormats(), 3);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(GetClipboardData(CF_TEXT))), "abc");
  GlobalUnlock(text);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT)) << "asked without opening";
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr) << "closed";
  EXPECT_EQ(EnumClipboardFormats(0), 0u) << "closed";
}

TEST_F(ClipboardTest, EmptyingOrReplacingReleasesWhatTheClipboardHeld) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_METAFILEPICT, pictureBlock());
  SetClipboardData(CF_BITMAP, CreateBitmap(4, 4, 1, 24, nullptr));
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_METAFILE), 1u);
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_BITMAP), 1u);
  // Setting a format again replaces its data, so the live bitmaps stay at one and the formats at
  // two, the picture and the bitmap.
  SetClipboardData(CF_BITMAP, CreateBitmap(2, 2, 1, 24, nullptr));
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_BITMAP), 1u) << "the replaced bitmap is deleted";
  EXPECT_EQ(CountClipboardFormats(), 2);
  EmptyClipboard();
  EXPECT_EQ(CountClipboardFormats(), 0);
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_METAFILE), 0u) << "the picture's metafile goes with it";
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_BITMAP), 0u);
  SetClipboardData(CF_TEXT, textBlock("kept"));
  CloseClipboard();
  rk::wintest::reset();
  EXPECT_EQ(CountClipboardFormats(), 0) << "a test reset empties it";
  EXPECT_TRUE(OpenClipboard(nullptr)) << "and closes it";
  CloseClipboard();
}

}  // namespace
