// Text laid out in a rectangle: lines one font height apart, tabs expanded
// to stops of eight average widths only when asked, left, centred or right
// lines, a single line placed vertically, and measuring that draws nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkWinTest.h"

namespace {

using rk::wintest::GdiOp;

// One text operation reduced to its first point and its bytes. The defaulted comparison lets whole
// vectors be compared, and the stream operator makes a mismatch readable in the test output.
struct Drawn {
  LONG x, y;
  std::string bytes;
  bool operator==(const Drawn&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Drawn& d) { return out << d.x << "," << d.y << " '" << d.bytes << "'"; }

// Draws on a recording device and compares the recorded text operations. Character width and line
// height are measured in SetUp, so the expected positions follow the font instead of fixed pixel
// counts.
class DrawText : public ::testing::Test {
 protected:
  void SetUp() override {
    rk::wintest::reset();
    rk::wintest::DeviceSetup setup;
    setup.width = setup.height = 400;
    setup.recording = true;
    dc = rk::wintest::createDeviceDc(setup);
    ASSERT_NE(dc, nullptr);
    TEXTMETRICA tm{};
    ASSERT_TRUE(GetTextMetricsA(dc, &tm));
    w = tm.tmAveCharWidth;
    h = tm.tmHeight;
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
  }
  void TearDown() override { DeleteDC(dc); }
  // Takes the text operations and then clears the record, so each case sees only what it drew
  // itself.
  std::vector<Drawn> drawn() {
    std::vector<Drawn> out;
    for (const GdiOp& op : rk::wintest::recordedOps(dc))
      if (op.kind == GdiOp::Kind::kText) out.push_back({op.points[0].x, op.points[0].y, op.data});
    rk::wintest::clearRecordedOps(dc);
    return out;
  }
  HDC dc = nullptr;
  int w = 0, h = 0;
};

TEST_F(DrawText, LinesTabsAndAlignmentPlaceEachPiece) {
  const RECT box{10, 20, 210, 120};
  struct Case {
    const char* why;
    const char* text;
    UINT format;
    std::vector<Drawn> expected;
  };
  // The box is 200 wide and 100 high. Tab stops count from its left edge: one tab after "a" leads
  // to 8 * w, two tabs to 16 * w. CR LF must count as one line end, or "cd" would stand two lines
  // down.
  const Case cases[] = {
      {"lines at CR LF, CR and LF", "ab\r\ncd\ne\rf", DT_LEFT,
       {{10, 20, "ab"}, {10, 20 + h, "cd"}, {10, 20 + 2 * h, "e"}, {10, 20 + 3 * h, "f"}}},
      {"a tab to the next stop", "a\tbc", DT_EXPANDTABS, {{10, 20, "a"}, {10 + 8 * w, 20, "bc"}}},
      {"two tabs", "\t\tx", DT_EXPANDTABS, {{10 + 16 * w, 20, "x"}}},
      {"a tab kept without the flag", "a\tbc", DT_LEFT, {{10, 20, "a\tbc"}}},
      {"right", "ab", DT_RIGHT, {{210 - 2 * w, 20, "ab"}}},
      {"centred on both axes", "abcd", DT_CENTER | DT_VCENTER | DT_SINGLELINE,
       {{10 + (200 - 4 * w) / 2, 20 + (100 - h) / 2, "abcd"}}},
      {"at the bottom", "ab", DT_BOTTOM | DT_SINGLELINE, {{10, 120 - h, "ab"}}},
      {"a single line keeps its line ends", "ab\ncd", DT_SINGLELINE, {{10, 20, "ab\ncd"}}},
      {"an empty line draws nothing", "a\r\n\r\nb", DT_LEFT, {{10, 20, "a"}, {10, 20 + 2 * h, "b"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A fresh copy for each case, as the call could write to the rectangle it is given.
    RECT r = box;
    int height = DrawTextA(dc, c.text, -1, &r, c.format);
    EXPECT_EQ(drawn(), c.expected);
    EXPECT_EQ(r.right, box.right) << "the rectangle is left as it was";
    EXPECT_GT(height, 0);
  }
}

TEST_F(DrawText, MeasuringGivesTheSizeAndDrawsNothing) {
  // The starting rectangle is one pixel in size, so the measured result cannot come from it. The
  // second line is the wider: a tab to 8 * w plus one character makes 9 * w, against 3 * w for
  // "abc".
  RECT r{5, 5, 6, 6};
  EXPECT_EQ(DrawTextA(dc, "abc\r\n\tx", -1, &r, DT_CALCRECT | DT_EXPANDTABS), 2 * h);
  EXPECT_EQ(r.right - r.left, 9 * w) << "the widest line, its tab included";
  EXPECT_EQ(r.bottom - r.top, 2 * h);
  EXPECT_TRUE(drawn().empty());
  EXPECT_EQ(DrawTextA(dc, "ab", 1, &r, DT_CALCRECT), h);
  EXPECT_EQ(r.right - r.left, w) << "only the length given";
  // Without a DC or a rectangle the result is 0, which no successful layout above returns.
  EXPECT_EQ(DrawTextA(nullptr, "ab", -1, &r, 0), 0);
  EXPECT_EQ(DrawTextA(dc, "ab", -1, nullptr, 0), 0);
}

}  // namespace
