// The point modes over scripted pick searches: this program defines the
// find library's searches itself, so the geometry library's calls reach the
// script whatever the find library holds. A script says what each search
// finds (an entity of a drawing shown in a window, and the second candidate
// it leaves in mark slot 2) and records every call with the multi mode it
// ran under. The modes without a search, the grid, the aperture box and the
// middle point's box rule are checked here too.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../services/services_fixture.h"
#include "RkDB32.h"
#include "RkEnti32.h"
#include "RkFind32.h"
#include "RkKinds.h"
#include "figures.h"

namespace {

// ---------------------------------------------------------------- the script
struct Answer {
  bool found = false;
  Vector foot{};
  EntityHndl hit{};
  EntityHndl second{};  // left in mark slot 2 (empty: the slot is emptied)
};

// A call is recorded before the script is consulted, so a search that reports nothing still shows
// up here, in the order the mode made its searches.
struct Call {
  std::string search;
  uint16_t constMode;
  uint16_t aperture;
  uint16_t multiMode;  // the multi mode while the search ran
};

// Answers are keyed by the search function's exact name. A search with no entry reports nothing
// found, so a misspelled key makes a mode fail quietly instead of stopping the test.
struct Script {
  std::map<std::string, Answer> answers;
  std::vector<Call> calls;
};

// The replaced searches are free functions with fixed signatures and cannot be handed a context,
// so the script has to be global. The fixture resets it before and after each test.
Script gScript;

// Records the call first, then answers from the script: 0 leaves the output, the handle and the
// mark slots untouched, while 1 fills the foot, the handle and mark slots 1 and 2. The multi mode
// is read here because the calling mode may have changed it just for the search.
int scripted(const char* name, uint16_t aperture, uint16_t constMode, Vector* out, EntityHndl* h) {
  gScript.calls.push_back({name, constMode, aperture, sysSrchGetMultiMode()});
  auto it = gScript.answers.find(name);
  if (it == gScript.answers.end() || !it->second.found) return 0;
  const Answer& a = it->second;
  *out = a.foot;
  // The characteristic point search has no handle parameter and passes null here.
  if (h) *h = a.hit;
  sysSrchSetMark(1, &a.hit);
  // Written even when the second handle is empty, so a candidate left by an earlier search cannot
  // pass for one that this search found.
  sysSrchSetMark(2, &a.second);
  return 1;
}

}  // namespace

// Stringizing the name makes the function and its script key agree by construction. The window and
// the searched position stay unnamed because the script ignores them: the answer depends on the
// name alone.
#define RK_SCRIPTED_SEARCH(name)                                                                            \
  RK_API int name(DrawWindowRecord*, uint16_t aperture, uint16_t constMode, Vector, Vector* out, EntityHndl* h) { \
    return scripted(#name, aperture, constMode, out, h);                                                      \
  }
RK_SCRIPTED_SEARCH(tvsSrchLine)
RK_SCRIPTED_SEARCH(tvsSrchCarc)
RK_SCRIPTED_SEARCH(tvsSrchEllipse)
RK_SCRIPTED_SEARCH(tvsSrchLCE)
RK_SCRIPTED_SEARCH(tvsSrchLC)
RK_SCRIPTED_SEARCH(sysSrchNoOverLapLineCE)
#undef RK_SCRIPTED_SEARCH

RK_API int tvsSrchExPoint(DrawWindowRecord*, uint16_t aperture, uint16_t constMode, Vector, Vector* out) {
  // Written out by hand because this search returns a point without an entity, so its signature
  // lacks the handle that the macro expects.
  return scripted("tvsSrchExPoint", aperture, constMode, out, nullptr);
}

namespace {

constexpr int kCursor = 25;  // pixels; the view shows one drawing unit per pixel

using geotest::expectPoint;

// Each test gets a new drawing with its first window at ratio 1 and centred on the origin, so pick
// coordinates, box sizes and expected points can all be read in the same units.
class PointModes : public srvctest::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    gScript = {};
    DocIoInfo info = loadInfo();
    ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
    id_ = onlyDrawing();
    ASSERT_NE(id_, 0);
    window_ = firstWindow(id_);
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(tvsWndSetViewRatio(window_, 1.0), 1);
    ASSERT_EQ(tvsWndSetViewLogCenter(window_, 0, 0), 1);
    // The cursor setting belongs to the drawing, so id_ must already be set when this runs.
    setCursor(kCursor);
    EntityHndl none{};
    // A failing scripted search does not touch the slots, so a handle surviving from an earlier
    // test could be taken for a second candidate. Emptying them gives each test the same start.
    for (uint16_t slot = 1; slot <= 5; ++slot) sysSrchSetMark(slot, &none);
  }
  void TearDown() override {
    gScript = {};
    // One test leaves the multi mode at 0xFFFF on purpose. It is not part of the drawing, so it
    // has to be put back by hand.
    sysSrchSetMultiMode(0);
    DocumentTest::TearDown();
  }
  // Reads the current record first and changes just the type, keeping the other cursor settings. A
  // size of 0 switches the box check off, which tests use to look at the geometry alone.
  void setCursor(uint16_t size) {
    EnvCursorType c{};
    ASSERT_EQ(tvsDbGetEnvCursorType(id_, &c), 1);
    c.type = size;
    ASSERT_EQ(tvsDbSetEnvCursorType(id_, &c), 1);
  }
  // Stores the figure in the drawing and returns a handle the script can hand out as a hit. A kind
  // without a case leaves ok at 0 and is reported by the check below, which is an EXPECT because
  // gtest's ASSERT cannot be used in a function that returns a value.
  EntityHndl put(const FigRec& f) {
    Attr a{};
    a.color1 = 1, a.layer = 1, a.lineType = 1, a.pen1 = 1, a.realVirtual = 1;
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    int ok = 0;
    switch (f.kind) {
      case kEntLine: ok = sysDbPutLine(id_, &f.line, &a, &db, &e); break;
      case kEntCirc: ok = sysDbPutCirc(id_, &f.circ, &a, &db, &e); break;
      case kEntArc: ok = sysDbPutArc(id_, &f.arc, &a, &db, &e); break;
      case kEntOval: ok = sysDbPutOval(id_, &f.oval, &a, &db, &e); break;
      case kEntEarc: ok = sysDbPutEarc(id_, &f.earc, &a, &db, &e); break;
    }
    EXPECT_EQ(ok, 1);
    return enthMakeHandle(db, e);
  }
  // Replaces an earlier answer for the same search. Leaving out the second handle means the search
  // empties mark slot 2 when it succeeds.
  void answer(const std::string& search, const Vector& foot, const EntityHndl& hit, const EntityHndl& second = {}) {
    gScript.answers[search] = {true, foot, hit, second};
  }
  // Runs one point mode in the fixture's window. The base matters to the relative modes: with base
  // (10, 10) a pick of (2, -1) in mode 9 gives (12, 9).
  int mode(uint16_t m, Vector picked, Vector* out, Vector base = {0, 0}) {
    return tvsVclcPointMode(m, window_, &picked, out, &base);
  }
  std::vector<std::string> searchesCalled() const {
    std::vector<std::string> names;
    for (const Call& c : gScript.calls) names.push_back(c.search);
    return names;
  }
  DrawingId id_ = 0;
  DrawWindowRecord* window_ = nullptr;
};

using geotest::circleFig;
using geotest::lineFig;
FigRec ovalFig(Vector c, double a, double b) { return geotest::ellipseFig(c, a, b, 0.0); }

// ---------------------------------------------------------------- modes without a search
TEST_F(PointModes, ModesWithoutASearchAnswerFromTheirValues) {
  // Differs from every picked point below, so mode 12 can only pass by returning the stored point
  // and not the pick.
  Vector last{7, -3};
  ASSERT_EQ(sysDbSetLastPoint(id_, &last), 1);
  // For the polar mode the pick holds a distance in x and an angle in degrees in y: (2, 90) from
  // base (1, 1) goes two units straight up to (1, 3). Where the result is 0, the expected point is
  // not looked at.
  struct Case {
    const char* why;
    uint16_t mode;
    Vector picked, base;
    int result;
    Vector expected;
  } cases[] = {
      {"free point", 1, {3, 4}, {0, 0}, 1, {3, 4}},
      {"the picked point", 10, {3, 4}, {0, 0}, 1, {3, 4}},
      {"a number beyond the modes", 22, {3, 4}, {0, 0}, 1, {3, 4}},
      {"the ribbon's mode without a ribbon", 0, {3, 4}, {0, 0}, 1, {3, 4}},
      {"offset from the base", 9, {2, -1}, {10, 10}, 1, {12, 9}},
      {"a zero offset", 9, {0, 0}, {10, 10}, 0, {}},
      {"polar from the base", 11, {2, 90}, {1, 1}, 1, {1, 3}},
      {"polar far beyond the window", 11, {1e7, 0}, {0, 0}, 1, {1e7, 0}},
      {"the last indicated point", 12, {3, 4}, {0, 0}, 1, {7, -3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Vector out{};
    ASSERT_EQ(mode(c.mode, c.picked, &out, c.base), c.result);
    if (c.result) expectPoint(out, c.expected.x, c.expected.y, 1e-9);
  }
  EXPECT_TRUE(gScript.calls.empty()) << "none of these modes searches";
}

TEST_F(PointModes, AWindowWithoutADrawingGivesNothing) {
  // Mode 1 needs no search and succeeds with complete arguments, so each 0 below comes from the
  // one null pointer in that call.
  Vector picked{1, 1}, base{}, out{};
  EXPECT_EQ(tvsVclcPointMode(1, nullptr, &picked, &out, &base), 0);
  EXPECT_EQ(tvsVclcPointMode(1, window_, &picked, nullptr, &base), 0);
}

// ---------------------------------------------------------------- grid
TEST_F(PointModes, GridPointsRectangularAndSlanted) {
  EnvGrid g{};
  ASSERT_EQ(tvsDbGetEnvGrid(id_, &g), 1);
  // With the reference point at the origin, the expected points are plain multiples of the
  // intervals.
  Vector origin{0, 0};
  ASSERT_EQ(tvsDbSetGridRefPoint(id_, &origin), 1);
  // Rectangular: with interval 10 the pick (14.9, -15) is 1.49 and -1.5 steps, which round to 1
  // and -2, giving (10, -20). Slanted: the column distance is 10 * cos 30 = 8.66 and the shift 10
  // * sin 30 = 5. One zero interval turns snapping off for both axes: 4.4 stays although intervalY
  // is 10.
  struct Case {
    const char* why;
    uint8_t type;
    double ix, iy, angle, s;
    Vector picked, expected;
  } cases[] = {
      {"rectangular, halves go away from zero", 0, 10, 10, 0, 0, {14.9, -15}, {10, -20}},
      {"rectangular, negative half", 0, 10, 10, 0, 0, {-5, 5}, {-10, 10}},
      {"rectangular, intervals apart", 0, 4, 3, 0, 0, {5.1, 4.4}, {4, 3}},
      // Slanted at 30 degrees with interval 10: columns 8.66 apart, rows 10
      // apart, odd columns shifted by half a row.
      {"slanted, even column", 1, 0, 0, kRkPi / 6, 10, {0.5, 9.0}, {0, 10}},
      {"slanted, odd column shifted", 1, 0, 0, kRkPi / 6, 10, {8.0, 4.0}, {8.660254037844386, 5}},
      {"slanted, odd column to the left", 1, 0, 0, kRkPi / 6, 10, {-8.0, -4.0}, {-8.660254037844386, -5}},
      {"slanted, the nearer of the two columns", 1, 0, 0, kRkPi / 6, 10, {3.0, 0.5}, {0, 0}},
      // Midway between columns 0 and 1 with the rows 0 and 5 equally far: the
      // column of the truncated quotient wins.
      {"slanted, a tie keeps the column", 1, 0, 0, kRkPi / 6, 10, {4.330127018922193, 2.5}, {0, 0}},
      {"zero interval leaves the point", 0, 0, 10, 0, 0, {3.3, 4.4}, {3.3, 4.4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    g.type = c.type, g.intervalX = c.ix, g.intervalY = c.iy, g.angle = c.angle, g.slantInterval = c.s;
    ASSERT_EQ(tvsDbSetEnvGrid(id_, &g), 1);
    Vector out{};
    ASSERT_EQ(mode(2, c.picked, &out), 1);
    expectPoint(out, c.expected.x, c.expected.y, 1e-9);
  }
}

TEST_F(PointModes, TheGridTakesItsReferencePoint) {
  EnvGrid g{};
  ASSERT_EQ(tvsDbGetEnvGrid(id_, &g), 1);
  g.type = 0, g.intervalX = 10, g.intervalY = 10;
  ASSERT_EQ(tvsDbSetEnvGrid(id_, &g), 1);
  // Snapping counts from this point: (14 - 3) / 10 rounds to 1 and gives x = 13, and (10 + 2) / 10
  // rounds to 1 and gives y = 8.
  Vector ref{3, -2};
  ASSERT_EQ(tvsDbSetGridRefPoint(id_, &ref), 1);
  Vector out{};
  ASSERT_EQ(mode(2, {14, 10}, &out), 1);
  expectPoint(out, 13, 8);
}

// ---------------------------------------------------------------- searches
// Which searches each mode reaches, with which const mode, and that each
// ran with the multi mode 0 while the saved mode comes back on every path.
TEST_F(PointModes, EachModeReachesItsSearchesUnderMultiMode0) {
  // Modes 16, 18 and 20 need two kinds of element but list one search, because a miss in the first
  // ends the mode. Modes 5 and 6 go on to the characteristic point after a miss, and mode 6 passes
  // its const mode to both searches.
  struct Case {
    uint16_t mode;
    std::vector<std::string> searches;  // when none finds anything
    uint16_t constMode;
  } cases[] = {
      {3, {"tvsSrchExPoint"}, 0},
      {4, {"tvsSrchLC"}, 0},
      {5, {"sysSrchNoOverLapLineCE", "tvsSrchExPoint"}, 0},
      {6, {"sysSrchNoOverLapLineCE", "tvsSrchExPoint"}, 2},
      {7, {"tvsSrchLCE"}, 0},
      {8, {"sysSrchNoOverLapLineCE"}, 0},
      {13, {"tvsSrchLine"}, 0},
      {14, {"tvsSrchLine"}, 0},
      {15, {"tvsSrchCarc"}, 0},
      {16, {"tvsSrchLine"}, 0},
      {17, {"tvsSrchEllipse"}, 0},
      {18, {"tvsSrchLine"}, 0},
      {19, {"tvsSrchCarc"}, 0},
      {20, {"tvsSrchCarc"}, 0},
      {21, {"tvsSrchEllipse"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    gScript.calls.clear();
    // A nonzero start value makes both halves visible: the drop to 0 during the search and the
    // return to the old value after it, here on the path where nothing is found.
    sysSrchSetMultiMode(0xFFFF);
    Vector out{-1, -1};
    EXPECT_EQ(mode(c.mode, {1, 1}, &out), 0) << "nothing found";
    EXPECT_EQ(searchesCalled(), c.searches);
    for (const Call& call : gScript.calls) {
      EXPECT_EQ(call.multiMode, 0) << call.search;
      EXPECT_EQ(call.constMode, c.constMode) << call.search;
      // The searches get aperture 0 although the cursor is 25 pixels wide; the box is applied to
      // what they return, as the next test shows.
      EXPECT_EQ(call.aperture, 0) << call.search;
    }
    EXPECT_EQ(sysSrchGetMultiMode(), 0xFFFF) << "the saved multi mode is back";
  }
}

TEST_F(PointModes, PointsOnElementsTakeTheFootInsideTheBox) {
  EntityHndl line = put(lineFig({-50, 0}, {50, 0}));
  EntityHndl circle = put(circleFig({0, 0}, 10));
  EntityHndl oval = put(ovalFig({0, 0}, 20, 10));
  struct Case {
    uint16_t mode;
    const char* search;
    EntityHndl hit;
  } cases[] = {{7, "tvsSrchLCE", line}, {13, "tvsSrchLine", line}, {15, "tvsSrchCarc", circle},
               {17, "tvsSrchEllipse", oval}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    gScript = {};
    answer(c.search, {2, 0}, c.hit);
    Vector out{};
    ASSERT_EQ(mode(c.mode, {2, 1}, &out), 1);
    expectPoint(out, 2, 0);
    // Only the foot changes while the entity stays the same, so the refusal must come from the
    // foot's position.
    gScript.answers[c.search].foot = {200, 0};  // a foot outside the 25-pixel box
    EXPECT_EQ(mode(c.mode, {2, 1}, &out), 0);
  }
  setCursor(0);  // no box: any foot counts
  answer("tvsSrchLine", {200, 0}, line);
  Vector out{};
  EXPECT_EQ(mode(13, {2, 1}, &out), 1);
  expectPoint(out, 200, 0);
}

TEST_F(PointModes, ExistingPointIsTheCharacteristicPointFound) {
  answer("tvsSrchExPoint", {500, 500}, {});
  Vector out{};
  ASSERT_EQ(mode(3, {1, 1}, &out), 1);
  expectPoint(out, 500, 500);  // no box check for an existing point
}

TEST_F(PointModes, MiddlePointsOfLinesCirclesAndArcs) {
  EntityHndl line = put(lineFig({-10, -4}, {14, 4}));
  EntityHndl circle = put(circleFig({1, 2}, 5));
  FigRec arcCw{};
  arcCw.kind = kEntArc;
  // The middle lies at 45 degrees, about (5.66, 5.66). Ignoring the direction and running
  // counter-clockwise from the first end would cover 270 degrees and give the opposite point,
  // about (-5.66, -5.66).
  arcCw.arc = {{0, 0}, {0, 8}, {8, 0}, 8, 0};  // clockwise from (0, 8) to (8, 0)
  EntityHndl arc = put(arcCw);
  setCursor(0);
  // For the circle, the larger offset from the centre decides: the foot (5, 5) is 4 right and 3 up
  // of (1, 2), so the right quadrant point (6, 2) is expected. Each diagonal tested goes to the
  // sector clockwise of it.
  struct Case {
    const char* why;
    EntityHndl hit;
    Vector foot, expected;
  } cases[] = {
      {"line: the middle of its ends", line, {0, 0}, {2, 0}},
      // Feet on the circle (radius 5 about (1, 2)); the quadrant point of the
      // 90-degree sector around each, the diagonals going right, up, left.
      {"circle, foot to the right", circle, {5, 5}, {6, 2}},
      {"circle, foot above", circle, {4, 6}, {1, 7}},
      {"circle, foot to the left", circle, {-3, 5}, {-4, 2}},
      {"circle, foot below", circle, {4, -2}, {1, -3}},
      {"circle, on the diagonal to the upper right goes right", circle, {1 + 5 * M_SQRT1_2, 2 + 5 * M_SQRT1_2},
       {6, 2}},
      {"circle, on the diagonal to the upper left goes up", circle, {1 - 5 * M_SQRT1_2, 2 + 5 * M_SQRT1_2},
       {1, 7}},
      {"circle, on the diagonal to the lower left goes left", circle, {1 - 5 * M_SQRT1_2, 2 - 5 * M_SQRT1_2},
       {-4, 2}},
      {"arc: the middle of its counter-clockwise run", arc, {3, 3}, {8 * std::sqrt(0.5), 8 * std::sqrt(0.5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    answer("tvsSrchLC", c.foot, c.hit);
    Vector out{};
    ASSERT_EQ(mode(4, c.foot, &out), 1);
    expectPoint(out, c.expected.x, c.expected.y, 1e-9);
  }
}

// With a box the element must meet it: a line crossing it, and (mended) a
// short line lying wholly under the cursor; a line beside the box does not.
TEST_F(PointModes, MiddlePointNeedsTheElementInTheBox) {
  // The circle about (30, 0) starts at x = 20, so its case relies on the box reaching that far to
  // each side of the pick. The circle of radius 100 encloses the box without its outline entering
  // it.
  struct Case {
    const char* why;
    FigRec fig;
    int result;
  } cases[] = {
      {"a long line crossing the box", lineFig({-100, 1}, {100, 1}), 1},
      {"a short line wholly inside the box", lineFig({-3, 1}, {3, 1}), 1},
      {"a line beside the box", lineFig({100, -100}, {100, 100}), 0},
      {"a circle crossing the box", circleFig({30, 0}, 10), 1},
      {"a small circle wholly inside the box", circleFig({0, 0}, 4), 1},
      {"a circle around the box", circleFig({0, 0}, 100), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The foot is the same inside point for every figure, so the result depends on the element's
    // own geometry. Figures of earlier cases stay in the drawing, but the script hands out just
    // the newest.
    answer("tvsSrchLC", {0, 1}, put(c.fig));
    Vector out{};
    EXPECT_EQ(mode(4, {0, 1}, &out), c.result);
  }
}

TEST_F(PointModes, AutomaticModesCrossTheFoundEntityWithTheSecondCandidate) {
  EntityHndl h = put(lineFig({-50, 0}, {50, 0}));
  EntityHndl v = put(lineFig({4, -50}, {4, 50}));
  // From the pick (2, 1) the crossing (4, 0) is about 2.24 away, (1.5, 1.5) about 0.71 and (20,
  // 20) about 26.2, which decides the automatic cases. Mode 8 keeps to the crossing even when the
  // characteristic point is nearer.
  struct Case {
    const char* why;
    uint16_t mode;
    bool second;
    Vector existing;  // (0, 0): no characteristic point
    int result;
    Vector expected;
  } cases[] = {
      {"automatic: the crossing", 5, true, {}, 1, {4, 0}},
      {"automatic: a characteristic point strictly nearer wins", 5, true, {1.5, 1.5}, 1, {1.5, 1.5}},
      {"automatic: a farther characteristic point loses", 5, true, {20, 20}, 1, {4, 0}},
      {"automatic without a second candidate: the existing point", 5, false, {20, 20}, 1, {20, 20}},
      {"automatic with nothing at all", 5, false, {}, 0, {}},
      {"virtual line: the same with virtual lines", 6, true, {}, 1, {4, 0}},
      {"element crossing", 8, true, {1.5, 1.5}, 1, {4, 0}},
      {"element crossing without a second candidate", 8, false, {1.5, 1.5}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    gScript = {};
    answer("sysSrchNoOverLapLineCE", {2, 0}, h, c.second ? v : EntityHndl{});
    // An x of 0 stands for "no characteristic point", so a case cannot place one on the y axis.
    if (c.existing.x != 0) answer("tvsSrchExPoint", c.existing, {});
    Vector out{};
    ASSERT_EQ(mode(c.mode, {2, 1}, &out), c.result);
    if (c.result) expectPoint(out, c.expected.x, c.expected.y);
  }
}

// A crossing that was found but lies outside the 25-pixel box gives 0.
TEST_F(PointModes, ACrossingOutsideTheBoxIsRefused) {
  EntityHndl h = put(lineFig({-500, 0}, {500, 0}));
  EntityHndl v = put(lineFig({100, -50}, {100, 50}));
  // The foot (2, 0) is well inside the box while the crossing (100, 0) is 98 units away, so the
  // refusal shows that the crossing itself is checked.
  answer("sysSrchNoOverLapLineCE", {2, 0}, h, v);
  Vector out{};
  EXPECT_EQ(mode(8, {2, 1}, &out), 0);
  setCursor(0);
  ASSERT_EQ(mode(8, {2, 1}, &out), 1);
  expectPoint(out, 100, 0);
}

TEST_F(PointModes, CrossingModesOfTwoElements) {
  EntityHndl h = put(lineFig({-50, 1}, {50, 1}));
  EntityHndl h2 = put(lineFig({3, -50}, {3, 50}));
  EntityHndl c = put(circleFig({0, 0}, 5));
  EntityHndl c2 = put(circleFig({6, 0}, 5));
  EntityHndl e = put(ovalFig({0, 0}, 8, 4));
  EntityHndl e2 = put(ovalFig({0, 0}, 4, 8));
  // The expected values follow from the equations: 25 - 1 = 24 under the root for the circle, and
  // x = 8 * sqrt(15/16), about 7.75, for the ellipse. Circle and ellipse together give 3y² = 39,
  // so y² = 13 and x² = 12.
  double x = std::sqrt(24.0);                     // the line y = 1 on the circle r = 5
  double ex = 8 * std::sqrt(1 - 1.0 / 16);        // the line y = 1 on the ellipse 8, 4
  double ee = std::sqrt(64.0 * 16 / (64 + 16));   // the two ellipses cross at (ee, ee)
  struct Case {
    const char* why;
    uint16_t mode;
    // Two elements of one kind come from a single search, the second through mark slot 2. Elements
    // of different kinds come from two searches with one hit each. The pick selects among several
    // crossings: (4, 2) and (-4, 2) lead to opposite ends of the same chord.
    std::vector<std::pair<const char*, std::pair<EntityHndl, EntityHndl>>> found;
    Vector picked;
    Vector expected;
  } cases[] = {
      {"two lines", 14, {{"tvsSrchLine", {h, h2}}}, {2, 2}, {3, 1}},
      {"line and circle", 16, {{"tvsSrchLine", {h, {}}}, {"tvsSrchCarc", {c, {}}}}, {4, 2}, {x, 1}},
      {"line and circle, the other crossing", 16, {{"tvsSrchLine", {h, {}}}, {"tvsSrchCarc", {c, {}}}}, {-4, 2},
       {-x, 1}},
      {"line and ellipse", 18, {{"tvsSrchLine", {h, {}}}, {"tvsSrchEllipse", {e, {}}}}, {7, 2}, {ex, 1}},
      {"two circles", 19, {{"tvsSrchCarc", {c, c2}}}, {3, 3}, {3, 4}},
      {"circle and ellipse", 20, {{"tvsSrchCarc", {c, {}}}, {"tvsSrchEllipse", {e, {}}}}, {4, 3},
       {std::sqrt(12.0), std::sqrt(13.0)}},
      {"two ellipses", 21, {{"tvsSrchEllipse", {e, e2}}}, {3, 3}, {ee, ee}},
  };
  setCursor(0);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    gScript = {};
    for (const auto& [search, hits] : k.found) answer(search, k.picked, hits.first, hits.second);
    Vector out{};
    ASSERT_EQ(mode(k.mode, k.picked, &out), 1);
    expectPoint(out, k.expected.x, k.expected.y, 1e-6);
    // Without the second entity the mode finds nothing.
    gScript = {};
    // Covers both ways of lacking a partner: for one kind mark slot 2 is emptied, for two kinds
    // the second search has no answer.
    answer(k.found[0].first, k.picked, k.found[0].second.first);
    EXPECT_EQ(mode(k.mode, k.picked, &out), 0);
  }
}

TEST_F(PointModes, ACrossingOfElementsThatDoNotMeetIsNothing) {
  EntityHndl h = put(lineFig({-50, 20}, {50, 20}));
  EntityHndl c = put(circleFig({0, 0}, 5));
  // Both searches succeed with feet within 25 units of the pick, so the 0 comes from the geometry:
  // the line runs at y = 20 and the circle ends at y = 5.
  answer("tvsSrchLine", {0, 20}, h);
  answer("tvsSrchCarc", {0, 5}, c);
  Vector out{};
  EXPECT_EQ(mode(16, {0, 10}, &out), 0);
}

}  // namespace
