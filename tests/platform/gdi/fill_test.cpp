// Areas on the headless rasters: polygons filled at pixel centres under
// ALTERNATE and WINDING and outlined with the pen, wide pens stamped so
// that an XOR pen still restores what it crosses, the clip rectangle that
// bounds every kind of drawing, regions, and stretch blits by nearest pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RkWinTest.h"

namespace {

// Each test gets an 8 by 8 raster of 24 bits, painted white and selected into a memory DC. A test
// must put back what it selects and delete what it makes, because TearDown expects no live object
// and no refused call.
class FillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rk::wintest::reset();
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(kSide, kSide, 1, 24, nullptr);
    old = SelectObject(dc, bitmap);
    clear();
  }
  void TearDown() override {
    // The bitmap has to leave the DC first: deleting a selected object is refused and counted as
    // an error, which the checks below would report.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EXPECT_EQ(rk::wintest::liveGdiObjects(), 0u);
    EXPECT_EQ(rk::wintest::gdiErrors(), 0u);
  }
  // FillRect leaves out the right and bottom edges, so 0..8 covers pixels 0 to 7. It draws through
  // the DC, so a clip region still selected would limit it.
  void clear() {
    RECT all{0, 0, kSide, kSide};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  // '#' black, '.' white, 'o' any other colour.
  std::vector<std::string> rows(int width = kSide, int height = kSide) const {
    std::vector<std::string> out;
    for (int y = 0; y < height; ++y) {
      std::string row;
      for (int x = 0; x < width; ++x) {
        // Reads the bitmap directly, so the DC's clip region has no part in what is seen.
        COLORREF c = rk::wintest::bitmapPixel(bitmap, x, y);
        row += c == RGB(0, 0, 0) ? '#' : c == RGB(255, 255, 255) ? '.' : 'o';
      }
      out.push_back(row);
    }
    return out;
  }
  static constexpr int kSide = 8;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
};

TEST_F(FillTest, PolygonsFillPixelCentresAndAlternateLeavesIslandsOpen) {
  // Grey shows as 'o', which tells the fill apart from the black pen and the white ground.
  HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
  HGDIOBJ oldBrush = SelectObject(dc, grey);
  // Without an outline, every coloured pixel comes from the fill rule alone.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  // An outer square 0..8 and an inner square 2..6, both clockwise.
  POINT points[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {2, 2}, {6, 2}, {6, 6}, {2, 6}};
  // Splits the eight points into two polygons of four. A centre such as (3.5, 3.5) lies in both
  // squares: two crossings are even, so ALTERNATE leaves it open, while the winding number 2 is
  // not zero, so WINDING fills it.
  int counts[] = {4, 4};
  struct Case {
    const char* why;
    int mode;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"alternate: the island stays open", ALTERNATE,
       {"oooooooo", "oooooooo", "oo....oo", "oo....oo", "oo....oo", "oo....oo", "oooooooo", "oooooooo"}},
      {"winding: both turn the same way, so the island fills", WINDING,
       {"oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo", "oooooooo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The second case would otherwise be drawn over the grey of the first.
    clear();
    SetPolyFillMode(dc, c.mode);
    ASSERT_TRUE(PolyPolygon(dc, points, counts, 2));
    EXPECT_EQ(rows(), c.expected);
  }
  clear();
  SetPolyFillMode(dc, ALTERNATE);
  // In row 3 the pen takes x 0 for the left edge and x 3 for the diagonal, and the brush keeps x 1
  // and 2, giving "#oo#". The bottom edge lies at y 8, outside the raster, so row 7 shows no
  // closing line.
  POINT triangle[] = {{0, 0}, {8, 8}, {0, 8}};
  SelectObject(dc, GetStockObject(BLACK_PEN));
  ASSERT_TRUE(Polygon(dc, triangle, 3));
  EXPECT_EQ(rows(), (std::vector<std::string>{"#.......", "##......", "#o#.....", "#oo#....", "#ooo#...",
                                              "#oooo#..", "#ooooo#.", "#oooooo#"}))
      << "the outline is drawn over the fill";
  EXPECT_FALSE(Polygon(dc, triangle, 1)) << "a polygon needs two points";
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(grey);
}

TEST_F(FillTest, WidePensStampTheirWidthOnceSoXorRestores) {
  HPEN wide = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc, wide);
  // The first segment stamps x 1 to 5 at y 1 and so covers columns 0 to 6 of rows 0 to 2. The
  // second stamps y 1 to 5 at x 6 and covers columns 5 to 7 of rows 0 to 6, so row 7 stays white.
  POINT corner[] = {{1, 1}, {6, 1}, {6, 6}};
  Polyline(dc, corner, 3);
  // Each segment leaves out its last pixel, (6, 6); the discs of 3 cover one pixel round every other.
  EXPECT_EQ(rows(), (std::vector<std::string>{"########", "########", "########", ".....###", ".....###",
                                              ".....###", ".....###", "........"}));
  clear();
  SetPixel(dc, 5, 2, RGB(10, 20, 30));
  SetROP2(dc, R2_XORPEN);
  for (int pass = 0; pass < 2; ++pass) Polyline(dc, corner, 3);
  EXPECT_EQ(rk::wintest::bitmapPixel(bitmap, 5, 2), RGB(10, 20, 30)) << "the corner is covered twice, written once";
  EXPECT_EQ(rk::wintest::bitmapPixel(bitmap, 0, 0), RGB(255, 255, 255));
  SetROP2(dc, R2_COPYPEN);
  SelectObject(dc, oldPen);
  DeleteObject(wide);
}

TEST_F(FillTest, TheClipRectangleBoundsEveryKindOfDrawing) {
  // Right and bottom are exclusive: the clip lets through pixels 2 to 4 on both axes.
  HRGN region = CreateRectRgn(2, 2, 5, 5);
  ASSERT_EQ(SelectClipRgn(dc, region), SIMPLEREGION);
  DeleteObject(region);  // the DC keeps a copy
  // The line runs over the whole width, but just x 2 to 4 of row 3 may change.
  MoveToEx(dc, 0, 3, nullptr);
  LineTo(dc, 8, 3);
  // One pixel outside the clip and one inside it, (4, 4), which is the last pixel the clip lets
  // through.
  SetPixel(dc, 0, 0, RGB(0, 0, 0));
  SetPixel(dc, 4, 4, RGB(0, 0, 0));
  // This rectangle, and the PatBlt column at x 0, lie wholly outside the clip and must leave no
  // trace.
  RECT all{0, 6, 8, 8};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  PatBlt(dc, 0, 0, 1, 8, BLACKNESS);
  EXPECT_EQ(rows(), (std::vector<std::string>{"........", "........", "........", "..###...", "....#...",
                                              "........", "........", "........"}));
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.right, 5);
  // A null region lifts the clip; without this the fill of row 0 below would be cut away.
  SelectClipRgn(dc, nullptr);
  HRGN whole = CreateRectRgn(0, 0, 8, 1);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  EXPECT_TRUE(FillRgn(dc, whole, black));
  EXPECT_EQ(rows()[0], "########");
  DeleteObject(whole);
}

TEST_F(FillTest, StretchBlitsTakeTheNearestSourcePixel) {
  // A DC holds one bitmap at a time, so the source needs a DC of its own.
  HDC source = CreateCompatibleDC(dc);
  HBITMAP checker = CreateBitmap(4, 2, 1, 24, nullptr);
  HGDIOBJ keep = SelectObject(source, checker);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) SetPixel(source, x, y, (x + y) % 2 ? RGB(0, 0, 0) : RGB(255, 255, 255));
  }
  // Both axes double, so each source pixel becomes a block of 2 by 2: the source row ".#.#" turns
  // into "..##..##" twice.
  ASSERT_TRUE(StretchBlt(dc, 0, 0, 8, 4, source, 0, 0, 4, 2, SRCCOPY));
  EXPECT_EQ(rows(8, 4), (std::vector<std::string>{"..##..##", "..##..##", "##..##..", "##..##.."}));
  // A negative width, which would ask for a mirrored copy, is refused.
  EXPECT_FALSE(StretchBlt(dc, 0, 0, -8, 4, source, 0, 0, 4, 2, SRCCOPY));
  SelectObject(source, keep);
  DeleteObject(checker);
  DeleteDC(source);
}

TEST_F(FillTest, AFocusFrameInvertsEveryOtherBorderPixelAndASecondRemovesIt) {
  // The frame covers x 1 to 5 and y 1 to 4. Border pixels whose x + y is even are inverted: (1,
  // 1), (3, 1) and (5, 1) on top, (2, 4) and (4, 4) at the bottom.
  RECT r{1, 1, 6, 5};
  ASSERT_TRUE(DrawFocusRect(dc, &r));
  const std::vector<std::string> framed = rows(7, 6);
  EXPECT_EQ(framed, (std::vector<std::string>{".......", ".#.#.#.", ".......", ".#...#.", "..#.#..", "......."}));
  ASSERT_TRUE(DrawFocusRect(dc, &r));
  EXPECT_EQ(rows(7, 6), std::vector<std::string>(6, ".......")) << "XOR: drawn twice, gone";
  // Left equals right, so there is no area; that still counts as success, unlike a null rectangle.
  RECT empty{3, 3, 3, 6};
  EXPECT_TRUE(DrawFocusRect(dc, &empty));
  EXPECT_FALSE(DrawFocusRect(dc, nullptr));
}

}  // namespace
