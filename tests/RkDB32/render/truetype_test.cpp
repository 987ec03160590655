// TrueType text of the renderer on the tiny font the tests build: spline
// flattening in exact integers, the current font and its fields, text
// measured and drawn on the drawing call, glyphs drawn as filled outlines
// (also ones far beyond a fixed point buffer), the family list, and the
// Windows-font road of text measurement.
#include <cstring>

#include "RkDB32/truetype.h"
#include "render_fixture.h"
#include "tiny_truetype.h"

namespace {

using rendertest::RenderTest;

// Gives attributes with just the face and the height set. The rest is zero, so the text is
// upright, neither bold nor italic and not underlined, and a test changes the fields it is about.
TtfTextAttr tinyAttr(double height) {
  TtfTextAttr a{};
  std::strcpy(a.face, rktest::tinyFontFamily());
  a.height = height;
  return a;
}

// Setting all the fields at once leaves nothing over from the font that was current before.
constexpr uint8_t kAllFields = kTtfFace | kTtfHeight | kTtfEscapement | kTtfBold | kTtfItalic | kTtfUnderline;

TEST(QSpline2Polyline, FlattensInExactIntegers) {
  struct Row {
    const char* what;
    POINT control[3];  // whole pixels, given in 16.16
    std::vector<POINT> points;
  };
  // The start point is not put out: the first point is one step along the curve and the last is
  // the end point. In the second row the quarter steps are (0.5, 0.375), (1, 0.5), (1.5, 0.375)
  // and (2, 0); without their fractions they are the four points listed.
  const Row rows[] = {
      {"nearly straight: 2 points", {{0, 0}, {10, 0}, {20, 0}}, {{10, 0}, {20, 0}}},
      {"slightly bent: 4 points", {{0, 0}, {1, 1}, {2, 0}}, {{0, 0}, {1, 0}, {1, 0}, {2, 0}}},
      {"negative coordinates: 8 points",
       {{-5, 7}, {3, -2}, {9, 4}},
       {{-3, 5}, {-2, 3}, {0, 2}, {2, 1}, {4, 1}, {5, 1}, {7, 2}, {9, 4}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    POINT fixed[3];
    // Times 65536 moves the whole pixels above the 16 fraction bits, also for negative values: -5
    // becomes -327680.
    for (int i = 0; i < 3; ++i) fixed[i] = {r.control[i].x * 65536, r.control[i].y * 65536};
    POINT out[kTtfMaxSplinePoints];
    UINT count = 0;
    // A level of -1 lets the function choose the number of points from the bend of the curve. The
    // count is read as well as written, since new points go behind those already there, so it has
    // to start at 0. A result of 0 means success.
    ASSERT_EQ(QSpline2Polyline(out, fixed, -1, &count), 0);
    ASSERT_EQ(count, r.points.size());
    for (UINT i = 0; i < count; ++i) {
      EXPECT_EQ(out[i].x, r.points[i].x) << i;
      EXPECT_EQ(out[i].y, r.points[i].y) << i;
    }
  }
}

TEST(QSpline2Polyline, StrongCurvesAreHalvedBeyond32Points) {
  struct Row {
    POINT control[3];
    UINT count;
    std::vector<POINT> first;  // the first points, then the last
  };
  // 64 points are two halves of 32 and 256 are eight parts of 32, all at equal steps of the
  // parameter. The first height of the first row is 2 * 1/64 * 63/64 * 400 = 12.3, given as 12.
  const Row rows[] = {
      {{{0, 0}, {0, 400}, {0, 0}}, 64, {{0, 12}, {0, 24}, {0, 35}, {0, 46}, {0, 57}, {0, 68}, {0, 77}, {0, 87}}},
      {{{0, 0}, {30, 4000}, {60, 0}}, 256, {{0, 31}, {0, 62}, {0, 92}, {0, 123}, {1, 153}, {1, 183}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.count);
    POINT fixed[3];
    for (int i = 0; i < 3; ++i) fixed[i] = {r.control[i].x * 65536, r.control[i].y * 65536};
    POINT out[kTtfMaxSplinePoints];
    UINT count = 0;
    ASSERT_EQ(QSpline2Polyline(out, fixed, -1, &count), 0);
    ASSERT_EQ(count, r.count);
    for (size_t i = 0; i < r.first.size(); ++i) {
      EXPECT_EQ(out[i].x, r.first[i].x) << i;
      EXPECT_EQ(out[i].y, r.first[i].y) << i;
    }
    // However often the curve is halved, it has to end exactly on its last control point, or the
    // next piece of a contour would not join it.
    EXPECT_EQ(out[count - 1].x, r.control[2].x);
    EXPECT_EQ(out[count - 1].y, r.control[2].y);
  }
  // the halves of the 64-point curve meet at its top
  POINT out[kTtfMaxSplinePoints];
  UINT count = 0;
  POINT tall[3] = {{0, 0}, {0, 400 * 65536}, {0, 0}};
  QSpline2Polyline(out, tall, -1, &count);
  // Index 31 is the 32nd of 64 points, the middle of the curve, where the height is 2 * 1/2 * 1/2
  // * 400 = 200.
  EXPECT_EQ(out[31].y, 200);
}

TEST(QSpline2Polyline, RefusesMoreThan257Points) {
  POINT out[kTtfMaxSplinePoints];
  POINT steep[3] = {{0, 0}, {30 * 65536, 4000 * 65536}, {60 * 65536, 0}};  // 256 points
  // One point is taken already, and 1 + 256 = 257 just reaches the limit. Starting from 2, the
  // same curve would need 258 and is refused with 1.
  UINT count = 1;
  EXPECT_EQ(QSpline2Polyline(out, steep, -1, &count), 0);
  EXPECT_EQ(count, 257u);
  count = 2;
  EXPECT_EQ(QSpline2Polyline(out, steep, -1, &count), 1);
  // These values are 16.16 fractions, far less than a pixel, so the curve itself is harmless: the
  // refusal comes from the level, as 2 to the power of 9 is 512 points.
  POINT plain[3] = {{0, 0}, {64, 64}, {128, 0}};
  count = 0;
  EXPECT_EQ(QSpline2Polyline(out, plain, 9, &count), 1) << "a level of 512 points";
  EXPECT_EQ(QSpline2Polyline(nullptr, plain, 1, &count), 1);
}

// The current TrueType font belongs to the process and not to a call or a test. It is dropped
// after each test, while the base fixture still stands, so that the next one starts without a font
// and the counts of live fonts hold.
class TrueTypeText : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The name is not used here; the call is made so that the tiny font is there before a test
    // asks for it.
    rktest::tinyFontFamily();
  }
  void TearDown() override {
    sysVgdiResetTrueType();
    RenderTest::TearDown();
  }
  // A bitmap call of 100 x 100 pixels over 100 x 100 drawing units.
  HBITMAP openUnitBitmap() { return rendertest::openBitmap(0, 0, 100, 100, 100, 100); }
};

TEST_F(TrueTypeText, CreatingTakesOnlyTheChosenFields) {
  HBITMAP bmp = openUnitBitmap();
  LOGFONTA log{};
  TtfTextAttr start = tinyAttr(10);
  // A face other than the tiny font, so that the tiny face found later can have come only from the
  // second setting.
  std::strcpy(start.face, rkSjis("ＭＳ ゴシック"));
  ASSERT_EQ(sysVgdiSetTrueType(&start, kAllFields), 1);  // a known state: the font is process-wide
  TtfTextAttr a = tinyAttr(20);
  a.italic = 1;
  a.bold = 1;
  a.escapement = 450;
  // Italic, bold and escapement are filled in but not chosen by the mask, so they have to keep the
  // values of the known state.
  ASSERT_EQ(sysVgdiSetTrueType(&a, kTtfFace | kTtfHeight), 1);
  sysTtfGetCurrentLF(&log);
  EXPECT_STREQ(log.lfFaceName, rktest::tinyFontFamily());
  // Windows takes a negative height as that of the characters (the em) and a positive one as that
  // of the cell, hence the sign.
  EXPECT_EQ(log.lfHeight, -sysVgdiConvDevLength(20, LOGPIXELSY));
  EXPECT_EQ(log.lfItalic, 0);
  EXPECT_EQ(log.lfEscapement, 0);
  EXPECT_EQ(log.lfWeight, 400);
  // The other way round: now the style fields are chosen, and face and height have to come from
  // the current font.
  ASSERT_EQ(sysVgdiSetTrueType(&a, kTtfItalic | kTtfBold | kTtfEscapement), 1);
  sysTtfGetCurrentLF(&log);
  EXPECT_EQ(log.lfItalic, 1);
  EXPECT_EQ(log.lfWeight, 700);
  EXPECT_EQ(log.lfEscapement, 450);
  EXPECT_STREQ(log.lfFaceName, rktest::tinyFontFamily()) << "the face stays";
  sysVgdiEndGdiCall();
  DeleteObject(bmp);
}

TEST_F(TrueTypeText, HeightsOfBit15MakeNoFont) {
  HBITMAP bmp = openUnitBitmap();
  TtfTextAttr a = tinyAttr(10);
  ASSERT_EQ(sysVgdiSetTrueType(&a, kAllFields), 1);
  size_t fonts = rk::wintest::liveGdiObjects(OBJ_FONT);
  // 40000 units are about 39600 pixels on this bitmap, more than 32767, so bit 15 of the height is
  // set and the setting is refused.
  TtfTextAttr huge = tinyAttr(40000);
  EXPECT_EQ(sysVgdiSetTrueType(&huge, kTtfHeight), 0);
  LOGFONTA log{};
  sysTtfGetCurrentLF(&log);
  EXPECT_EQ(log.lfHeight, -10) << "the current font stays";
  rk::clearShownBoxes();
  // Without a DC the function gives up before it makes a font, so the number of live fonts stays
  // the same and no message box appears.
  EXPECT_EQ(sysTtfCreateFont(nullptr, &a, kTtfHeight), nullptr);
  EXPECT_EQ(rk::shownBoxes().size(), 0u) << "no DC: no font made, nothing reported";
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_FONT), fonts);
  sysVgdiEndGdiCall();
  DeleteObject(bmp);
}

TEST_F(TrueTypeText, AFontThatCannotBeSelectedIsReportedAndDeleted) {
  HBITMAP bmp = openUnitBitmap();
  TtfTextAttr a = tinyAttr(10);
  ASSERT_EQ(sysVgdiSetTrueType(&a, kAllFields), 1);
  size_t fonts = rk::wintest::liveGdiObjects(OBJ_FONT);
  HDC printer = rk::wintest::createDeviceDc({.recording = true});
  // The handle's value is kept past the deletion on purpose, to have a DC that is not null but
  // cannot take a font.
  HDC stale = printer;
  DeleteDC(printer);
  rk::clearShownBoxes();
  // a DC handle that no longer names a DC: creation works, selection fails
  EXPECT_EQ(sysTtfCreateFont(reinterpret_cast<HDC>(stale), &a, kTtfHeight), nullptr);
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  // The new font was made before its selection failed, so it has to be deleted again; a count
  // above the earlier one would be a leak.
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_FONT), fonts);
  SIZE size{};
  EXPECT_EQ(sysVgdiGetTextExtentPoint("a", 1, &size), 1) << "the previous font stays current";
  sysVgdiEndGdiCall();
  DeleteObject(bmp);
}

TEST_F(TrueTypeText, AnUnchangedUnderlineMakesNoNewFont) {
  HBITMAP bmp = openUnitBitmap();
  TtfTextAttr a = tinyAttr(10);
  ASSERT_EQ(sysVgdiSetTrueType(&a, kAllFields), 1);
  rk::wintest::failGdiCreationsAfter(0);  // any font made now fails
  // This succeeds although no font can be made: the underline is the same as before, so the
  // current font is simply kept.
  EXPECT_EQ(sysVgdiSetTrueType(&a, kTtfUnderline), 1);
  a.underline = 1;
  EXPECT_EQ(sysVgdiSetTrueType(&a, kTtfUnderline), 0) << "a changed underline makes a font";
  EXPECT_EQ(sysVgdiSetTrueType(&a, kTtfUnderline), 1) << "remembered even when the font failed";
  // -1 switches the failing off again; left on, it would also hit the GDI objects that later steps
  // and tests create.
  rk::wintest::failGdiCreationsAfter(-1);
  sysVgdiEndGdiCall();
  DeleteObject(bmp);
}

TEST_F(TrueTypeText, TextVolumeMeasuresLineByLine) {
  HBITMAP bmp = openUnitBitmap();
  TtfTextAttr a = tinyAttr(10);  // 10 pixels: every glyph 6 wide, a blank 2.5
  ASSERT_EQ(sysVgdiSetTrueType(&a, kAllFields), 1);
  struct Row {
    const char* text;
    int longest;
    int lines;
    int widestPixels;
  };
  // In the first row the lines are "ab" and "cde": the longest has 3 characters, 3 * 6 = 18
  // pixels. The length counts bytes, so a two-byte character and an "a" give 3 but measure 2 * 6 =
  // 12 pixels. A 0x1C at the end without a letter adds nothing, the 'u' pair neither counts nor
  // narrows the text, and two breaks alone make three empty lines.
  const Row rows[] = {
      {"ab\x1C" "ncde", 3, 2, 18},  {"abc", 3, 1, 18},          {"a\x1C" "ub", 2, 1, 12},
      {"ab\x1C", 2, 1, 12},          {"\x1C" "n\x1C" "n", 0, 3, 0}, {"\x82\xA0" "a", 3, 1, 12},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    // The height goes in as that of one line and comes back as that of the whole text, so it is
    // set anew for each row.
    double height = 10.0, width = -1.0;
    EXPECT_EQ(sysVgdiGetTextVolume(r.text, 2.0, &height, &width), r.longest);
    // Spacing counts between lines but not after the last: two lines give (10 + 2) * 2 - 2 = 22.
    // One line leaves the height as it was.
    EXPECT_DOUBLE_EQ(height, r.lines > 1 ? (10.0 + 2.0) * r.lines - 2.0 : 10.0);
    EXPECT_DOUBLE_EQ(width, sysVgdiConvLogLength(r.widestPixels, LOGPIXELSX));
  }
  double h = 1.0, w = 1.0;
  // Missing arguments give 0 and write nothing, which is why the height still has its 1.0 below.
  EXPECT_EQ(sysVgdiGetTextVolume(nullptr, 0, &h, &w), 0);
  EXPECT_EQ(sysVgdiGetTextVolume("a", 0, nullptr, &w), 0);
  EXPECT_EQ(h, 1.0);
  sysVgdiEndGdiCall();
  DeleteObject(bmp);
}

TEST_F(TrueTypeText, ItalicAndBoldWidenTheVolume) {
  HBITMAP bmp = openUnitBitmap();
  struct Row {
    uint8_t italic;
    int32_t bold;
    LONG extra;
  };
  // Italic adds a third of the font height in whole pixels, 10 / 3 = 3, and bold adds 1, so both
  // together add 4 to the 12 pixels of "ab".
  const Row rows[] = {{0, 0, 0}, {1, 0, 10 / 3}, {0, 1, 1}, {1, 1, 10 / 3 + 1}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.italic * 10 + r.bold);
    TtfTextAttr a = tinyAttr(10);
    a.italic = r.italic;
    a.bold = r.bold;
    ASSERT_EQ(sysVgdiSetTrueType(&a, kAllFields), 1);
    SIZE size{};
    TEXTMETRIC tm{};
    ASSERT_EQ(sysVgdiGetTextMetrics(&tm), 1);
    // The extras in the rows are worked out for a height of 10 pixels; with another height they
    // would not hold, so the test stops here.
    ASSERT_EQ(tm.tmHeight, 10);
    ASSERT_EQ(sysTtfGetTextVolume(GetDC(nullptr), "ab", &size), 1);
    EXPECT_EQ(size.cx, 12 + r.extra);
  }
  sysVgdiEndGdiCall();
  DeleteObject(bmp);
}

TEST_F(TrueTypeText, DrawnAtTheTopLeftOfTheCellInTheTextColour) {
  HBITMAP bmp = openUnitBitmap();
  TtfTextAttr a = tinyAttr(10);
  ASSERT_EQ(sysVgdiSetTrueType(&a, kAllFields), 1);
  sysVgdiSetPen(1, 1);
  POINT corner{};
  Vector at{20, 80};
  // The corner has to be converted while the call is open, since the mapping belongs to the call.
  // (20, 80) comes out at about pixel (20, 20), which puts the square on columns 21 to 24 and rows
  // 24 to 27.
  ASSERT_EQ(sysVgdiConvCoord(&at, &corner), 1);
  ASSERT_EQ(sysVgdiDrawTrueType(&at, "a"), 1);
  sysVgdiEndGdiCall();
  // the square: one to five pixels right of the corner, four to eight below
  int inside = 0, outside = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      // The bitmap starts out white, so every other colour counts as ink.
      bool ink = rk::wintest::bitmapPixel(bmp, x, y) != RGB(255, 255, 255);
      bool square = x >= corner.x + 1 && x < corner.x + 5 && y >= corner.y + 4 && y < corner.y + 8;
      (ink == square ? inside : outside) += 1;
    }
  }
  // This counter holds the pixels where ink and expected square disagree, in either direction: 0
  // means that the square is full and the rest is white.
  EXPECT_EQ(outside, 0);
  rendertest::dumpIfFailed(bmp, 100, 100, "truetype_draw");
  DeleteObject(bmp);
}

TEST_F(TrueTypeText, NothingIsDrawnBelowOnePixelOrWithoutACall) {
  Vector at{20, 80};
  EXPECT_EQ(sysVgdiDrawTrueType(&at, "a"), 0) << "no call open";
  HBITMAP bmp = openUnitBitmap();
  // 0.2 units are about 0.2 pixels, which rounds to a height of 0, so there is nothing to draw
  // even with a call open.
  TtfTextAttr a = tinyAttr(0.2);
  sysVgdiSetTrueType(&a, kAllFields);
  EXPECT_EQ(sysVgdiDrawTrueType(&at, "a"), 0);
  sysVgdiEndGdiCall();
  EXPECT_EQ(rendertest::inkCount(bmp, 100, 100), 0);
  DeleteObject(bmp);
}

TEST_F(TrueTypeText, ResettingDeletesTheCurrentFont) {
  // The later checks compare with this count because the process may hold other fonts than the one
  // under test.
  size_t before = rk::wintest::liveGdiObjects(OBJ_FONT);
  EXPECT_EQ(sysVgdiResetTrueType(), 0) << "none yet";
  HBITMAP bmp = openUnitBitmap();
  TtfTextAttr a = tinyAttr(10);
  ASSERT_EQ(sysVgdiSetTrueType(&a, kAllFields), 1);
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_FONT), before + 1);
  EXPECT_EQ(sysVgdiResetTrueType(), 1) << "deselected from the call's DC first";
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_FONT), before);
  ASSERT_EQ(sysVgdiSetTrueType(&a, kAllFields), 1);
  sysVgdiEndGdiCall();
  HBITMAP second = openUnitBitmap();  // a new call drops the font of the last
  EXPECT_EQ(rk::wintest::liveGdiObjects(OBJ_FONT), before);
  sysVgdiEndGdiCall();
  DeleteObject(bmp);
  DeleteObject(second);
  EXPECT_EQ(rk::wintest::gdiErrors(), 0u);
}

// A memory DC with a tiny-font TrueType font selected, for the outline calls.
class OutlineDc {
 public:
  // The negative height makes the em exactly this many pixels high, so glyph positions can be
  // worked out directly: at em 20 an advance is 12 pixels.
  OutlineDc(int em, int width, int height)
      : dc_(CreateCompatibleDC(nullptr)), bitmap_(CreateBitmap(width, height, 1, 24, nullptr)) {
    old_ = SelectObject(dc_, bitmap_);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    font_ = CreateFontA(-em, 0, 0, 0, 400, 0, 0, 0, 1, OUT_TT_ONLY_PRECIS, 0, 2, 0, rktest::tinyFontFamily());
    oldFont_ = SelectObject(dc_, font_);
    // Without a pen the edge of a glyph is not stroked, and the pixels show the filled area alone.
    SelectObject(dc_, GetStockObject(NULL_PEN));
  }
  // Not copyable, because the destructor deletes the handles and two copies would delete them
  // twice.
  OutlineDc(const OutlineDc&) = delete;
  OutlineDc& operator=(const OutlineDc&) = delete;
  ~OutlineDc() {
    // The former font and bitmap are selected back first: a GDI object should not be deleted while
    // a DC still has it selected.
    SelectObject(dc_, oldFont_);
    SelectObject(dc_, old_);
    DeleteObject(font_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
  HFONT font_;
  HGDIOBJ oldFont_;
};

TEST_F(TrueTypeText, OutlineGlyphsAreFilledBelowTheCellTop) {
  OutlineDc o(20, 26, 18);  // ascent 16: the square covers x 2..10, 8 px above the baseline
  POINT at{1, 1};
  ASSERT_EQ(sysTtfDrawOutlineString(o.dc(), &at, "ab"), 1);
  // The cell starts at (1, 1), so the baseline lies at row 1 + 16 = 17 and the square fills rows 9
  // to 16 and columns 3 to 10. The second glyph begins one advance of 12 pixels further on, at
  // column 13.
  EXPECT_EQ(rendertest::picture(o.bitmap(), 26, 18), (std::vector<std::string>{
                                                         "..........................",
                                                         "..........................",
                                                         "..........................",
                                                         "..........................",
                                                         "..........................",
                                                         "..........................",
                                                         "..........................",
                                                         "..........................",
                                                         "..........................",
                                                         "...########...............",
                                                         "...########.......#.......",
                                                         "...########......###......",
                                                         "...########.....#####.....",
                                                         "...########.....#####.....",
                                                         "...########.....######....",
                                                         "...########....#######....",
                                                         "...########....#######....",
                                                         "..........................",
                                                     }));
  EXPECT_EQ(sysTtfDrawOutline(o.dc(), &at, 'z'), 0) << "no glyph";
  EXPECT_EQ(sysTtfDrawOutline(o.dc(), &at, ' '), 0) << "no contours";
}

TEST_F(TrueTypeText, AnOutlineOfMoreThan500PointsIsDrawnWhole) {
  // at 600 pixels the round glyph's four splines give 256 points each
  OutlineDc o(600, 64, 64);
  POINT at{-100, -300};  // the cell's top at -300 + 480: the glyph's middle in view
  ASSERT_EQ(sysTtfDrawOutline(o.dc(), &at, 'o'), 1);
  EXPECT_EQ(rk::wintest::bitmapPixel(o.bitmap(), 32, 32), RGB(0, 0, 0));
  // The view lies wholly inside the glyph, so one white pixel is enough to show that the outline
  // of 4 * 256 = 1024 points was cut short.
  EXPECT_EQ(rendertest::inkCount(o.bitmap(), 64, 64), 64 * 64);
}

TEST_F(TrueTypeText, TheOutlineBlockIsTheCallers) {
  OutlineDc o(100, 4, 4);
  DWORD size = 0;
  void* block = sysTtfGetOutline(o.dc(), 'a', &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(size, 52u);
  // The block is allocated for the caller, who has to free it with this function. Where null comes
  // back, as for the blank or without a DC, there is nothing to free.
  sysKrnlGlobalFreePtr(block);
  EXPECT_EQ(sysTtfGetOutline(o.dc(), ' ', &size), nullptr);
  EXPECT_EQ(sysTtfGetOutline(nullptr, 'a', &size), nullptr);
  // An advance is 0.6 of the em, 60 pixels at an em of 100.
  EXPECT_EQ(sysTtfGetCharWidth(o.dc(), 'a'), 60);
  EXPECT_EQ(sysTtfGetCharWidth(nullptr, 'a'), 0);
}

TEST_F(TrueTypeText, FamilyNamesCountFirstThenCopy) {
  HDC dc = GetDC(nullptr);
  // Without a buffer the call returns the number of families, from which the caller works out the
  // size. With a buffer it copies and returns 0, so the number has to be kept from the first call.
  int count = sysTtfGetFontName(dc, nullptr);
  ASSERT_GE(count, 3);
  // Each name has a slot of fixed size. The 'x' filling makes a name without its closing zero fail
  // the comparison.
  std::vector<char> names(static_cast<size_t>(count) * kTtfFaceNameSize, 'x');
  EXPECT_EQ(sysTtfGetFontName(dc, names.data()), 0);
  EXPECT_STREQ(&names[0], rkSjis("ＭＳ 明朝"));
  EXPECT_STREQ(&names[kTtfFaceNameSize], rkSjis("ＭＳ ゴシック"));
  bool tiny = false;
  for (int i = 0; i < count; ++i) tiny = tiny || std::strcmp(&names[i * kTtfFaceNameSize], rktest::tinyFontFamily()) == 0;
  EXPECT_TRUE(tiny);
  ReleaseDC(nullptr, dc);
  // The error value is a large positive number, so a caller who takes it for a count would ask for
  // 65535 names.
  EXPECT_EQ(sysTtfGetFontName(nullptr, nullptr), 0xFFFF);
}

TEST_F(TrueTypeText, WindowsFontsMeasureOnAWindowOfTheirDrawing) {
  DrawingId id = 0;
  DrawWindowRecord* window = drawingWindow(200, 100, &id);
  StrAttr text{};
  text.direction = {1.0, 0.0};
  text.height = 10.0;
  text.lineSpacing = 2.0;
  char bytes[] = "ab\x1C" "ncde";
  text.text = bytes;
  // The length includes the closing zero of the text.
  text.textLength = sizeof bytes;
  double height = -1, width = -1, headroom = -1;
  // The result is the length of the longest line, here the 3 of "cde", returned as a double.
  EXPECT_EQ(calcTrueTypeTextVolume(id, &height, &width, &headroom, &text, rktest::tinyFontFamily(), 0), 3.0);
  EXPECT_DOUBLE_EQ(height, 2 * 10.0 + 2.0);
  EXPECT_EQ(headroom, 0.0);
  // Opened just to get the window's own conversion, so that the expected width is rounded in the
  // same way as the measured one.
  ASSERT_EQ(sysVgdiStartGdiCall(kVgdiView, window, nullptr, nullptr, nullptr), kVgdiOpened);
  int32_t pixels = sysVgdiConvDevLength(10.0, LOGPIXELSY);
  // Three glyphs of 6 tenths of the height each are 18 / 10 of it; the division is done in whole
  // pixels, before converting back to drawing units.
  double expected = sysVgdiConvLogLength(18 * pixels / 10, LOGPIXELSX);
  EXPECT_DOUBLE_EQ(width, expected);
  // inside an open call: measured, but the result is the opener's
  EXPECT_EQ(calcTrueTypeTextVolume(id, &height, &width, &headroom, &text, rktest::tinyFontFamily(), 0), 0.0);
  EXPECT_DOUBLE_EQ(width, expected);
  sysVgdiEndGdiCall();
  DrawingId windowless = sysDbWorkNewCreate();
  // A drawing without a window has nothing to measure on: the result is 0 and the sizes are set to
  // 0, not left at their earlier values.
  EXPECT_EQ(calcTrueTypeTextVolume(windowless, &height, &width, &headroom, &text, rktest::tinyFontFamily(), 0), 0.0);
  EXPECT_EQ(height, 0.0);
  EXPECT_EQ(width, 0.0);
}

}  // namespace
