// Recording and output devices of the GDI stand-in: a recording DC keeps
// each drawing call with the pen, brush, raster operation and colours that
// were in force; a metafile records the same, keeps its comment and window
// origin, answers no queries and plays back onto a raster as if drawn
// there; printer DCs answer the capabilities they were made with; the
// object table counts live objects per kind and refused deletions, and its
// fault switch makes creations fail.
#include <gtest/gtest.h>

#include <string>

#include "RkWinTest.h"

namespace {

using rk::wintest::GdiOp;

// The object table is shared by all tests, and some check exact counts or set its fault switch, so
// it is reset on both sides of each test.
class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override { rk::wintest::reset(); }
  void TearDown() override { rk::wintest::reset(); }
};

// Makes four drawing calls in a fixed order: polyline, polygon, pixel, text. The tests index the
// recorded calls by that order, so a call added here shifts their numbers. The same drawing goes
// to a recording DC, a metafile and a raster.
void drawSample(HDC dc) {
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  // XOR holds for the polyline alone; the polygon after it is drawn with R2_COPYPEN, so a record
  // that took the state at the wrong time would show.
  SetROP2(dc, R2_XORPEN);
  POINT line[] = {{1, 1}, {6, 1}};
  Polyline(dc, line, 2);
  SetROP2(dc, R2_COPYPEN);
  POINT square[] = {{2, 3}, {6, 3}, {6, 7}, {2, 7}};
  Polygon(dc, square, 4);
  SetPixel(dc, 0, 7, RGB(0, 255, 0));
  SetTextColor(dc, RGB(1, 2, 3));
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 3, 4, "ab", 2);
  // Pen and brush are deselected and deleted before any caller looks at the records, so the
  // records must hold their values and not rely on the handles.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST_F(RecordingTest, ARecordingDcKeepsEachCallWithTheStateInForce) {
  rk::wintest::DeviceSetup setup;
  setup.recording = true;
  HDC dc = rk::wintest::createDeviceDc(setup);
  ASSERT_NE(dc, nullptr);
  drawSample(dc);
  std::vector<GdiOp> ops = rk::wintest::recordedOps(dc);
  // Four drawing calls give four records. Changes of pen, brush, colour or mode add none of their
  // own; they show up in the fields of the calls.
  ASSERT_EQ(ops.size(), 4u);
  EXPECT_EQ(ops[0].kind, GdiOp::Kind::kPolyline);
  EXPECT_EQ(ops[0].pen.lopnColor, RGB(255, 0, 0));
  EXPECT_EQ(ops[0].pen.lopnWidth.x, 2);
  EXPECT_EQ(ops[0].rop2, R2_XORPEN);
  EXPECT_EQ(ops[1].kind, GdiOp::Kind::kPolygon);
  // One entry per polygon with its number of points, here a single square.
  EXPECT_EQ(ops[1].counts, std::vector<int>{4});
  EXPECT_TRUE(ops[1].brushed);
  EXPECT_EQ(ops[1].brush, RGB(0, 0, 255));
  EXPECT_EQ(ops[1].rop2, R2_COPYPEN);
  EXPECT_EQ(ops[1].fillMode, ALTERNATE);
  EXPECT_EQ(ops[2].kind, GdiOp::Kind::kPixel);
  EXPECT_EQ(ops[2].color, RGB(0, 255, 0));
  EXPECT_EQ(ops[3].kind, GdiOp::Kind::kText);
  EXPECT_EQ(ops[3].data, "ab");
  // For text the colour is the text colour, not that of the pen.
  EXPECT_EQ(ops[3].color, RGB(1, 2, 3));
  EXPECT_EQ(ops[3].bkMode, TRANSPARENT);
  // (1, 1) is where the polyline starts, so a raster would have a colour there.
  EXPECT_EQ(rk::wintest::dcPixel(dc, 1, 1), CLR_INVALID) << "nothing is rastered";
  rk::wintest::clearRecordedOps(dc);
  EXPECT_TRUE(rk::wintest::recordedOps(dc).empty());
  DeleteDC(dc);
}

TEST_F(RecordingTest, AMetafilePlaysBackWhatWasDrawnOnIt) {
  HDC meta = CreateMetaFileA(nullptr);
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(GetObjectType(meta), static_cast<DWORD>(OBJ_METADC));
  EXPECT_EQ(GetDeviceCaps(meta, TECHNOLOGY), DT_METAFILE);
  EXPECT_EQ(GetDeviceCaps(meta, HORZRES), 0) << "a metafile answers no queries";
  TEXTMETRICA tm;
  EXPECT_FALSE(GetTextMetricsA(meta, &tm));
  // The comment's length is passed as 4, so the terminating zero is not part of it; the record
  // below holds "note".
  EXPECT_EQ(Escape(meta, MFCOMMENT, 4, "note", nullptr), 1);
  SetWindowOrgEx(meta, 0, 0, nullptr);
  // The window is as large as the raster that the metafile is played on below.
  SetWindowExtEx(meta, 8, 8, nullptr);
  drawSample(meta);
  HMETAFILE metafile = CloseMetaFile(meta);
  ASSERT_NE(metafile, nullptr);
  std::vector<GdiOp> ops = rk::wintest::metafileOps(metafile);
  // The comment, the window origin and the window extent come first, then the four calls of
  // drawSample.
  ASSERT_EQ(ops.size(), 7u);
  EXPECT_EQ(ops[0].kind, GdiOp::Kind::kComment);
  EXPECT_EQ(ops[0].data, "note");
  EXPECT_EQ(ops[1].kind, GdiOp::Kind::kWindowOrg);
  EXPECT_EQ(ops[2].kind, GdiOp::Kind::kWindowExt);

  // Draws the sample on a fresh raster, either by playing the metafile or directly, and returns
  // its 64 pixels row by row. The two results must agree in every pixel.
  auto raster = [](bool played, HMETAFILE m) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP b = CreateBitmap(8, 8, 1, 24, nullptr);
    HGDIOBJ keep = SelectObject(dc, b);
    // The polyline is drawn with XOR, so its result depends on what lies below; both runs must
    // start from the same ground.
    PatBlt(dc, 0, 0, 8, 8, WHITENESS);
    if (played) {
      EXPECT_TRUE(PlayMetaFile(dc, m));
    } else {
      drawSample(dc);
    }
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) pixels.push_back(GetPixel(dc, x, y));
    }
    SelectObject(dc, keep);
    DeleteObject(b);
    DeleteDC(dc);
    return pixels;
  };
  EXPECT_EQ(raster(true, metafile), raster(false, nullptr));
  // drawSample deleted its own pen, so one still alive here would have been made by the play.
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_PEN), 0u) << "playing leaves no pen behind";
  EXPECT_TRUE(DeleteMetaFile(metafile));
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_METAFILE), 0u);
  EXPECT_EQ(Escape(GetDC(nullptr), MFCOMMENT, 4, "note", nullptr), 0) << "only metafiles keep comments";
}

TEST_F(RecordingTest, DeviceDcsAnswerTheCapabilitiesTheyWereMadeWith) {
  rk::wintest::DeviceSetup setup;
  setup.width = 300;
  setup.height = 200;
  setup.dpiX = 300;
  setup.dpiY = 150;
  setup.numColors = 2;
  setup.bitsPixel = 1;
  setup.technology = DT_PLOTTER;
  HDC dc = rk::wintest::createDeviceDc(setup);
  ASSERT_NE(dc, nullptr);
  struct Case {
    int index;
    int value;
  };
  // The sizes in millimetres follow from pixels and resolution: 300 / 300 inch is 25.4, rounded to
  // 25, and 200 / 150 inch is 33.9, rounded to 34.
  const Case cases[] = {{HORZRES, 300},  {VERTRES, 200},      {LOGPIXELSX, 300}, {LOGPIXELSY, 150},
                        {NUMCOLORS, 2},  {BITSPIXEL, 1},      {TECHNOLOGY, DT_PLOTTER},
                        {HORZSIZE, 25},  {VERTSIZE, 34},      {RASTERCAPS, RC_BITBLT | RC_STRETCHBLT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(GetDeviceCaps(dc, c.index), c.value);
  }
  // With two colours there are just black and white to choose from, and this light grey lies
  // nearer to white.
  EXPECT_EQ(GetNearestColor(dc, RGB(200, 180, 190)), RGB(255, 255, 255)) << "a monochrome device";
  MoveToEx(dc, 0, 0, nullptr);
  // LineTo leaves out its end point, so (2, 0) is the last pixel drawn.
  LineTo(dc, 3, 0);
  EXPECT_EQ(rk::wintest::dcPixel(dc, 2, 0), RGB(0, 0, 0)) << "a raster printer draws";
  DeleteDC(dc);
  // Size, resolution and technology stay as set above; the second device differs in its colours
  // alone.
  setup.numColors = 16;
  setup.bitsPixel = 4;
  dc = rk::wintest::createDeviceDc(setup);
  EXPECT_EQ(GetNearestColor(dc, RGB(250, 10, 10)), RGB(255, 0, 0));
  // PALETTERGB sets a flag in the top byte. Counted as part of the colour it would spoil the
  // distances; without it, blue 120 is nearest to 128.
  EXPECT_EQ(GetNearestColor(dc, PALETTERGB(0, 0, 120)), RGB(0, 0, 128)) << "the palette flag is no colour";
  DeleteDC(dc);
  // The screen has full colour, so the answer is the colour itself with the flag removed.
  EXPECT_EQ(GetNearestColor(GetDC(nullptr), PALETTERGB(1, 2, 3)), RGB(1, 2, 3));
}

TEST_F(RecordingTest, TheObjectTableCountsLiveObjectsPerKindAndRefusedDeletions) {
  HPEN pen = CreatePen(PS_SOLID, 0, 0);
  HBRUSH brush = CreateSolidBrush(0);
  HRGN region = CreateRectRgn(0, 0, 1, 1);
  PALETTEENTRY entry{1, 2, 3, 0};
  // LOGPALETTE ends in an array of one entry, so a palette of one colour needs no extra memory.
  LOGPALETTE log{0x300, 1, {entry}};
  HPALETTE palette = CreatePalette(&log);
  HDC dc = CreateCompatibleDC(nullptr);
  // The DC already holds a default pen, yet the count is 1: stock objects are not counted.
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_PEN), 1u);
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_BRUSH), 1u);
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_REGION), 1u);
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_PAL), 1u);
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_DC), 1u);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  SelectPalette(dc, palette, FALSE);
  // A refused deletion leaves the object alive and adds one error; the pen and the palette make
  // two.
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(palette));
  EXPECT_EQ(rk::wintest::gdiErrors(), 2u) << "deleting selected objects";
  SelectObject(dc, oldPen);
  // A palette is deselected by selecting another in its place, here the stock one. Only then can
  // it be deleted.
  SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  EXPECT_TRUE(DeleteObject(pen));
  // The handle is dead by now, so the call fails and counts as a third error.
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(rk::wintest::gdiErrors(), 3u) << "deleting twice";
  EXPECT_TRUE(DeleteObject(palette));
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(region));
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_EQ(rk::wintest::liveGdiObjects(), 0u);

  // Lets one more creation succeed and makes the ones after it fail, whatever their kind: the
  // second pen and the DC both come back null.
  rk::wintest::failGdiCreationsAfter(1);
  HPEN first = CreatePen(PS_SOLID, 0, 0);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(CreatePen(PS_SOLID, 0, 0), nullptr);
  EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
  EXPECT_NE(GetStockObject(BLACK_PEN), nullptr) << "stock objects are there already";
  // A negative number turns the fault switch off again, as the brush made next shows.
  rk::wintest::failGdiCreationsAfter(-1);
  HBRUSH later = CreateSolidBrush(0);
  EXPECT_NE(later, nullptr);
  DeleteObject(first);
  DeleteObject(later);
}

}  // namespace
