// The window redraw on a recording device: virtual entities first, then
// the others, the selection over everything; mode 3 draws the selection in
// the entities' own colours; the cancel key asked every fifth entity over
// all passes; the undo redraw paints removed entities too; plots leave
// parametric dimensions out; a reference whose file cannot be opened is
// reported and its message held two seconds.
#include <set>
#include <string>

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
  rktest::WindowNodes<StepNode> steps(2);  // each the whole chain of its entity
  steps[0].step = steps[1].step = kStep;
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

// Every fifth entity (0, 5, 10 ...) asks the cancel key, one count over
// the survey and the drawing passes. The press shows at the poll of the
// fifth entity: virtual entities are drawn in the survey, so five of them
// are on screen; real ones wait for the later pass, which counts on from
// the survey's three, so two of them are.
TEST_F(Redraw, TheCancelKeyIsAskedEveryFifthEntityOverAllPasses) {
  struct Case {
    int lines;
    uint8_t realVirtual;
    size_t drawn;
  } cases[] = {{7, 2, 5}, {3, 1, 2}, {12, 1, 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines, " << int(c.realVirtual));
    std::vector<EntRecord*> made;
    for (int i = 0; i < c.lines; ++i) made.push_back(findtest::line(id, {-9.0 + i, 0}, {-9.0 + i, 1}, findtest::attr(3, 2, c.realVirtual)));
    // The redraw's reset reads the key first, then the poll at entity 0; the
    // third read is the poll at the fifth entity.
    if (c.drawn < size_t(c.lines)) rk::wintest::pressAtAsyncRead(VK_ESCAPE, 3);
    std::set<LONG> lines;  // each line stands at its own x, drawn in dashes
    for (const GdiOp& op : record(0)) lines.insert(op.points.front().x);
    EXPECT_EQ(lines.size(), c.drawn) << "a cancelled redraw still succeeds";
    rk::wintest::pressAtAsyncRead(VK_ESCAPE, 0);
    for (EntRecord* e : made) sysDbDeleteEnt(db, e);
  }
}

// Parametric dimensions show on the screen but never on a plot, whether the
// plot goes by pens or in list order.
TEST_F(Redraw, PlotsLeaveParametricDimensionsOut) {
  EntRecord* line = findtest::line(id, {-8, -8}, {-6, -8});
  ParamlParam lp{};
  lp.points[0] = {0, -1};
  lp.points[1] = {0, 0};
  lp.points[2] = {5, 0};
  lp.points[3] = {0, 2};
  lp.points[4] = {5, 2};
  lp.points[5] = {2.5, 2.2};
  lp.text = rendertest::uprightText("100", 0.5, 0.4);
  EntRecord* l = findtest::put(sysDbPutParaml, id, lp);
  ParamrParam rp{};
  rp.points[0] = {0, -5};
  rp.points[1] = {3, -5};
  rp.points[2] = {4, -4};
  rp.paramWord = 3;
  rp.text = rendertest::uprightText("R3", 0.5, 0.4);
  EntRecord* r = findtest::put(sysDbPutParamr, id, rp);
  ASSERT_TRUE(line && l && r);
  // The line's dashes lie on one pixel row, below everything the labels draw.
  auto offTheLine = [](const std::vector<GdiOp>& ops) {
    size_t n = 0;
    for (const GdiOp& op : ops)
      for (const POINT& p : op.points) n += p.y != ops.front().points.front().y;
    return n;
  };
  std::vector<GdiOp> onScreen = record(0);
  ASSERT_FALSE(onScreen.empty());
  EXPECT_GT(offTheLine(onScreen), 0u) << "the labels show on a view";
  double rect[4] = {-10, -10, 10, 10};
  int32_t size[2] = {200, 200};
  struct Case {
    uint32_t byPens;
    int mode;
  } cases[] = {{1, 0}, {1, 2}, {0, 0}, {0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pens " << c.byPens << ", mode " << c.mode);
    uint32_t saved = sysVgdiSetPenColorFlag(c.byPens);
    ASSERT_EQ(sysVgdiStartGdiCall(kVgdiMetafile, window, rect, size, nullptr) & 0xFFFF, kVgdiOpened);
    EXPECT_EQ(sysDbOnlyPlotRedraw(db, reinterpret_cast<HWND>(window), c.mode, nullptr), 1);
    std::vector<GdiOp> ops = rendertest::endRecording({GdiOp::Kind::kPolyline});
    sysVgdiSetPenColorFlag(saved);
    ASSERT_FALSE(ops.empty()) << "the line";
    EXPECT_EQ(offTheLine(ops), 0u) << "and nothing else";
  }
}

// Each reference whose file cannot be opened puts its file name on the
// status line and holds it two seconds; with the reference contents off
// nothing is loaded and nothing reported.
TEST_F(Redraw, AMissingReferenceIsReportedAndHeldTwoSeconds) {
  auto reference = [&](const char* path, Vector at) {
    std::string name = path;
    RsymParam r{static_cast<uint16_t>(name.size() + 1), name.data(), at,
                {at, {at.x + 1, at.y}, {at.x + 1, at.y + 1}, {at.x, at.y + 1}}, 0.0, 1.0};
    DbCtrl* d = nullptr;
    EntRecord* e = nullptr;
    EXPECT_EQ(sysDbPutRpict(id, &r, nullptr, &d, &e), 1);
    return e;
  };
  ASSERT_TRUE(reference("/nonexistent/parts/gone.piw", {0, 0}));
  ASSERT_TRUE(reference("/nonexistent/parts/lost.piw", {5, 5}));
  db->environment.display.refNames = 0;
  DWORD start = GetTickCount();
  record(0);
  EXPECT_EQ(GetTickCount() - start, 0u) << "nothing loaded, nothing reported";
  db->environment.display.refNames = 1;
  start = GetTickCount();
  record(0);
  EXPECT_EQ(GetTickCount() - start, 4000u) << "two seconds for each";
  HWND bar = GetDlgItem(sysKrnlGetTopWindow(), 1120);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(rk::wintest::windowText(bar), std::string("lost.piw") + rkSjis(" がオープンできません"));
}

}  // namespace
