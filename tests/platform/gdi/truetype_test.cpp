// TrueType fonts of the GDI stand-in on the tiny font the tests build:
// metrics and extents from the outlines, glyph pixels in one colour (also
// turned by the escapement and underlined), ABC widths, native outlines
// record by record, the family listing, the fixed metrics of every other
// font, and the installed Noto CJK faces behind the engine's Japanese names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkWinTest.h"
#include "tiny_truetype.h"

namespace {

// A negative height sets the em, a positive one the whole cell; the escapement is in tenths of a
// degree. OUT_TT_ONLY_PRECIS allows no other kind of font, so the result is null when no TrueType
// face can be had. The caller owns the font.
HFONT trueTypeFont(const char* face, int height, int escapement = 0, int underline = 0, int weight = FW_NORMAL) {
  return CreateFontA(height, 0, escapement, 0, weight, 0, underline, 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, 0,
                     PROOF_QUALITY, 0, face);
}

// Gives each test a white raster of 14 by 12 in a memory DC and the name of the tiny font. A font
// handed to use() is deselected and deleted by TearDown, which then expects no live object.
class TrueTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rk::wintest::reset();
    family = rktest::tinyFontFamily();
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(kWidth, kHeight, 1, 24, nullptr);
    oldBitmap = SelectObject(dc, bitmap);
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    // Text then changes just the pixels of its glyphs and paints no box behind them.
    SetBkMode(dc, TRANSPARENT);
  }
  void TearDown() override {
    // A test that makes its fonts itself never calls use(), and then there is nothing to put back.
    if (font) {
      SelectObject(dc, oldFont);
      DeleteObject(font);
    }
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
    // The count has to be taken before the reset, which starts the object table afresh.
    EXPECT_EQ(rk::wintest::liveGdiObjects(), 0u);
    rk::wintest::reset();
  }
  // Selects the font for the rest of the test and takes over its ownership. It is meant for one
  // call per test: a second would overwrite the handle, and the first font would stay alive. The
  // ASSERT leaves this helper only, not the test that calls it.
  void use(HFONT f) {
    ASSERT_NE(f, nullptr);
    font = f;
    oldFont = SelectObject(dc, f);
  }
  // Rows of the raster: '#' black, '.' white.
  std::vector<std::string> picture(int w, int h) {
    std::vector<std::string> rows;
    for (int y = 0; y < h; ++y) {
      std::string row;
      // Any shade but pure black reads as '.', so a blended edge would show as a gap in the glyph.
      for (int x = 0; x < w; ++x) row += rk::wintest::bitmapPixel(bitmap, x, y) == RGB(0, 0, 0) ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }
  static constexpr int kWidth = 14;
  static constexpr int kHeight = 12;
  const char* family = nullptr;
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  HFONT font = nullptr;
  HGDIOBJ oldFont = nullptr;
};

// Reads a native outline into contours of (type, points) records.
struct Record {
  // Either TT_PRIM_LINE or TT_PRIM_QSPLINE. For a line each point is a corner; for a spline all
  // points but the last are controls.
  int type;
  std::vector<std::pair<double, double>> points;
};
struct Contour {
  // The first record sets out from here, and each later one from the last point of the record
  // before it.
  std::pair<double, double> start;
  std::vector<Record> records;
};

// Reads a FIXED of four bytes: the fraction first, then the signed whole part. The bytes 00 80 0A
// 00 give 10 + 32768 / 65536 = 10.5. The fraction is added for negative values too, so -1 with the
// same fraction means -0.5.
double fixedAt(const uint8_t* b) {
  uint16_t fract = static_cast<uint16_t>(b[0] | (b[1] << 8));
  int16_t value = static_cast<int16_t>(b[2] | (b[3] << 8));
  return value + fract / 65536.0;
}

// Walks the bytes contour by contour. Each has a header of 16 bytes (its whole length, its type
// and its start point) and then its curve records.
std::vector<Contour> readNative(const std::vector<uint8_t>& bytes) {
  std::vector<Contour> contours;
  size_t at = 0;
  while (at + 16 <= bytes.size()) {
    // The top byte is widened to unsigned before the shift, since shifting a byte of 128 or more
    // by 24 would overflow an int.
    uint32_t cb = bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t(bytes[at + 3]) << 24);
    uint32_t type = bytes[at + 4] | (bytes[at + 5] << 8);
    EXPECT_EQ(type, static_cast<uint32_t>(TT_POLYGON_TYPE));
    EXPECT_GE(cb, 16u);
    // A length below 16 could keep the loop in place, and one past the end would read outside the
    // bytes. Leaving here keeps the position short of the end, so the check after the loop fails
    // as well.
    if (cb < 16 || at + cb > bytes.size()) break;
    Contour c{{fixedAt(&bytes[at + 8]), fixedAt(&bytes[at + 12])}, {}};
    // A curve record is a type word, a count word and then 8 bytes for each point, which is what
    // the step 4 + 8 * n passes over.
    for (size_t r = at + 16; r + 4 <= at + cb;) {
      Record rec{bytes[r] | (bytes[r + 1] << 8), {}};
      int n = bytes[r + 2] | (bytes[r + 3] << 8);
      for (int i = 0; i < n; ++i) {
        const uint8_t* p = &bytes[r + 4 + 8 * i];
        rec.points.push_back({fixedAt(p), fixedAt(p + 4)});
      }
      c.records.push_back(rec);
      r += 4 + 8 * static_cast<size_t>(n);
    }
    contours.push_back(c);
    at += cb;
  }
  // Nothing may be left over: the contours have to fill the buffer exactly.
  EXPECT_EQ(at, bytes.size());
  return contours;
}

// Asks for the size first and then for the data. A glyph the font lacks gives an empty vector, and
// so does one without contours, so callers check that there are contours.
std::vector<uint8_t> nativeOutline(HDC dc, UINT ch) {
  GLYPHMETRICS gm;
  DWORD size = GetGlyphOutlineA(dc, ch, GGO_NATIVE, &gm, 0, nullptr, nullptr);
  if (size == GDI_ERROR) return {};
  std::vector<uint8_t> bytes(size);
  EXPECT_EQ(GetGlyphOutlineA(dc, ch, GGO_NATIVE, &gm, size, bytes.data(), nullptr), size);
  return bytes;
}

TEST_F(TrueTypeTest, MetricsAndExtentsComeFromTheOutlines) {
  // The em is 100 pixels for 1000 units, so ten font units make one pixel.
  use(trueTypeFont(family, -100));
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(dc, &tm));
  EXPECT_EQ(tm.tmHeight, 100);  // ascender 800 and descender 200 of 1000 units
  EXPECT_EQ(tm.tmAscent, 80);
  EXPECT_EQ(tm.tmDescent, 20);
  EXPECT_EQ(tm.tmAveCharWidth, 50);  // no average in the font: half the em
  struct Row {
    const char* text;
    int width;
  };
  // "\x82\xA0" is a single character of two bytes and advances 60, not twice that. In "a\x82" the
  // lead byte has no trail byte; it adds 50 to the 60 of the 'a'.
  const Row rows[] = {{"a", 60}, {"ab", 120}, {" ", 25}, {"", 0}, {"\x82\xA0", 60}, {"a\x82", 110}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    SIZE size{};
    // The length is in bytes, not characters. With length 0 the width is 0, but the height is
    // still that of the cell.
    ASSERT_TRUE(GetTextExtentPoint32A(dc, r.text, static_cast<int>(std::strlen(r.text)), &size));
    EXPECT_EQ(size.cx, r.width);
    EXPECT_EQ(size.cy, 100);
  }
}

TEST_F(TrueTypeTest, PositiveHeightIsTheCellHeight) {
  // The cell of 50 pixels holds 800 + 200 units, so the ascent is 50 * 800 / 1000 = 40.
  use(trueTypeFont(family, 50));
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetricsA(dc, &tm));
  EXPECT_EQ(tm.tmHeight, 50);
  EXPECT_EQ(tm.tmAscent, 40);
}

// Hides every installed font for the life of the guard.
struct NoInstalledFonts {
  // The fonts come back in the destructor, so a test left early by a failed ASSERT does not hide
  // them from the tests after it.
  NoInstalledFonts() { rk::wintest::hideInstalledFonts(true); }
  ~NoInstalledFonts() { rk::wintest::hideInstalledFonts(false); }
  // A copy would show the fonts again at its own end, while the first guard still stands.
  NoInstalledFonts(const NoInstalledFonts&) = delete;
  NoInstalledFonts& operator=(const NoInstalledFonts&) = delete;
};

TEST_F(TrueTypeTest, FontsWithoutTrueTypePrecisionOrAnyInstalledFaceKeepFixedMetrics) {
  struct Row {
    const char* face;
    DWORD precision;
    bool hidden;  // no font installed at all
  };
  // The first row has an installed TrueType face but does not ask for that kind. The second
  // prefers TrueType, but no face is there. OUT_TT_PRECIS is a wish and not a demand, so a font is
  // still made.
  const Row rows[] = {{family, OUT_DEFAULT_PRECIS, false}, {"NoSuchFaceAnywhere", OUT_TT_PRECIS, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.face);
    // The guard lives for one pass of the loop, so hiding the fonts for one row does not touch
    // another.
    std::optional<NoInstalledFonts> hidden;
    if (r.hidden) hidden.emplace();
    HFONT f = CreateFontA(-20, 0, 0, 0, 0, 0, 0, 0, 1, r.precision, 0, 2, 0, r.face);
    ASSERT_NE(f, nullptr);
    HGDIOBJ old = SelectObject(dc, f);
    SIZE size{};
    GetTextExtentPoint32A(dc, "ab", 2, &size);
    // The em is 20, so each byte takes 10, whatever the character.
    EXPECT_EQ(size.cx, 20);  // two bytes of half the height
    GLYPHMETRICS gm;
    // Such a font has no outlines, so there is none to hand out.
    EXPECT_EQ(GetGlyphOutlineA(dc, 'a', GGO_NATIVE, &gm, 0, nullptr, nullptr), GDI_ERROR);
    SelectObject(dc, old);
    DeleteObject(f);
  }
}

// A face that no machine has: fontconfig's nearest installed face stands
// in and draws; which one is said once on standard error, as a warning of
// the program. Only TrueType
// asked of a machine without any face makes no font at all.
TEST_F(TrueTypeTest, TheNearestInstalledFaceStandsInForAFaceNoMachineHas) {
  const char* missing = "Rk No Such Face 7Q";
  // The warning comes while the font is made, so the capture starts before the first creation.
  testing::internal::CaptureStderr();
  use(trueTypeFont(missing, -10));
  // The same face at another height must not bring a second warning.
  HFONT again = trueTypeFont(missing, -12);
  std::string said = testing::internal::GetCapturedStderr();
  ASSERT_NE(again, nullptr);
  DeleteObject(again);
  // A warning line of the program, its name first.
  std::string expected = std::string(program_invocation_short_name) + ": warning: TrueType face \"" +
                         std::string(missing) + "\" is not installed; \"";
  ASSERT_EQ(said.rfind(expected, 0), 0u) << said;
  // The first find of the closing words must be at the very end of the text. After a second
  // warning the first match would lie earlier and the check would fail. The name of the face
  // between both parts depends on the machine and is left open.
  EXPECT_EQ(said.find("stands in for it\n"), said.size() - std::strlen("stands in for it\n")) << "said once: " << said;
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(dc, &tm));
  EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
  ASSERT_TRUE(TextOutA(dc, 0, 0, "ab", 2));
  int black = 0;
  // The glyph shapes depend on the face that stood in, so the test asks just for some ink.
  for (const std::string& row : picture(kWidth, kHeight)) black += static_cast<int>(std::count(row.begin(), row.end(), '#'));
  EXPECT_GT(black, 0) << "the text is drawn";

  // From here to the end of the test no face is visible. The guard goes before TearDown runs, and
  // the font selected above stays in use.
  NoInstalledFonts none;
  // A new name is needed, because the warning for a face is given once and the first name has had
  // its own.
  const char* alsoMissing = "Rk No Such Face 8R";
  testing::internal::CaptureStderr();
  EXPECT_EQ(trueTypeFont(alsoMissing, -10), nullptr);
  // The tiny font is hidden too, so a name that worked before now makes no font.
  EXPECT_EQ(trueTypeFont(family, -10), nullptr) << "no face is installed at all";
  said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("warning: TrueType face \"" + std::string(alsoMissing) +
                      "\" is not installed and no face stands in for it\n"),
            std::string::npos)
      << said;
}

TEST_F(TrueTypeTest, HeightsBeyondTheDeviceRangeMakeNoFont) {
  // Both readings of the height are refused, the em (negative) and the cell (positive).
  EXPECT_EQ(trueTypeFont(family, -40000), nullptr);
  EXPECT_EQ(trueTypeFont(family, 40000), nullptr);
}

TEST_F(TrueTypeTest, GlyphsAreDrawnInOneColourFromTheTopOfTheCell) {
  use(trueTypeFont(family, -10));  // the square covers x 1..5, 0..4 above the baseline at y 8
  // The 'b' starts after the advance of 6. Its arch spans 1 to 5 from there, which is pixels 7 to
  // 10 in the lower rows.
  ASSERT_TRUE(TextOutA(dc, 0, 0, "ab", 2));
  EXPECT_EQ(picture(kWidth, 10), (std::vector<std::string>{
                                     "..............",
                                     "..............",
                                     "..............",
                                     "..............",
                                     ".####.........",
                                     ".####...##....",
                                     ".####..####...",
                                     ".####..####...",
                                     "..............",
                                     "..............",
                                 }));
}

TEST_F(TrueTypeTest, DrawingTwiceGivesTheSamePixels) {
  // At height 11 the edges of the square fall between pixels, at 1.1 and 5.5, so the result
  // depends on how they are rounded.
  use(trueTypeFont(family, -11));
  TextOutA(dc, 1, 0, "boa", 3);
  std::vector<std::string> first = picture(kWidth, kHeight);
  RECT all{0, 0, kWidth, kHeight};
  // The raster is painted white again, or the second drawing would be hidden by the first.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  TextOutA(dc, 1, 0, "boa", 3);
  EXPECT_EQ(picture(kWidth, kHeight), first);
}

TEST_F(TrueTypeTest, EscapementTurnsTheBaseline) {
  use(trueTypeFont(family, -10, 900));  // upwards: the cell's top lies right of the reference point
  // The baseline runs up from y 8, and the ascent of 8 puts it at x 2 + 8 = 10. The square lies 0
  // to 4 above it, so columns 6 to 9, and 1 to 5 along it, so rows 3 to 6.
  ASSERT_TRUE(TextOutA(dc, 2, 8, "a", 1));
  EXPECT_EQ(picture(kWidth, 10), (std::vector<std::string>{
                                     "..............",
                                     "..............",
                                     "..............",
                                     "......####....",
                                     "......####....",
                                     "......####....",
                                     "......####....",
                                     "..............",
                                     "..............",
                                     "..............",
                                 }));
}

TEST_F(TrueTypeTest, UnderlineRunsUnderTheWholeAdvance) {
  use(trueTypeFont(family, -10, 0, 1));
  ASSERT_TRUE(TextOutA(dc, 0, 0, "a", 1));
  EXPECT_EQ(picture(8, 10)[8], "........");  // the baseline row stays free
  // The line covers the advance of 6, from x 0 to 5, and so reaches past the square, which covers
  // just 1 to 4.
  EXPECT_EQ(picture(8, 10)[9], "######..");
}

TEST_F(TrueTypeTest, ClippedExtTextOutStaysInsideItsRectangle) {
  use(trueTypeFont(family, -10));
  // The square covers x 1 to 4; the right edge of 3 is exclusive, which leaves pixels 1 and 2.
  RECT limit{0, 0, 3, 12};
  ASSERT_TRUE(ExtTextOutA(dc, 0, 0, ETO_CLIPPED, &limit, "a", 1, nullptr));
  EXPECT_EQ(picture(6, 10)[5], ".##...");
}

TEST_F(TrueTypeTest, AbcWidthsAddUpToTheAdvance) {
  use(trueTypeFont(family, -100));
  struct Row {
    UINT ch;
    ABC abc;
  };
  // A is the gap before the ink, B the ink and C the gap after it. For 'a' 10 + 40 + 10 gives the
  // advance of 60. The space has no ink, and B carries its whole advance of 25. A character of two
  // bytes is passed as one number with the lead byte on top.
  const Row rows[] = {{'a', {10, 40, 10}}, {' ', {0, 25, 0}}, {0x82A0, {10, 40, 10}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.ch);
    ABC abc{};
    // First and last character are the same, so exactly one ABC is written.
    ASSERT_TRUE(GetCharABCWidthsA(dc, r.ch, r.ch, &abc));
    EXPECT_EQ(abc.abcA, r.abc.abcA);
    EXPECT_EQ(abc.abcB, r.abc.abcB);
    EXPECT_EQ(abc.abcC, r.abc.abcC);
  }
}

TEST_F(TrueTypeTest, NativeOutlineHoldsLinesAndSplinesIn16Dot16) {
  use(trueTypeFont(family, -100));
  using Pts = std::vector<std::pair<double, double>>;
  std::vector<Contour> square = readNative(nativeOutline(dc, 'a'));
  ASSERT_EQ(square.size(), 1u);
  EXPECT_EQ(square[0].start, (std::pair<double, double>{10, 0}));
  ASSERT_EQ(square[0].records.size(), 1u);
  EXPECT_EQ(square[0].records[0].type, TT_PRIM_LINE);
  // y grows upwards from the baseline. The last point returns to the start, so the closing edge is
  // written out and not left to the reader.
  EXPECT_EQ(square[0].records[0].points, (Pts{{10, 40}, {50, 40}, {50, 0}, {10, 0}}));

  std::vector<Contour> arch = readNative(nativeOutline(dc, 'b'));
  ASSERT_EQ(arch.size(), 1u);
  ASSERT_EQ(arch[0].records.size(), 2u);
  EXPECT_EQ(arch[0].records[0].type, TT_PRIM_QSPLINE);
  // The first point is the control at the top of the arch and the second is the end on the
  // baseline; the line record then runs back along the bottom.
  EXPECT_EQ(arch[0].records[0].points, (Pts{{30, 70}, {50, 0}}));
  EXPECT_EQ(arch[0].records[1].type, TT_PRIM_LINE);
  EXPECT_EQ(arch[0].records[1].points, (Pts{{10, 0}}));

  // consecutive controls stay one spline record with implied middles
  std::vector<Contour> round = readNative(nativeOutline(dc, 'o'));
  ASSERT_EQ(round.size(), 1u);
  ASSERT_EQ(round[0].records.size(), 1u);
  EXPECT_EQ(round[0].records[0].type, TT_PRIM_QSPLINE);
  // The first four points are controls, and just the last lies on the curve. Between (50, 0) and
  // (50, 40) the curve passes through their middle, (50, 20), which is not stored.
  EXPECT_EQ(round[0].records[0].points, (Pts{{50, 0}, {50, 40}, {10, 40}, {10, 0}, {30, 0}}));
}

TEST_F(TrueTypeTest, OutlineSizesAndRefusals) {
  use(trueTypeFont(family, -100));
  GLYPHMETRICS gm;
  DWORD size = GetGlyphOutlineA(dc, 'a', GGO_NATIVE, &gm, 0, nullptr, nullptr);
  // 16 bytes of contour header, 4 of record header and four points of 8 bytes, together 52.
  EXPECT_EQ(size, 16u + 4u + 4u * 8u);
  EXPECT_EQ(gm.gmCellIncX, 60);
  EXPECT_EQ(gm.gmBlackBoxX, 40u);
  std::vector<uint8_t> small(size - 1);
  // A buffer one byte short gives an error and not a part of the outline.
  EXPECT_EQ(GetGlyphOutlineA(dc, 'a', GGO_NATIVE, &gm, size - 1, small.data(), nullptr), GDI_ERROR);
  EXPECT_EQ(GetGlyphOutlineA(dc, 'z', GGO_NATIVE, &gm, 0, nullptr, nullptr), GDI_ERROR);  // not in the font
  // The space is in the font but has nothing to draw, so its size is 0. That differs from
  // GDI_ERROR, which stands for a missing glyph.
  EXPECT_EQ(GetGlyphOutlineA(dc, ' ', GGO_NATIVE, &gm, 0, nullptr, nullptr), 0u);         // no contours
  // The metrics must have a place to go, even when just the size is asked for.
  EXPECT_EQ(GetGlyphOutlineA(dc, 'a', GGO_NATIVE, nullptr, 0, nullptr, nullptr), GDI_ERROR);
}

// What the family walk handed over, and when it is to stop. A test sets stopAfter before the walk
// and passes the address as the LPARAM.
struct Listed {
  std::vector<std::string> names;
  std::vector<DWORD> types;
  // A negative number lets the walk run to its end.
  int stopAfter = -1;
};

int collect(const LOGFONTA* log, const TEXTMETRICA*, DWORD type, LPARAM data) {
  auto* l = reinterpret_cast<Listed*>(data);
  l->names.push_back(log->lfFaceName);
  l->types.push_back(type);
  // The name is stored before the check, so stopAfter 2 leaves exactly two names in the list.
  // Returning 0 ends the walk.
  return l->stopAfter >= 0 && static_cast<int>(l->names.size()) >= l->stopAfter ? 0 : 1;
}

TEST_F(TrueTypeTest, FamiliesListTheAliasesFirstThenTheInstalledFaces) {
  Listed all;
  // Without a family name every family is listed. The result is what the callback returned last,
  // hence 1 here and 0 for the walk that is stopped below.
  EXPECT_EQ(EnumFontFamiliesA(dc, nullptr, collect, reinterpret_cast<LPARAM>(&all)), 1);
  ASSERT_GE(all.names.size(), 3u);
  // Names arrive as Shift-JIS bytes, so the UTF-8 literals of this source are converted before the
  // comparison.
  EXPECT_EQ(all.names[0], rkSjis("ＭＳ 明朝"));
  EXPECT_EQ(all.names[1], rkSjis("ＭＳ ゴシック"));
  EXPECT_NE(std::find(all.names.begin(), all.names.end(), family), all.names.end());
  for (size_t i = 0; i < all.names.size(); ++i) {
    // The name field of a LOGFONT has 32 bytes including the terminating zero.
    EXPECT_LE(all.names[i].size(), 31u);
    EXPECT_EQ(all.types[i], static_cast<DWORD>(TRUETYPE_FONTTYPE));
    // An alias or face reached by two ways must still be listed once.
    EXPECT_EQ(std::count(all.names.begin(), all.names.end(), all.names[i]), 1);
  }
  Listed one;
  // A given family name limits the walk to that one family.
  EXPECT_EQ(EnumFontFamiliesA(dc, family, collect, reinterpret_cast<LPARAM>(&one)), 1);
  EXPECT_EQ(one.names, std::vector<std::string>{family});
  Listed stopped;
  stopped.stopAfter = 2;
  EXPECT_EQ(EnumFontFamiliesA(dc, nullptr, collect, reinterpret_cast<LPARAM>(&stopped)), 0);
  EXPECT_EQ(stopped.names.size(), 2u);
}

// The engine's Japanese faces, when the Noto CJK fonts are installed.
class NotoCjkTest : public TrueTypeTest {
 protected:
  void SetUp() override {
    // The base must run first: it makes the DC on which the probe is selected.
    TrueTypeTest::SetUp();
    // The probe is selected by hand and not through use(), which would leave it as the test's font
    // and lose its handle when the test calls use() itself.
    HFONT probe = trueTypeFont(rkSjis("ＭＳ ゴシック"), -64);
    HGDIOBJ old = SelectObject(dc, probe);
    GLYPHMETRICS gm;
    // Asks for the metrics of a hiragana character, which fails when the face behind the name has
    // no such glyph.
    bool installed = GetGlyphOutlineA(dc, 0x82A0, GGO_METRICS, &gm, 0, nullptr, nullptr) != GDI_ERROR;
    SelectObject(dc, old);
    DeleteObject(probe);
    // The skip stands last because TearDown still runs after it and counts objects; the probe has
    // to be gone by then.
    if (!installed) GTEST_SKIP() << "Noto Sans CJK JP is not installed";
  }
};

// Distance from a point to the nearest segment of a sampled polyline.
double distanceTo(const std::vector<rk::wintest::CurvePoint>& line, double x, double y) {
  // Stays this large when the line has fewer than two points, so an empty contour fails the
  // comparison instead of passing it.
  double best = 1e9;
  for (size_t i = 1; i < line.size(); ++i) {
    double ax = line[i - 1].x, ay = line[i - 1].y, bx = line[i].x, by = line[i].y;
    double dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
    // t is the foot of the perpendicular along the segment, held to 0..1 so that points beyond an
    // end are measured to that end. For the segment (0, 0) to (10, 0) and the point (13, 4), t is
    // 1.3, cut to 1, and the distance is 5. len is the squared length; when it is 0, t stays 0 and
    // nothing is divided.
    double t = len > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(ax + t * dx - x, ay + t * dy - y));
  }
  return best;
}

// Samples the native outline's curves as the Windows format means them.
std::vector<std::vector<rk::wintest::CurvePoint>> sampleNative(const std::vector<Contour>& contours, int steps) {
  std::vector<std::vector<rk::wintest::CurvePoint>> out;
  for (const Contour& c : contours) {
    std::vector<rk::wintest::CurvePoint> line{{c.start.first, c.start.second}};
    // The point on the curve where the next piece starts; each line or spline piece moves it to
    // its own end.
    std::pair<double, double> at = c.start;
    for (const Record& r : c.records) {
      if (r.type == TT_PRIM_LINE) {
        for (const auto& p : r.points) line.push_back({p.first, p.second});
        if (!r.points.empty()) at = r.points.back();
        continue;
      }
      // A record of n points holds n - 1 controls, and each makes one piece. It ends at the
      // record's last point or, before that, halfway to the next control: the controls (50, 0) and
      // (50, 40) meet at (50, 20).
      for (size_t i = 0; i + 1 < r.points.size(); ++i) {
        auto ctrl = r.points[i];
        auto end = i + 2 == r.points.size() ? r.points[i + 1]
                                             : std::pair<double, double>{(ctrl.first + r.points[i + 1].first) / 2,
                                                                         (ctrl.second + r.points[i + 1].second) / 2};
        // Starts at 1 because the piece's first point is already in the line, as the start of the
        // contour or the end of the piece before.
        for (int s = 1; s <= steps; ++s) {
          double t = static_cast<double>(s) / steps, u = 1 - t;
          // The quadratic Bezier formula, with the weights u², 2ut and t² for the start, the
          // control and the end.
          line.push_back({u * u * at.first + 2 * u * t * ctrl.first + t * t * end.first,
                          u * u * at.second + 2 * u * t * ctrl.second + t * t * end.second});
        }
        at = end;
      }
    }
    out.push_back(line);
  }
  return out;
}

TEST_F(NotoCjkTest, JapaneseNamesResolveToTheNotoFaces) {
  for (const char* face : {"ＭＳ 明朝", "ＭＳ ゴシック"}) {
    SCOPED_TRACE(face);
    HFONT f = trueTypeFont(rkSjis(face), -64);
    HGDIOBJ old = SelectObject(dc, f);
    SIZE size{};
    GetTextExtentPoint32A(dc, "\x82\xA0\x82\xA0", 4, &size);  // two full-width characters of one em
    EXPECT_EQ(size.cx, 128);
    GLYPHMETRICS gm;
    // The width alone would not prove the face: fixed metrics of half the height for each byte
    // also give 4 * 32 = 128. Only a font with outlines passes here.
    EXPECT_NE(GetGlyphOutlineA(dc, 0x82A0, GGO_NATIVE, &gm, 0, nullptr, nullptr), GDI_ERROR);
    SelectObject(dc, old);
    DeleteObject(f);
  }
}

TEST_F(NotoCjkTest, CubicOutlinesBecomeQuadraticSplinesCloseToTheFace) {
  use(trueTypeFont(rkSjis("ＭＳ ゴシック"), -64));
  // One kana, one kanji and one Latin letter, so codes of two bytes and of one are both covered.
  for (UINT ch : {0x82A0u, 0x8CEAu /* a kanji */, static_cast<UINT>('S')}) {
    SCOPED_TRACE(ch);
    std::vector<Contour> native = readNative(nativeOutline(dc, ch));
    ASSERT_FALSE(native.empty());
    for (const Contour& c : native) {
      for (const Record& r : c.records) EXPECT_TRUE(r.type == TT_PRIM_LINE || r.type == TT_PRIM_QSPLINE);
    }
    // The face's own contours serve as the measure, sampled at 64 against 16 for the converted
    // outline.
    auto own = rk::wintest::glyphContourSamples(dc, ch, 64);
    auto ours = sampleNative(native, 16);
    // Contours are compared pairwise by index, so their number must agree before the loop.
    ASSERT_EQ(ours.size(), own.size());
    double worst = 0;
    for (size_t k = 0; k < ours.size(); ++k) {
      // Keeps the largest distance from any sampled point of the splines to the matching contour
      // of the face.
      for (const auto& p : ours[k]) worst = std::max(worst, distanceTo(own[k], p.x, p.y));
    }
    // The splines may stray from the face by a sixteenth of a pixel at an em of 64.
    EXPECT_LE(worst, 1.0 / 16);
  }
}

}  // namespace
