// Bitmaps and DIBs: the device-depth copy of a small raster byte for byte,
// the 28-colour index image with its padding, bitmaps made from DIBs and
// copied back, cut-out and stretched copies that replace their source (or
// keep it when they fail), and images placed in drawing units.
#include <cstring>

#include "render_fixture.h"

namespace {

using namespace rendertest;

// Builds small bitmaps with known pixels, passes them through the library's DIB, clipping,
// stretching and placing calls, and compares the outcome as raw bytes or as text pictures with one
// letter per pixel. The source usually comes from bitmapOf, which draws through a memory DC
// compatible with the shared screen DC; DIB results land in a Dib, which frees them at the end of
// the test. The expected values count on unset pixels being the white background. Clipping and
// stretching delete their source when they succeed, so those tests then delete only the result.
class Bitmaps : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
  }
  void TearDown() override {
    ReleaseDC(nullptr, screen);
    RenderTest::TearDown();
  }
  // A cleared bitmap with the pixels set.
  HBITMAP bitmapOf(int width, int height, const std::vector<std::pair<POINT, COLORREF>>& pixels) {
    HBITMAP b = sysGdiCreateBitmap(screen, width, height);
    EXPECT_NE(b, nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(memory, b);
    for (const auto& [at, colour] : pixels) SetPixel(memory, at.x, at.y, colour);
    // The bitmap has to leave the memory DC before it is handed on: GDI allows a bitmap in only
    // one DC at a time, and a DIB can't be read from one that is still selected.
    SelectObject(memory, old);
    DeleteDC(memory);
    return b;
  }
  HDC screen = nullptr;
};

// Owns the two blocks a DIB call hands out and frees both in the destructor, so a failed ASSERT
// that leaves the test early still releases them. Pass it by reference, since a copy would free
// the same blocks again.
struct Dib {
  BITMAPINFO* info = nullptr;
  void* bits = nullptr;
  uint32_t bytes = 0;
  ~Dib() {
    sysKrnlGlobalFreePtr(info);
    sysKrnlGlobalFreePtr(bits);
  }
  std::vector<uint8_t> data() const {
    return bits ? std::vector<uint8_t>(static_cast<uint8_t*>(bits), static_cast<uint8_t*>(bits) + bytes)
                : std::vector<uint8_t>{};
  }
};

TEST_F(Bitmaps, ADeviceDepthCopyHoldsTheRowsBottomUpInBlueGreenRed) {
  HBITMAP b = bitmapOf(4, 3, {{{0, 0}, RGB(255, 0, 0)}, {{3, 0}, RGB(0, 0, 255)}, {{1, 2}, RGB(1, 2, 3)}});
  Dib d;
  d.bytes = sysGdiGetDib(screen, b, 0, &d.info, &d.bits);
  // Four pixels of three bytes make rows of 12, already a multiple of four, so three rows give 36
  // bytes with no padding.
  ASSERT_EQ(d.bytes, 36u);
  EXPECT_EQ(d.info->bmiHeader.biBitCount, 24);
  EXPECT_EQ(d.info->bmiHeader.biSizeImage, 36u);
  // RGB(1, 2, 3) at column 1 of row 2 shows both orders at once: it stands in the first stored
  // row, at bytes 3 to 5, as 3, 2, 1.
  std::vector<uint8_t> expected = {
      255, 255, 255, 3,   2,   1,   255, 255, 255, 255, 255, 255,  // row 2 (bottom) first
      255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,  // row 1
      0,   0,   255, 255, 255, 255, 255, 255, 255, 255, 0,   0,    // row 0: red, white, white, blue
  };
  EXPECT_EQ(d.data(), expected);
  sysGdiDeleteBitmap(b);
}

TEST_F(Bitmaps, AnIndexImageNumbersTheColoursAndPadsItsRows) {
  HBITMAP b = bitmapOf(10, 2, {{{0, 0}, RGB(255, 0, 0)}, {{1, 0}, RGB(0, 0, 255)}, {{9, 1}, RGB(12, 34, 56)}});
  Dib d;
  d.bytes = sysGdiGetDib(screen, b, 1, &d.info, &d.bits);
  ASSERT_EQ(d.bytes, 24u) << "rows of 12";
  const BITMAPINFOHEADER& h = d.info->bmiHeader;
  // The header reports the padded width, 12 for a bitmap of 10, because one-byte pixels must fill
  // rows to a multiple of four.
  EXPECT_EQ(h.biWidth, 12);
  EXPECT_EQ(h.biHeight, 2);
  EXPECT_EQ(h.biBitCount, 8);
  EXPECT_EQ(h.biSizeImage, 24u);
  EXPECT_EQ(d.info->bmiColors[0].rgbRed, 255) << "entry 0: the background";
  EXPECT_EQ(d.info->bmiColors[2].rgbRed, 255);
  EXPECT_EQ(d.info->bmiColors[2].rgbGreen, 0);
  EXPECT_EQ(d.info->bmiColors[28].rgbRed, 0) << "entries past 27 are zero";
  std::vector<uint8_t> bits = d.data();
  // Row 1 of the bitmap comes first: an unknown colour and the padding are 0.
  EXPECT_EQ(std::vector<uint8_t>(bits.begin(), bits.begin() + 12), std::vector<uint8_t>(12, 0));
  // The top row begins with red as index 2 and blue as index 5, their slots in the colour table;
  // white is index 0, the same value as the padding.
  std::vector<uint8_t> top(bits.begin() + 12, bits.end());
  EXPECT_EQ(top, (std::vector<uint8_t>{2, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  sysGdiDeleteBitmap(b);
  // The pointer starts out non-null so that the check below proves the failing call itself cleared
  // it.
  BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(1);
  void* none = nullptr;
  EXPECT_EQ(sysGdiGetDib(screen, nullptr, 1, &info, &none), 0u);
  EXPECT_EQ(info, nullptr);
}

TEST_F(Bitmaps, ADibMadeIntoABitmapOnAWindowCopiesBackTheSame) {
  DrawWindowRecord* w = drawingWindow(64, 48);
  HBITMAP b = bitmapOf(5, 3, {{{0, 0}, RGB(9, 8, 7)}, {{4, 2}, RGB(200, 100, 50)}});
  Dib first;
  first.bytes = sysVgdiGetDib(w, b, 0, &first.info, &first.bits);
  // Five pixels take 15 bytes, padded to 16, and three rows make 48. The padding bytes are part of
  // the comparison below too.
  ASSERT_EQ(first.bytes, 48u);
  HBITMAP copy = sysVgdiSetDib(w, first.info, first.bits);
  ASSERT_NE(copy, nullptr);
  Dib second;
  second.bytes = sysVgdiGetDib(w, copy, 0, &second.info, &second.bits);
  EXPECT_EQ(second.data(), first.data());
  EXPECT_EQ(std::memcmp(&second.info->bmiHeader, &first.info->bmiHeader, sizeof(BITMAPINFOHEADER)), 0);
  // Only the bit count differs from the header accepted above, so the refusal can come from
  // nothing but the depth.
  BITMAPINFO bad{};
  bad.bmiHeader = first.info->bmiHeader;
  bad.bmiHeader.biBitCount = 16;
  EXPECT_EQ(sysVgdiSetDib(w, &bad, first.bits), nullptr);
  EXPECT_EQ(sysVgdiSetDib(nullptr, first.info, first.bits), nullptr);
  EXPECT_EQ(sysVgdiGetDib(nullptr, b, 0, &second.info, &second.bits), 0u);
  sysGdiDeleteBitmap(b);
  sysGdiDeleteBitmap(copy);
}

TEST_F(Bitmaps, ACutOutCopyHoldsTheLowerRightQuarterAndReplacesItsSource) {
  // The marks sit on the edges of the cut: (50, 40) is its first pixel, (99, 79) its last, and
  // (49, 39) lies just outside, so an offset of one pixel changes the ink count of 2.
  HBITMAP b = bitmapOf(100, 80, {{{50, 40}, RGB(255, 0, 0)}, {{99, 79}, RGB(0, 0, 255)}, {{49, 39}, RGB(0, 255, 0)}});
  // Counted after the source was made; one bitmap created and one deleted bring the total back to
  // this number.
  size_t bitmaps = rk::wintest::liveGdiObjects(OBJ_BITMAP);
  POINT from{50, 40};
  HBITMAP quarter = sysGdiClipBitmap(screen, b, &from, 50, 40, SRCCOPY);
  ASSERT_NE(quarter, nullptr);
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_BITMAP), bitmaps) << "one made, the source deleted";
  BITMAP info{};
  EXPECT_EQ(GetObjectA(b, sizeof info, &info), 0) << "the source is gone";
  std::vector<std::string> pic = picture(quarter, 50, 40);
  EXPECT_EQ(pic[0][0], 'r');
  EXPECT_EQ(pic[39][49], 'b');
  EXPECT_EQ(inkCount(quarter, 50, 40), 2);
  sysGdiDeleteBitmap(quarter);
}

TEST_F(Bitmaps, AStretchedCopyRepeatsEachPixelAndAFailedOneKeepsTheSource) {
  std::vector<std::pair<POINT, COLORREF>> black;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Black where x + y is even gives "#.#." over ".#.#"; doubled both ways, each pixel becomes
      // a block of two by two.
      if ((x + y) % 2 == 0) black.push_back({{x, y}, RGB(0, 0, 0)});
    }
  }
  HBITMAP checker = bitmapOf(4, 2, black);
  HBITMAP big = sysGdiStretchBitmap(screen, checker, 8, 4, SRCCOPY);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(picture(big, 8, 4), (std::vector<std::string>{"##..##..", "##..##..", "..##..##", "..##..##"}));
  // The argument is how many more creations succeed, so 0 fails the very next one and -1 ends the
  // failing.
  rk::wintest::failGdiCreationsAfter(0);
  EXPECT_EQ(sysGdiStretchBitmap(screen, big, 16, 8, SRCCOPY), nullptr);
  POINT from{0, 0};
  EXPECT_EQ(sysGdiClipBitmap(screen, big, &from, 2, 2, SRCCOPY), nullptr);
  rk::wintest::failGdiCreationsAfter(-1);
  BITMAP info{};
  EXPECT_NE(GetObjectA(big, sizeof info, &info), 0) << "kept after the failures";
  EXPECT_EQ(picture(big, 8, 4)[0], "##..##..");
  sysGdiDeleteBitmap(big);
}

TEST_F(Bitmaps, ImagesArePlacedAndTakenInDrawingUnits) {
  HBITMAP stamp = bitmapOf(2, 2, {{{0, 0}, RGB(255, 0, 0)}, {{1, 1}, RGB(255, 0, 0)}});
  // Drawing units run upwards and device rows downwards, so device y is 15 - y: 11 becomes row 4
  // and 7 becomes row 8.
  HBITMAP bmp = openBitmap(0, 0, 15, 15, 16, 16);
  Vector at{4, 11};  // device (4, 4)
  EXPECT_EQ(sysVgdiDrawImage(stamp, &at, SRCCOPY), 1);
  // The target is four pixels square, so each stamp pixel grows to two by two: the upper red one
  // fills columns 8 and 9 of rows 4 and 5, the lower one columns 10 and 11 from row 6.
  Vector p1{8, 11}, p2{12, 7};  // device (8, 4) to (12, 8)
  EXPECT_EQ(sysVgdiStretchDrawImage(stamp, &p1, &p2, SRCCOPY), 1);
  HBITMAP taken = sysGdiCreateBitmap(screen, 2, 2);
  // Read back while the call is still open, because the position is given in that call's drawing
  // units. The bitmap passed in is two by two, so the result is the stamp as first drawn.
  EXPECT_EQ(sysVgdiGetImage(taken, &at), 1);
  EXPECT_EQ(sysVgdiEndGdiCall(), 1u);
  std::vector<std::string> pic = picture(bmp, 16, 16);
  EXPECT_EQ(pic[4], "....r...rr......");
  EXPECT_EQ(pic[5], ".....r..rr......");
  EXPECT_EQ(pic[6], "..........rr....");
  EXPECT_EQ(picture(taken, 2, 2), (std::vector<std::string>{"r.", ".r"}));
  sysGdiDeleteBitmap(taken);
  sysGdiDeleteBitmap(stamp);
  sysVgdiDeleteBitmap(bmp);
}

TEST_F(Bitmaps, ANewBitmapIsClearedToTheBackground) {
  // Blue, unlike the usual white, shows that clearing uses the current background rather than a
  // fixed colour.
  ASSERT_EQ(sysGdiRebuildSysColors(RGB(0, 0, 255)), 1);
  HBITMAP b = sysGdiCreateBitmap(screen, 3, 2);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(picture(b, 3, 2), (std::vector<std::string>{"bbb", "bbb"}));
  sysGdiDeleteBitmap(b);
  ASSERT_EQ(sysGdiRebuildSysColors(RGB(255, 255, 255)), 1);
  size_t before = rk::wintest::liveGdiObjects();
  rk::wintest::failGdiCreationsAfter(1);  // the bitmap, not its memory DC
  EXPECT_EQ(sysGdiCreateBitmap(screen, 3, 2), nullptr);
  rk::wintest::failGdiCreationsAfter(-1);
  EXPECT_EQ(rk::wintest::liveGdiObjects(), before) << "nothing is left of a failed bitmap";
}

}  // namespace
