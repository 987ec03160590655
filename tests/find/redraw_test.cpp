// The window redraw on a recording device: virtual entities first, then
// the others, the selection over everything; mode 3 draws the selection in
// the entities' own colours; the undo redraw paints removed entities too.
#include "../RkDB32/render/render_fixture.h"
#include "RkFind32.h"
#include "find_fixture.h"

namespace {

using rk::wintest::GdiOp;

class Redraw : public rendertest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    window = drawingWindow(200, 200, &id);
    ASSERT_NE(window, nullptr);
    db = sysDbGetCtrlPtr(id);
    ASSERT_EQ(tvsWndSetViewRatio(window, 0.1), 1);
    ASSERT_EQ(tvsWndSetViewLogCenter(window, 0, 0), 1);
  }
  // The polylines one redraw of the whole view draws, in order.
  std::vector<GdiOp> record(int mode) {
    double rect[4] = {-10, -10, 10, 10};
    int32_t size[2] = {200, 200};
    EXPECT_EQ(sysVgdiStartGdiCall(kVgdiMetafile, window, rect, size, nullptr) & 0xFFFF, kVgdiOpened);
    EXPECT_EQ(sysDbOnlyRedraw(db, reinterpret_cast<HWND>(window), mode, nullptr), 1);
    return rendertest::endRecording({GdiOp::Kind::kPolyline});
  }
  DrawWindowRecord* window = nullptr;
  DrawingId id = 0;
  DbCtrl* db = nullptr;
};

TEST_F(Redraw, VirtualFirstSelectionLast) {
  EntRecord* selected = findtest::line(id, {4, 0}, {5, 0});
  EntRecord* real = findtest::line(id, {2, 0}, {3, 0});
  EntRecord* virt = findtest::line(id, {0, 0}, {1, 0}, findtest::attr(3, 2, 2));
  ASSERT_TRUE(selected && real && virt);
  EntityHndl h = findtest::handleOf(id, selected);
  ASSERT_EQ(tvsSelOnEnti(&h), 1);
  std::vector<GdiOp> ops = record(0);
  ASSERT_GE(ops.size(), 3u);
  // The lines lie side by side along x: drawing order shows in their x.
  std::vector<LONG> firstX;
  for (const GdiOp& op : ops) firstX.push_back(std::min(op.points.front().x, op.points.back().x));
  EXPECT_TRUE(std::is_sorted(firstX.begin(), firstX.end())) << "virtual, then real, then the selection";
  COLORREF selectedColour = ops.back().pen.lopnColor;
  std::vector<GdiOp> plain = record(3);
  ASSERT_FALSE(plain.empty());
  EXPECT_NE(plain.back().pen.lopnColor, selectedColour) << "mode 3 draws the selection without its colour";
  EXPECT_EQ(plain.back().pen.lopnColor, plain[plain.size() - 2].pen.lopnColor);
  EXPECT_TRUE(selected->flags & kEntFlagSelected) << "and leaves its bits";
}

TEST_F(Redraw, UndoRedrawPaintsRemovedEntitiesToo) {
  EntRecord* kept = findtest::line(id, {0, 0}, {1, 0});
  EntRecord* removed = findtest::line(id, {2, 0}, {3, 0});
  EntRecord* other = findtest::line(id, {4, 0}, {5, 0});
  ASSERT_TRUE(kept && removed && other);
  constexpr uint32_t kStep = 77;
  StepNode steps[2] = {{nullptr, kStep, 0}, {nullptr, kStep, 0}};
  kept->undoSteps = &steps[0];
  kept->undoCount = 1;
  removed->undoSteps = &steps[1];
  removed->undoCount = 1;
  removed->flags |= kEntFlagErased;
  auto drawn = [&](int erasedToo) {
    double rect[4] = {-10, -10, 10, 10};
    int32_t size[2] = {200, 200};
    EXPECT_EQ(sysVgdiStartGdiCall(kVgdiMetafile, window, rect, size, nullptr) & 0xFFFF, kVgdiOpened);
    EXPECT_EQ(sysDbOnlyUndoRedraw(db, reinterpret_cast<HWND>(window), 0, nullptr, kStep, erasedToo), 1);
    return rendertest::endRecording({GdiOp::Kind::kPolyline}).size();
  };
  size_t onlyLive = drawn(0);
  size_t withRemoved = drawn(1);
  EXPECT_EQ(withRemoved, onlyLive * 2) << "the removed line is painted in the background as well";
  kept->undoSteps = removed->undoSteps = nullptr;
  kept->undoCount = removed->undoCount = 0;
}

}  // namespace
