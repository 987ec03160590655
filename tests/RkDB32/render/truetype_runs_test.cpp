// TrueType text through the device on the tests' tiny TrueType face: runs
// cut at the control pairs, the underline switched by 'o' and 'e' and kept
// over a line break, 'p' without underline dropped, and the default stroke
// font on an output device without TrueType.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "render_fixture.h"
#include "square_stroke_font.h"
#include "tiny_truetype.h"

namespace {

using namespace rendertest;
using rk::wintest::GdiOp;


// Each test gets a 200 x 200 drawing window, the stroke fonts of a temporary folder and the tiny
// TrueType face under its font index. The two helpers draw one text on a call of their own: one
// returns the recorded text operations, the other the number of inked pixels. Both close that call
// before they return, so a test can use them several times in a row and compare the results.
class TrueTypeRuns : public RenderTest {
 protected:
  void SetUp() override {
    // The folder is made before the base set-up and is removed after the base tear-down, so it is
    // there for as long as the base fixture works.
    fonts_.emplace("ttruns", std::vector<int>{0x8281, 0x8282});  // full-width a and b
    RenderTest::SetUp();
    ASSERT_EQ(sysFontFileStart(), 1);
    // Texts name their font by index, so the family name is turned into one here. The tests rely
    // on index 0 being a stroke font and this one the TrueType face.
    font_ = static_cast<uint8_t>(sysFontGetIndex(rktest::tinyFontFamily()));
    ASSERT_EQ(font_, 3);
    window_ = drawingWindow(200, 200, &id_);
  }
  void TearDown() override {
    sysFontFileClose();
    RenderTest::TearDown();
    fonts_.reset();
  }
  StrAttr attr(const char* text) const {
    StrAttr a = uprightText(text);
    a.font = font_;
    return a;
  }
  // The texts written on a metafile of the drawing's window (one unit a pixel).
  std::vector<GdiOp> texts(const char* text) {
    // The rectangle ends at 199 because 200 pixels have 199 steps between the first and the last;
    // with 200 a unit would be slightly less than a pixel.
    double rect[] = {0, 0, 199, 199};
    int32_t size[] = {200, 200};
    EXPECT_EQ(sysVgdiStartGdiCall(kVgdiMetafile, window_, rect, size, nullptr), kVgdiOpened);
    StrAttr a = attr(text);
    Vector at{20, 100};
    EXPECT_EQ(dbDrawTextString(reinterpret_cast<HWND>(window_), &a, &at, 0, 1, 0), 1);
    // Polylines are asked for along with the texts, so that a glyph drawn in strokes turns up in
    // the list and fails the caller's check instead of going unnoticed.
    return endRecording({GdiOp::Kind::kText, GdiOp::Kind::kPolyline});
  }
  // Pixels of the text on a 200 x 200 bitmap of the drawing's window.
  int ink(const char* text) {
    HBITMAP bitmap = openBitmap(0, 0, 199, 199, 200, 200, window_);
    StrAttr a = attr(text);
    Vector at{20, 100};
    dbDrawTextString(reinterpret_cast<HWND>(window_), &a, &at, 0, 1, 0);
    sysVgdiEndGdiCall();
    int n = inkCount(bitmap, 200, 200);
    sysVgdiDeleteBitmap(bitmap);
    return n;
  }

  // Optional, so that the folder can be made and removed at chosen moments instead of with the
  // fixture object.
  std::optional<SquareFontFolder> fonts_;
  uint8_t font_ = 0;
  DrawingId id_ = 0;
  DrawWindowRecord* window_ = nullptr;
};

TEST_F(TrueTypeRuns, ControlPairsCutTheTextIntoRuns) {
  struct Case {
    const char* why;
    const char* text;
    std::vector<std::string> runs;
  };
  // A control pair is the byte 0x1C and a letter. The literals are split after the byte because a
  // hex escape goes on over hex digits: "\x1ced" would be read as one large number. In the first
  // case "ab" comes before the switch, "c" between 'o' and 'e', and "d" after it, which makes
  // three runs.
  const Case cases[] = {
      {"underlined middle", "ab\x1c" "oc\x1c" "ed", {"ab", "c", "d"}},
      {"an end pair without underline is dropped", "ab\x1c" "ecd", {"abcd"}},
      {"an upper rule draws nothing of its own", "\x1c" "pab", {"ab"}},
      {"a line break draws the run, even an empty one", "a\x1c" "n\x1c" "nb", {"a", "", "b"}},
      {"reduced parts are not drawn reduced", "a\x1c" "ub\x1c" "c", {"ab"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<GdiOp> ops = texts(c.text);
    std::vector<std::string> got;
    for (const GdiOp& op : ops) {
      EXPECT_EQ(op.kind, GdiOp::Kind::kText) << "no stroke glyphs";
      got.push_back(op.data);
    }
    EXPECT_EQ(got, c.runs);
  }
}

TEST_F(TrueTypeRuns, RunsFollowEachOtherAlongTheLineAndBreakDownwards) {
  // Four runs come out: "ab", "c" and "d" on the first line and "e", the last operation, on the
  // second.
  std::vector<GdiOp> ops = texts("ab\x1c" "oc\x1c" "ed\x1c" "ne");
  ASSERT_EQ(ops.size(), 4u);
  EXPECT_LT(ops[0].points[0].x, ops[1].points[0].x);
  EXPECT_LT(ops[1].points[0].x, ops[2].points[0].x);
  EXPECT_EQ(ops[0].points[0].y, ops[1].points[0].y);
  EXPECT_EQ(ops[3].points[0].x, ops[0].points[0].x) << "the next line starts under the first";
  // The absolute value leaves the direction of the device's y axis out of the check; one pixel is
  // allowed for rounding.
  EXPECT_NEAR(std::abs(ops[3].points[0].y - ops[0].points[0].y), 24, 1) << "one line spacing and height lower";
}

TEST_F(TrueTypeRuns, TheUnderlineCoversTheRunsBetweenItsSwitchesAcrossALineBreak) {
  // All the texts write "ab" on two lines, so the glyphs cover the same pixels and a difference in
  // ink can come from the rule alone.
  int plain = ink("ab\x1c" "nab");
  EXPECT_GT(plain, 0);
  int first = ink("\x1c" "oab\x1c" "e\x1c" "nab");
  int both = ink("\x1c" "oab\x1c" "nab\x1c" "e");
  EXPECT_GT(first, plain) << "the first line underlined";
  EXPECT_GT(both, first) << "the underline goes on in the next line";
  EXPECT_EQ(ink("\x1c" "pab\x1c" "nab"), plain) << "no rule in TrueType text";
}

TEST_F(TrueTypeRuns, AnOutputDeviceWithoutTrueTypeStrokesTheDefaultFont) {
  rk::wintest::DeviceSetup setup;
  setup.width = setup.height = 200;
  setup.recording = true;
  // 254 dots an inch are 10 pixels a millimetre, so the page of 200 pixels is 20 mm wide; the text
  // is therefore set to 5 mm.
  setup.dpiX = setup.dpiY = 254;
  setup.trueType = false;
  HDC dc = outputJob(id_, setup);
  ASSERT_EQ(sysVgdiStartGdiCall(kVgdiPrint, window_, nullptr, nullptr, nullptr), kVgdiOpened);
  StrAttr a = attr("ab");
  a.height = a.width = 5;
  Vector at{5, 5};
  EXPECT_EQ(dbDrawTextString(reinterpret_cast<HWND>(window_), &a, &at, 0, 1, 0), 1);
  sysVgdiEndGdiCall();
  size_t glyphs = 0, texts = 0;
  for (const GdiOp& op : rk::wintest::recordedOps(dc)) {
    // A square glyph is a closed polyline of five points, the first corner given again at the end.
    // Two letters make two of them.
    glyphs += op.kind == GdiOp::Kind::kPolyline && op.points.size() == 5;
    texts += op.kind == GdiOp::Kind::kText;
  }
  EXPECT_EQ(glyphs, 2u);
  EXPECT_EQ(texts, 0u);
  DeleteDC(dc);
}

TEST_F(TrueTypeRuns, AStrokeAndATrueTypeTextGiveTheSamePixelsOverTwoRuns) {
  auto render = [&]() {
    // Each run adds two more texts to the same drawing but draws its own two by their records, so
    // those of an earlier run stay out of the picture.
    Attr at{1, 1, 1, 1, 1, 1, 1, 0, 1, 0, nullptr};
    AtexParam stroke{}, truetype{};
    stroke.refPoint = {20, 150};
    stroke.text = attr("ab\x1c" "nba");
    stroke.text.font = 0;
    truetype.refPoint = {20, 60};
    truetype.text = attr("\x1c" "oab\x1c" "eba");
    DbCtrl* db = nullptr;
    EntRecord* first = nullptr;
    EntRecord* second = nullptr;
    EXPECT_EQ(sysDbPutAtex(id_, &stroke, &at, &db, &first), 1);
    EXPECT_EQ(sysDbPutAtex(id_, &truetype, &at, &db, &second), 1);
    // As the preview of a save draws: a bitmap without a view window.
    HBITMAP bitmap = openBitmap(0, 0, 199, 199, 200, 200);
    EXPECT_EQ(sysDbOnlyDrawEnt(nullptr, db, first, nullptr), 1);
    EXPECT_EQ(sysDbOnlyDrawEnt(nullptr, db, second, nullptr), 1);
    sysVgdiEndGdiCall();
    std::vector<std::string> pixels = picture(bitmap, 200, 200);
    sysVgdiDeleteBitmap(bitmap);
    return pixels;
  };
  std::vector<std::string> first = render();
  // In the second run the stroke text is drawn after a TrueType text, so a font or underline state
  // left behind would show as a difference.
  EXPECT_EQ(render(), first);
  int upper = 0, lower = 0;
  // Rows count downwards and drawing units upwards: the text at y = 150 stands at about row 49 and
  // the one at y = 60 at about row 139, so row 100 parts them.
  for (int y = 0; y < 200; ++y) (y < 100 ? upper : lower) += static_cast<int>(std::count(first[y].begin(), first[y].end(), '#'));
  EXPECT_GT(upper, 50) << "the stroke text";
  EXPECT_GT(lower, 50) << "the TrueType text";
}

}  // namespace
