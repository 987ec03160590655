// Drawing on the headless rasters, pixel by pixel: lines leave out their
// last pixel, XOR and NOT-XOR pens restore what they cross when drawn
// twice, blits combine source, pattern and destination as their raster
// operation says (with the monochrome conversions), fills and window
// surfaces; objects selected into a DC cannot be deleted; fonts measure
// with fixed metrics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkWinTest.h"

namespace {

// Each test draws into a white 8 x 8 colour bitmap selected into a memory DC. TearDown selects the
// old bitmap back first, because a selected object cannot be deleted, and then expects no live GDI
// objects, so a test has to free all it creates.
class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rk::wintest::reset();
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(8, 8, 1, 24, nullptr);
    old = SelectObject(dc, bitmap);
    RECT all{0, 0, 8, 8};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  void TearDown() override {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EXPECT_EQ(rk::wintest::liveGdiObjects(), 0u);
    rk::wintest::reset();
  }
  // Rows of the raster: '#' black, '.' white, '?' any other colour.
  std::vector<std::string> picture(HBITMAP b, int w, int h) {
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
      std::string row;
      for (int x = 0; x < w; ++x) {
        COLORREF c = rk::wintest::bitmapPixel(b, x, y);
        // Anything but pure black or white becomes '?', so a picture shows where a colour lies but
        // not which one; tests that care about the colour read the pixel.
        row += c == RGB(0, 0, 0) ? '#' : c == RGB(255, 255, 255) ? '.' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
};

TEST_F(DrawingTest, LinesLeaveOutTheirLastPixel) {
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 4, 0);
  // The corner (3, 2) is left out by the first segment and painted by the second, which in turn
  // stops before (3, 5). The column therefore covers rows 2 to 4.
  POINT points[] = {{0, 2}, {3, 2}, {3, 5}};
  Polyline(dc, points, 3);
  MoveToEx(dc, 5, 7, nullptr);
  LineTo(dc, 7, 5);
  EXPECT_EQ(picture(bitmap, 8, 8), (std::vector<std::string>{"####....",
                                                             "........",
                                                             "####....",
                                                             "...#....",
                                                             "...#....",
                                                             "........",
                                                             "......#.",
                                                             ".....#.."}));
  POINT at;
  // MoveToEx hands back the position it replaces. LineTo left it at its end point (7, 5), although
  // that pixel was not painted.
  MoveToEx(dc, 1, 1, &at);
  EXPECT_EQ(at.x, 7) << "the current position follows LineTo, not Polyline";
  EXPECT_EQ(at.y, 5);
}

TEST_F(DrawingTest, XorAndNotXorPensRestoreTheRasterWhenDrawnTwice) {
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ previous = SelectObject(dc, red);
  // A pixel that is neither black nor white on the line's path shows that the second pass restores
  // arbitrary colours too.
  SetPixel(dc, 2, 3, RGB(10, 20, 30));
  struct Case {
    const char* why;
    int rop;
    COLORREF onWhite;
  };
  // Red over white: XOR flips the red channel and gives (0, 255, 255), and NOT-XOR is the inverse
  // of that, (255, 0, 0). R2_NOT ignores the pen and turns white into black.
  const Case cases[] = {{"xor", R2_XORPEN, RGB(0, 255, 255)}, {"not xor", R2_NOTXORPEN, RGB(255, 0, 0)},
                        {"not", R2_NOT, RGB(0, 0, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // SetROP2 returns the previous mode, and 0 means that it failed.
    EXPECT_NE(SetROP2(dc, c.rop), 0);
    for (int pass = 0; pass < 2; ++pass) {
      MoveToEx(dc, 0, 3, nullptr);
      LineTo(dc, 6, 3);
      if (pass == 0) {
        EXPECT_EQ(GetPixel(dc, 0, 3), c.onWhite);
        EXPECT_EQ(GetPixel(dc, 6, 3), RGB(255, 255, 255)) << "the last pixel";
      }
    }
    EXPECT_EQ(GetPixel(dc, 0, 3), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, 2, 3), RGB(10, 20, 30));
  }
  // Copy mode is put back first, so that the pen alone decides whether the next line shows.
  SetROP2(dc, R2_COPYPEN);
  SelectObject(dc, GetStockObject(NULL_PEN));
  LineTo(dc, 0, 0);
  EXPECT_EQ(GetPixel(dc, 3, 1), RGB(255, 255, 255)) << "a null pen draws nothing";
  SelectObject(dc, previous);
  DeleteObject(red);
  // The drawing modes run from 1 to 16, so 17 is the first value above the range.
  EXPECT_EQ(SetROP2(dc, 17), 0);
}

TEST_F(DrawingTest, BlitsCombineSourcePatternAndDestination) {
  HDC source = CreateCompatibleDC(dc);
  HBITMAP pattern = CreateBitmap(2, 2, 1, 24, nullptr);
  HGDIOBJ keep = SelectObject(source, pattern);
  SetPixel(source, 0, 0, RGB(255, 0, 0));
  SetPixel(source, 1, 0, RGB(0, 0, 255));
  SetPixel(source, 0, 1, RGB(255, 255, 255));
  SetPixel(source, 1, 1, RGB(0, 0, 0));
  ASSERT_TRUE(BitBlt(dc, 3, 3, 2, 2, source, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 4, 3), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(0, 0, 0));
  // The destination already equals the source here, and a value XORed with itself is zero, so all
  // four pixels turn black whatever their colour was.
  BitBlt(dc, 3, 3, 2, 2, source, 0, 0, SRCINVERT);
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(0, 0, 0)) << "the same source twice cancels out";
  EXPECT_EQ(GetPixel(dc, 3, 4), RGB(0, 0, 0));
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  HGDIOBJ oldBrush = SelectObject(dc, green);
  PatBlt(dc, 0, 0, 2, 1, PATCOPY);
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
  // DSTINVERT uses neither source nor brush: the green just painted becomes its complement (255,
  // 0, 255).
  PatBlt(dc, 0, 0, 2, 1, DSTINVERT);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 255));
  // WHITENESS needs no source, so a null source DC is accepted here, while SRCCOPY below must
  // refuse it.
  BitBlt(dc, 6, 6, 2, 2, nullptr, 0, 0, WHITENESS);
  EXPECT_EQ(GetPixel(dc, 7, 7), RGB(255, 255, 255));
  EXPECT_FALSE(BitBlt(dc, 0, 0, 2, 2, nullptr, 0, 0, SRCCOPY)) << "a source operation without a source";
  // Brush and pattern leave their DCs before they are deleted, or the deletion would be refused
  // and TearDown would count them.
  SelectObject(dc, oldBrush);
  DeleteObject(green);
  SelectObject(source, keep);
  DeleteObject(pattern);
  DeleteDC(source);
}

// A pattern brush tiles its bitmap from the device origin; inverting with
// it twice gives the destination back; the bitmap may go at once.
TEST_F(DrawingTest, APatternBrushTilesItsBitmapAndInvertsTwiceToNothing) {
  HDC source = CreateCompatibleDC(dc);
  HBITMAP tile = CreateBitmap(2, 2, 1, 24, nullptr);
  HGDIOBJ keep = SelectObject(source, tile);
  SetPixel(source, 0, 0, RGB(0, 0, 0));
  SetPixel(source, 1, 0, RGB(255, 255, 255));
  SetPixel(source, 0, 1, RGB(255, 255, 255));
  SetPixel(source, 1, 1, RGB(0, 0, 0));
  SelectObject(source, keep);
  DeleteDC(source);
  HBRUSH brush = CreatePatternBrush(tile);
  ASSERT_NE(brush, nullptr);
  // The tile is deleted before the brush is first used, so the painting below works only if the
  // brush does not depend on the bitmap handle.
  DeleteObject(tile);
  EXPECT_EQ(CreatePatternBrush(nullptr), nullptr);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  // The tile is black where x and y are both even or both odd. In the area painted, x from 1 to 4
  // and y from 1 to 3, that gives (1, 1), (3, 1), (2, 2), (4, 2), (1, 3) and (3, 3).
  PatBlt(dc, 1, 1, 4, 3, PATCOPY);
  EXPECT_EQ(picture(bitmap, 6, 5), (std::vector<std::string>{"......", ".#.#..", "..#.#.", ".#.#..", "......"}))
      << "the tile stands on the device origin, not on the blit's corner";
  // The inverted area is larger than the painted one, so untouched white pixels have to come back
  // as well.
  PatBlt(dc, 0, 0, 6, 5, PATINVERT);
  PatBlt(dc, 0, 0, 6, 5, PATINVERT);
  EXPECT_EQ(picture(bitmap, 6, 5), (std::vector<std::string>{"......", ".#.#..", "..#.#.", ".#.#..", "......"}));
  SelectObject(dc, oldBrush);
  DeleteObject(brush);
}

TEST_F(DrawingTest, MonochromeAndColourConvertThroughTheBackgroundAndTextColours) {
  HDC mono = CreateCompatibleDC(dc);
  HBITMAP mask = CreateCompatibleBitmap(mono, 2, 1);  // a fresh memory DC makes monochrome bitmaps
  BITMAP info;
  GetObjectA(mask, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  HGDIOBJ keep = SelectObject(mono, mask);
  SetPixel(dc, 0, 0, RGB(1, 2, 3));
  SetPixel(dc, 1, 0, RGB(200, 0, 0));
  // For colour to monochrome the background colour of the source DC decides: pixels equal to it
  // become white, others black. It must be set before the blit.
  SetBkColor(dc, RGB(1, 2, 3));
  BitBlt(mono, 0, 0, 2, 1, dc, 0, 0, SRCCOPY);
  EXPECT_EQ(rk::wintest::bitmapPixel(mask, 0, 0), RGB(255, 255, 255)) << "the source's background colour";
  EXPECT_EQ(rk::wintest::bitmapPixel(mask, 1, 0), RGB(0, 0, 0));
  // For the way back, the colours of the destination DC count. They differ from those used above,
  // so the result cannot be a copy of the original pixels.
  SetTextColor(dc, RGB(9, 9, 9));
  SetBkColor(dc, RGB(7, 7, 7));
  BitBlt(dc, 4, 4, 2, 1, mono, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(7, 7, 7)) << "white takes the background colour";
  EXPECT_EQ(GetPixel(dc, 5, 4), RGB(9, 9, 9)) << "black takes the text colour";
  SelectObject(mono, keep);
  DeleteObject(mask);
  DeleteDC(mono);
}

TEST_F(DrawingTest, SelectedObjectsCannotBeDeletedAndStockOnesNever) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 1, 1));
  HGDIOBJ previous = SelectObject(dc, pen);
  // SelectObject returns the object it replaced, here the pen the DC started with. It is kept so
  // that it can be selected back.
  EXPECT_EQ(GetObjectType(previous), static_cast<DWORD>(OBJ_PEN));
  EXPECT_FALSE(DeleteObject(pen));
  // SetUp selected this bitmap, so it is refused just like the pen.
  EXPECT_FALSE(DeleteObject(bitmap));
  SelectObject(dc, previous);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen)) << "deleted already";
  // Deleting a stock object reports success but does nothing; the next line checks that the brush
  // still exists.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));
  EXPECT_NE(GetObjectType(GetStockObject(BLACK_BRUSH)), 0u);
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, bitmap), nullptr) << "a bitmap lives in one DC";
  DeleteDC(other);
  LOGPEN log;
  // GetObjectA returns the number of bytes written.
  EXPECT_EQ(GetObjectA(GetStockObject(WHITE_PEN), sizeof log, &log), static_cast<int>(sizeof log));
  EXPECT_EQ(log.lopnColor, RGB(255, 255, 255));
  // The new brush is not selected out by hand. That it can be deleted afterwards shows that
  // RestoreDC released it.
  int saved = SaveDC(dc);
  HBRUSH brush = CreateSolidBrush(RGB(3, 3, 3));
  SelectObject(dc, brush);
  EXPECT_TRUE(RestoreDC(dc, saved));
  EXPECT_TRUE(DeleteObject(brush)) << "restoring gave the old brush back";
}

TEST_F(DrawingTest, FontsMeasureWithFixedMetrics) {
  // A negative height asks for the character height without internal leading, which is why
  // tmHeight is 12 and the leading 0.
  HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "Gothic");
  HGDIOBJ previous = SelectObject(dc, font);
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(dc, &tm));
  EXPECT_EQ(tm.tmHeight, 12);
  EXPECT_EQ(tm.tmInternalLeading, 0);
  EXPECT_EQ(tm.tmAveCharWidth, 6);
  SIZE size;
  // The kanji takes two bytes in code page 932, so the text has 4 bytes and measures 4 * 6 = 24,
  // as a double-byte character is twice as wide as a single-byte one.
  std::string text = std::string("ab") + rkSjis("図");
  ASSERT_TRUE(GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size));
  EXPECT_EQ(size.cx, 4 * 6);
  EXPECT_EQ(size.cy, 12);
  // "Gothic" needs 7 bytes with its terminator and fits; the count returned leaves the terminator
  // out.
  char face[8];
  EXPECT_EQ(GetTextFaceA(dc, sizeof face, face), 6);
  EXPECT_STREQ(face, "Gothic");
  SelectObject(dc, previous);
  GetTextMetricsA(dc, &tm);
  EXPECT_EQ(tm.tmHeight, 16) << "the system font";
  EXPECT_EQ(tm.tmAveCharWidth, 8);
  DeleteObject(font);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1024);
}

TEST_F(DrawingTest, WindowSurfacesAreErasedWithTheClassBrushAndDrawnThroughWindowDcs) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Surface";
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  wc.hbrBackground = blue;
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND w = CreateWindowExA(0, "Surface", "s", WS_POPUP | WS_VISIBLE, 0, 0, 20, 10, nullptr, nullptr, nullptr, nullptr);
  rk::wintest::pumpUntilIdle();  // WM_PAINT erases
  // The client area is 20 x 10, so (19, 9) is its last pixel and x = 20 lies just outside.
  EXPECT_EQ(rk::wintest::clientPixel(w, 19, 9), RGB(0, 0, 255));
  EXPECT_EQ(rk::wintest::clientPixel(w, 20, 9), CLR_INVALID);
  HDC windowDc = GetDC(w);
  EXPECT_EQ(WindowFromDC(windowDc), w);
  SetPixel(windowDc, 1, 1, RGB(0, 0, 0));
  ReleaseDC(w, windowDc);
  EXPECT_EQ(rk::wintest::clientPixel(w, 1, 1), RGB(0, 0, 0));
  // Growing the window exposes columns 20 to 29. They are checked only after the messages have
  // been pumped again, since erasing happens while painting.
  SetWindowPos(w, nullptr, 0, 0, 30, 10, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(rk::wintest::clientPixel(w, 29, 0), RGB(0, 0, 255));
  // The window uses the class and the class names the brush, so they are taken down in the reverse
  // order of their creation.
  DestroyWindow(w);
  UnregisterClassA("Surface", nullptr);
  DeleteObject(blue);
}

TEST_F(DrawingTest, RectanglesFillWithTheBrushInsideThePen) {
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  HGDIOBJ previous = SelectObject(dc, grey);
  // The right and bottom edges are excluded: the shape covers x from 1 to 5 and y from 1 to 4. The
  // DC's initial black pen draws the border, which leaves 3 x 2 pixels for the grey brush.
  Rectangle(dc, 1, 1, 6, 5);
  EXPECT_EQ(picture(bitmap, 8, 6), (std::vector<std::string>{"........",
                                                             ".#####..",
                                                             ".#???#..",
                                                             ".#???#..",
                                                             ".#####..",
                                                             "........"}));
  RECT frame{0, 0, 3, 3};
  // FrameRect draws its border with the brush, not the pen. The right edge is excluded here too,
  // so column 2 is painted and column 3 stays white.
  FrameRect(dc, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 3, 0), RGB(255, 255, 255));
  RECT system{6, 6, 8, 8};
  // A system colour index plus one may stand in for a brush handle; the added one keeps index 0
  // from looking like a null handle. Such a value is not an object and needs no deletion.
  FillRect(dc, &system, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  EXPECT_EQ(GetPixel(dc, 7, 7), GetSysColor(COLOR_BTNFACE));
  SelectObject(dc, previous);
  DeleteObject(grey);
}

}  // namespace
