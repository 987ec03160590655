// Text drawing on recording devices with a font the test writes, in which
// every character is one square filling its cell: placement by the nine
// reference positions, line breaks, upper and lower parts, number texts,
// the two rules, slant, boxes for small texts, symbol texts in a Windows
// font, and the same pixels over two runs.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "render_fixture.h"
#include "square_stroke_font.h"

namespace {

using namespace rendertest;
using rk::wintest::GdiOp;

// Every printable ASCII character in its full-width form and the special
// marks are squares.
std::vector<int> squareCodes() {
  static const char* kAscii = rkSjis("！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿｀ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝～");
  std::vector<int> codes{0x8563, 0x81A0};
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(kAscii); *p; p += 2) codes.push_back(p[0] << 8 | p[1]);
  return codes;
}

// A box in drawing units.
struct Box {
  double x0, y0, x1, y1;
};

class TextDraw : public RenderTest {
 protected:
  void SetUp() override {
    fonts_.emplace("textdraw", squareCodes());
    RenderTest::SetUp();
    ASSERT_EQ(sysFontFileStart(), 1);
  }
  void TearDown() override {
    sysFontFileClose();
    RenderTest::TearDown();
    fonts_.reset();
  }

  static StrAttr attr(const char* text, double height = 20, double width = 20) {
    return uprightText(text, height, width);
  }

  // Opens a metafile call of 400 x 400 pixels over drawing units 0..399
  // (one unit a pixel), optionally on a drawing's window.
  void openRecording(DrawWindowRecord* window = nullptr) {
    double rect[] = {0, 0, 399, 399};
    int32_t size[] = {400, 400};
    ASSERT_EQ(sysVgdiStartGdiCall(kVgdiMetafile, window, rect, size, nullptr), kVgdiOpened);
    Vector o{0, 0}, u{100, 100};
    POINT po, pu;
    sysVgdiConvCoord(&o, &po);
    sysVgdiConvCoord(&u, &pu);
    ox_ = po.x;
    oy_ = po.y;
    kx_ = (pu.x - po.x) / 100.0;
    ky_ = (pu.y - po.y) / 100.0;
  }
  std::vector<GdiOp> closeRecording() {
    return endRecording({GdiOp::Kind::kPolyline});
  }
  // The polylines of one stroke text in pixel sizes (environment 0).
  std::vector<GdiOp> drawPixels(StrAttr a, Vector at, int mode = 0) {
    openRecording();
    EXPECT_EQ(dbDrawStrokeText(nullptr, at, &a, mode, 0, 0), 1);
    return closeRecording();
  }
  // The drawing-unit box a polyline covers.
  Box boxOf(const GdiOp& op) const {
    Box b{1e9, 1e9, -1e9, -1e9};
    for (const POINT& p : op.points) {
      double x = (p.x - ox_) / kx_, y = (p.y - oy_) / ky_;
      b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    }
    return b;
  }
  static void expectBox(const Box& got, const Box& want, double tolerance = 1.0) {
    EXPECT_NEAR(got.x0, want.x0, tolerance);
    EXPECT_NEAR(got.y0, want.y0, tolerance);
    EXPECT_NEAR(got.x1, want.x1, tolerance);
    EXPECT_NEAR(got.y1, want.y1, tolerance);
  }
  static std::vector<GdiOp> glyphs(const std::vector<GdiOp>& ops) {
    std::vector<GdiOp> out;
    for (const GdiOp& op : ops)
      if (op.points.size() == 5) out.push_back(op);
    return out;
  }
  static std::vector<GdiOp> lines(const std::vector<GdiOp>& ops) {
    std::vector<GdiOp> out;
    for (const GdiOp& op : ops)
      if (op.points.size() == 2) out.push_back(op);
    return out;
  }
  // A drawing with a view window of 400 x 400 pixels and text ratios of 50 %.
  DrawWindowRecord* halfRatioDrawing(DrawingId* id) {
    DrawWindowRecord* w = drawingWindow(400, 400, id);
    const uint8_t ratios[3] = {50, 50, 50};
    EXPECT_EQ(tvsDbSetEnvTextRatio(*id, ratios), 1);
    return w;
  }

  std::optional<SquareFontFolder> fonts_;
  double ox_ = 0, oy_ = 0, kx_ = 1, ky_ = 1;
};

TEST_F(TextDraw, TheReferencePositionPlacesTheBlock) {
  // "AB": single-byte cells 10 wide, spacing 2, the block 22 x 20.
  for (int ref = 1; ref <= 9; ++ref) {
    SCOPED_TRACE(ref);
    StrAttr a = attr("AB");
    a.refPosition = static_cast<uint8_t>(ref);
    std::vector<GdiOp> g = glyphs(drawPixels(a, {200, 200}));
    ASSERT_EQ(g.size(), 2u);
    double x = 200 - 22.0 * ((ref - 1) / 3) / 2, y = 200 - 20.0 * ((ref - 1) % 3) / 2;
    expectBox(boxOf(g[0]), {x, y, x + 10, y + 20});
    expectBox(boxOf(g[1]), {x + 12, y, x + 22, y + 20});
  }
}

TEST_F(TextDraw, LinesStackDownwardsInsideTheBlock) {
  const char text[] = "A\x1cnBC\nD";
  std::vector<GdiOp> g = glyphs(drawPixels(attr(text), {100, 100}));
  ASSERT_EQ(g.size(), 4u);
  // Two lines: the block is 20 + 4 + 20 high and its bottom lies on the position.
  expectBox(boxOf(g[0]), {100, 124, 110, 144});
  expectBox(boxOf(g[1]), {100, 100, 110, 120});
  expectBox(boxOf(g[2]), {112, 100, 122, 120});
  // A raw line feed returns the pen and drops one line without moving the lines after it.
  expectBox(boxOf(g[3]), {100, 76, 110, 96});
}

TEST_F(TextDraw, UpperAndLowerPartsAreReducedAndTheTextGoesOnAfterTheLonger) {
  DrawingId id = 0;
  DrawWindowRecord* w = halfRatioDrawing(&id);
  openRecording(w);
  const char text[] = "1\x1cu2\x1cl3\x1c" "c4";
  StrAttr a = attr(text);
  ASSERT_EQ(dbDrawStrokeText(reinterpret_cast<HWND>(w), {100, 100}, &a, 0, 1, 0), 1);
  std::vector<GdiOp> g = glyphs(closeRecording());
  ASSERT_EQ(g.size(), 4u);
  double e = 0.5 * 20 * 37 / 236;  // keeps the reduced baseline on the line
  expectBox(boxOf(g[0]), {100, 100, 110, 120});
  expectBox(boxOf(g[1]), {112, 111 + e, 117, 121 + e});  // raised by (0.5 L + H) / 2
  expectBox(boxOf(g[2]), {112, 100 + e, 117, 110 + e});  // back under the upper part
  expectBox(boxOf(g[3]), {119, 100, 129, 120});          // after the longer part and the spacing
}

TEST_F(TextDraw, ANumberTextDrawsItsDecimalsSmallAfterAHalfWidthPoint) {
  DrawingId id = 0;
  DrawWindowRecord* w = halfRatioDrawing(&id);
  openRecording(w);
  StrAttr a = attr("10.5");
  ASSERT_EQ(dbDrawStrokeText(reinterpret_cast<HWND>(w), {100, 100}, &a, kRkTextNumber, 1, 0), 1);
  std::vector<GdiOp> g = glyphs(closeRecording());
  ASSERT_EQ(g.size(), 4u);
  double e = 0.5 * 20 * 37 / 236;
  expectBox(boxOf(g[0]), {100, 100, 110, 120});
  expectBox(boxOf(g[1]), {112, 100, 122, 120});
  expectBox(boxOf(g[2]), {124, 100 + 18.5 * 10 / 236, 129, 105 + 18.5 * 10 / 236});  // the point, 5 x 5
  expectBox(boxOf(g[3]), {129, 100 + e, 134, 110 + e});  // small, right after the half-width point
}

TEST_F(TextDraw, RulesRunUnderAndOverTheCharactersTheyCover) {
  struct Case {
    const char* why;
    const char* text;
    std::vector<Box> rules;  // in drawing order
  };
  const Case cases[] = {
      {"lower rule across a line break", "\x1c" "oAB\x1cnCD", {{100, 122, 122, 122}, {100, 98, 122, 98}}},
      {"upper rule while the lower runs", "\x1c" "oAB\x1cpCD", {{100, 98, 122, 98}, {124, 122, 146, 122}}},
      {"a second lower rule changes nothing", "\x1c" "oA\x1c" "oB", {{100, 98, 122, 98}}},
      {"the end pair ends the rule", "A\x1c" "oB\x1c" "eC", {{112, 98, 122, 98}}},
      {"an end pair without rule does nothing", "A\x1c" "eB", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<GdiOp> r = lines(drawPixels(attr(c.text), {100, 100}));
    ASSERT_EQ(r.size(), c.rules.size());
    for (size_t k = 0; k < r.size(); ++k) expectBox(boxOf(r[k]), c.rules[k]);
  }
}

TEST_F(TextDraw, ASlantedTextLeansItsGlyphsByTheSlant) {
  StrAttr a = attr("A");
  a.slant = std::atan(2.0);  // a point moves right by half its height
  std::vector<GdiOp> g = glyphs(drawPixels(a, {100, 100}));
  ASSERT_EQ(g.size(), 1u);
  std::vector<POINT> p = g[0].points;
  auto at = [&](int k) { return Vector{(p[k].x - ox_) / kx_, (p[k].y - oy_) / ky_}; };
  EXPECT_NEAR(at(0).x, 100, 1);
  EXPECT_NEAR(at(1).x, 110, 1);
  EXPECT_NEAR(at(2).x, 120, 1) << "the top right corner, 20 high, 10 further right";
  EXPECT_NEAR(at(3).x, 110, 1);
}

TEST_F(TextDraw, ATextBelowSixPixelsIsABoxOnScreenAndGlyphsInPrint) {
  DrawingId id = 0;
  DrawWindowRecord* w = drawingWindow(400, 400, &id);
  StrAttr a = attr("AB", 5, 5);
  openRecording(w);
  ASSERT_EQ(dbDrawStrokeText(reinterpret_cast<HWND>(w), {100, 100}, &a, 0, 1, 0), 1);
  std::vector<GdiOp> screen = closeRecording();
  EXPECT_TRUE(glyphs(screen).empty());
  EXPECT_EQ(lines(screen).size(), 4u) << "the box outline";

  rk::wintest::DeviceSetup setup;
  setup.width = 400;
  setup.height = 400;
  setup.recording = true;
  setup.dpiX = setup.dpiY = 254;  // 10 pixels per millimetre: 5 mm is 50 pixels
  HDC dc = outputJob(id, setup);
  ASSERT_EQ(sysVgdiStartGdiCall(kVgdiPrint, w, nullptr, nullptr, nullptr), kVgdiOpened);
  StrAttr small = attr("AB", 0.5, 0.5);
  ASSERT_EQ(dbDrawStrokeText(reinterpret_cast<HWND>(w), {10, 10}, &small, 0, 1, 0), 1);
  sysVgdiEndGdiCall();
  size_t polylines = 0;
  for (const GdiOp& op : rk::wintest::recordedOps(dc)) polylines += op.kind == GdiOp::Kind::kPolyline && op.points.size() == 5;
  EXPECT_EQ(polylines, 2u) << "a 5-pixel text printed is drawn with glyphs";
  DeleteDC(dc);
}

// A small text's box is the box of the block the measurement gives for the
// font the text is stroked in: the default stroke font, a Windows face
// (stroked in the default font) and a font the table lacks.
TEST_F(TextDraw, ASmallTextsBoxIsTheBoxOfItsMeasuredBlock) {
  DrawingId id = 0;
  DrawWindowRecord* w = drawingWindow(400, 400, &id);
  EnvPScale ps{};
  ASSERT_EQ(tvsDbGetEnvPScale(id, &ps), 1);
  struct Case {
    uint8_t font, measuredIn;
  };
  const Case cases[] = {{0, 0}, {1, 0}, {200, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.font));
    StrAttr a = attr("AB" "\x1c" "uC", 4, 3);
    a.font = c.font;
    Vector at{100, 100};
    openRecording(w);
    ASSERT_EQ(dbDrawStrokeText(reinterpret_cast<HWND>(w), at, &a, 0, 1, 0), 1);
    std::vector<GdiOp> drawn = closeRecording();
    StrAttr measured = a;
    measured.font = c.measuredIn;
    double height = 0, width = 0, headroom = 0;
    sysCalcTextVolume(id, &height, &width, &headroom, &measured, 0, 1, 1);
    openRecording(w);
    dbDrawTextBoxOutline(&at, height, width, 0.0, a.refPosition, a.height, a.slant, std::fabs(ps.factor));
    std::vector<GdiOp> box = closeRecording();
    ASSERT_EQ(drawn.size(), box.size());
    ASSERT_FALSE(box.empty());
    for (size_t i = 0; i < box.size(); ++i) {
      ASSERT_EQ(drawn[i].points.size(), box[i].points.size());
      for (size_t k = 0; k < box[i].points.size(); ++k) {
        EXPECT_EQ(drawn[i].points[k].x, box[i].points[k].x);
        EXPECT_EQ(drawn[i].points[k].y, box[i].points[k].y);
      }
    }
  }
}

TEST_F(TextDraw, TextEntitiesAreDrawnThroughTheDispatchAndSymbolTextsAreStroked) {
  DrawingId id = 0;
  DrawWindowRecord* w = drawingWindow(400, 400, &id);
  Attr at{1, 1, 1, 1, 1, 1, 1, 0, 1, 0, nullptr};
  struct Case {
    const char* why;
    bool symbol;
    uint8_t font;
    size_t glyphs;
  };
  // Font 1 is a Windows face: a text is drawn by the TrueType drawer, a
  // symbol text always with stroke glyphs.
  const Case cases[] = {{"text in the default stroke font", false, 0, 2},
                        {"symbol text in a Windows font", true, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    AtexParam p{};
    p.refPoint = {50, 50};
    p.text = attr("AB");
    p.text.font = c.font;
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    ASSERT_EQ(c.symbol ? sysDbPutSytx(id, &p, &at, &db, &ent) : sysDbPutAtex(id, &p, &at, &db, &ent), 1);
    openRecording(w);
    EXPECT_EQ(sysDbOnlyDrawEnt(reinterpret_cast<HWND>(w), db, ent, nullptr), 1);
    EXPECT_EQ(glyphs(closeRecording()).size(), c.glyphs);
  }
}

// A text is drawn from where it is stored; a record whose last byte is no
// zero (a damaged store) draws only the bytes before it, as its copy has.
TEST_F(TextDraw, AStoredTextWithoutItsZeroDrawsTheBytesBeforeIt) {
  DrawingId id = 0;
  DrawWindowRecord* w = drawingWindow(400, 400, &id);
  Attr at{1, 1, 1, 1, 1, 1, 1, 0, 1, 0, nullptr};
  AtexParam p{};
  p.refPoint = {50, 50};
  p.text = attr("AB");
  DbCtrl* db = nullptr;
  EntRecord* ent = nullptr;
  ASSERT_EQ(sysDbPutAtex(id, &p, &at, &db, &ent), 1);
  ASSERT_EQ(static_cast<int>(ent->textLength), 3);
  for (char last : {'\0', 'C'}) {
    SCOPED_TRACE(last);
    rkStrText(ent->text)[2] = last;
    openRecording(w);
    EXPECT_EQ(sysDbOnlyDrawEnt(reinterpret_cast<HWND>(w), db, ent, nullptr), 1);
    EXPECT_EQ(glyphs(closeRecording()).size(), 2u);
  }
  rkStrText(ent->text)[2] = '\0';
}

// A text in a Windows face that no machine has is drawn: by the nearest
// installed TrueType face, or with stroke glyphs when no face is installed.
TEST_F(TextDraw, ATextInAFaceNoMachineHasIsDrawnByAStandInOrElseStroked) {
  DrawingId id = 0;
  DrawWindowRecord* w = drawingWindow(400, 400, &id);
  int font = sysFontGetIndex("Rk No Such Face 9S");
  ASSERT_GT(font, 0);
  ASSERT_LT(font, 255);
  Attr at{1, 1, 1, 1, 1, 1, 1, 0, 1, 0, nullptr};
  AtexParam p{};
  p.refPoint = {50, 50};
  p.text = attr("AB");
  p.text.font = static_cast<uint8_t>(font);
  DbCtrl* db = nullptr;
  EntRecord* ent = nullptr;
  ASSERT_EQ(sysDbPutAtex(id, &p, &at, &db, &ent), 1);
  struct Case {
    const char* why;
    bool noFaceInstalled;
    size_t texts, glyphs;
  };
  const Case cases[] = {{"a stand-in draws the text", false, 1, 0},
                        {"no face installed: the stroke font draws it", true, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rk::wintest::hideInstalledFonts(c.noFaceInstalled);
    openRecording(w);
    EXPECT_EQ(sysDbOnlyDrawEnt(reinterpret_cast<HWND>(w), db, ent, nullptr), 1);
    std::vector<GdiOp> ops = endRecording({GdiOp::Kind::kPolyline, GdiOp::Kind::kText});
    HBITMAP bitmap = openBitmap(0, 0, 399, 399, 400, 400, w);
    EXPECT_EQ(sysDbOnlyDrawEnt(reinterpret_cast<HWND>(w), db, ent, nullptr), 1);
    sysVgdiEndGdiCall();
    rk::wintest::hideInstalledFonts(false);
    size_t texts = std::count_if(ops.begin(), ops.end(), [](const GdiOp& op) { return op.kind == GdiOp::Kind::kText; });
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(glyphs(ops).size(), c.glyphs);
    EXPECT_GT(inkCount(bitmap, 400, 400), 0) << "the text shows on a bitmap";
    DeleteObject(bitmap);
  }
}

TEST_F(TextDraw, TheSamePixelsComeOutOfTwoRuns) {
  auto render = [&]() {
    DrawingId id = 0;
    DrawWindowRecord* w = drawingWindow(64, 64, &id);
    (void)w;
    Attr at{1, 1, 1, 1, 1, 1, 1, 0, 1, 0, nullptr};
    AtexParam p{};
    p.refPoint = {10, 10};
    p.text = attr("R12.5\x1cn\x1c" "oAB", 8, 8);
    p.text.slant = 1.2;
    DbCtrl* db = nullptr;
    EntRecord* ent = nullptr;
    EXPECT_EQ(sysDbPutAtex(id, &p, &at, &db, &ent), 1);
    HBITMAP bitmap = openBitmap(0, 0, 63, 63, 64, 64);
    sysDbOnlyDrawEnt(nullptr, db, ent, nullptr);
    sysVgdiEndGdiCall();
    std::vector<std::string> pixels = picture(bitmap, 64, 64);
    sysVgdiDeleteBitmap(bitmap);
    tvsDbDelete(id);
    return pixels;
  };
  std::vector<std::string> first = render();
  EXPECT_EQ(render(), first);
  int ink = 0;
  for (const std::string& row : first) ink += static_cast<int>(std::count(row.begin(), row.end(), '#'));
  EXPECT_GT(ink, 50) << "the text was drawn";
}

}  // namespace
