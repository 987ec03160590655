// The line envelope command over small drawings shown in a window: which
// lines a region takes, loops that cut, merging, drawing out free ends and
// trimming at crossings, each scenario checked by the lines the drawing
// shows afterwards. A cancel at every pump of the abort dialog, and a
// failure once lines were taken, must leave the drawing exactly as it was,
// its undo history included; runs leave no work drawing behind.
#include <algorithm>
#include <cstdio>
#include <tuple>
#include <cmath>
#include <string>
#include <vector>

#include "../services/services_fixture.h"
#include "RkDB32.h"
#include "RkEnti32.h"
#include "RkKinds.h"

namespace {

// ---------------------------------------------------------------- the abort dialog's pumps
// A quit message stays pending, so that every pump takes exactly it and
// returns; the message hook counts the pumps and presses Cancel (or runs a
// deed) at the one asked for.
struct PumpScript {
  int pumps = 0;
  // Pump numbers start at 1, because the hook counts a pump before comparing it, so the default 0
  // here and in deedAt matches no pump.
  int cancelAt = 0;
  int deedAt = 0;  // -1: at every pump
  void (*deed)() = nullptr;
};
// Global because a hook procedure gets no context pointer. Two PumpHook objects alive at once
// would share and overwrite this state.
PumpScript gPump;

// Runs on this thread for every message a pump retrieves. Only the quit message is counted, so
// stray paint or timer messages do not shift the pump numbers between runs.
LRESULT countPumps(int code, WPARAM w, LPARAM l) {
  const MSG* m = reinterpret_cast<const MSG*>(l);
  if (m && m->message == WM_QUIT) {
    ++gPump.pumps;
    // SendMessage returns only after the window procedure has handled the command, so the cancel
    // arrives within this very pump and not at a later one.
    if (gPump.pumps == gPump.cancelAt) SendMessageA(sysDlgGetParentWindow(), WM_COMMAND, 101, 0);
    if (gPump.deed && (gPump.deedAt < 0 || gPump.pumps == gPump.deedAt)) gPump.deed();
  }
  return CallNextHookEx(nullptr, code, w, l);
}

class PumpHook {
 public:
  // The order matters: the script is reset before the hook can run, and the quit message is posted
  // last, when the hook is already there to count it.
  explicit PumpHook(int cancelAt = 0, int deedAt = 0, void (*deed)() = nullptr) {
    gPump = {0, cancelAt, deedAt, deed};
    // Hooking only the current thread lets the procedure live in this executable, which is why the
    // module handle may be null.
    hook_ = SetWindowsHookExA(WH_GETMESSAGE, countPumps, nullptr, GetCurrentThreadId());
    PostQuitMessage(0);
  }
  // Unhooks first, so that taking the leftover quit message below is neither counted nor able to
  // trigger a cancel or a deed.
  ~PumpHook() {
    UnhookWindowsHookEx(hook_);
    MSG m;
    // A quit message left in the queue would end the next message loop on this thread, in this
    // test or a later one.
    PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  }
  // A copy would unhook the same handle a second time when destroyed.
  PumpHook(const PumpHook&) = delete;
  PumpHook& operator=(const PumpHook&) = delete;
  int pumps() const { return gPump.pumps; }

 private:
  HHOOK hook_;
};

// ---------------------------------------------------------------- segments
struct Seg {
  double x1, y1, x2, y2;
  // Exact ordering, used for sorting, while equality below allows 1e-6. The two fit together
  // because seg() rounds the coordinates to that grid first.
  bool operator<(const Seg& o) const {
    return std::tie(x1, y1, x2, y2) < std::tie(o.x1, o.y1, o.x2, o.y2);
  }
  bool operator==(const Seg& o) const {
    return std::fabs(x1 - o.x1) < 1e-6 && std::fabs(y1 - o.y1) < 1e-6 && std::fabs(x2 - o.x2) < 1e-6 &&
           std::fabs(y2 - o.y2) < 1e-6;
  }
};
// Brings a line to one normal form, so that its drawing direction does not matter: (10,10)-(0,10)
// becomes (0,10)-(10,10).
Seg seg(double x1, double y1, double x2, double y2) {
  // Rounding comes before the ends are ordered. Otherwise noise in x, such as 2.0000000001 against
  // 2, would decide the order of a vertical line's ends instead of y.
  auto r = [](double v) { return std::round(v * 1e6) / 1e6; };
  Seg s{r(x1), r(y1), r(x2), r(y2)};
  if (std::tie(s.x2, s.y2) < std::tie(s.x1, s.y1)) s = {s.x2, s.y2, s.x1, s.y1};
  return s;
}
// Sorting makes a comparison independent of the order in which the drawing hands out its lines.
std::vector<Seg> sorted(std::vector<Seg> v) {
  std::sort(v.begin(), v.end());
  return v;
}
// Text for failure messages only. %g prints six significant digits, so two lines that differ by
// less look the same here though they compare unequal.
std::string describe(const std::vector<Seg>& v) {
  std::string s;
  for (const Seg& g : v) {
    char b[96];
    std::snprintf(b, sizeof b, "(%g,%g)-(%g,%g) ", g.x1, g.y1, g.x2, g.y2);
    s += b;
  }
  return s;
}

struct TestLine {
  // The ends as given, not normalised, since the loop search depends on the direction in which the
  // sides are drawn.
  Seg s;
  uint8_t lineType = 1;
  uint16_t layer = 1;
  uint8_t color2 = 1, pen2 = 1;
  // Null means no property. When a name is set, propValue must be set too, because put() copies
  // both.
  const char* propName = nullptr;
  const char* propValue = nullptr;
};
TestLine line(double x1, double y1, double x2, double y2) { return {Seg{x1, y1, x2, y2}}; }

// What the drawing holds, as far as a run may change it.
struct Snapshot {
  // Ids rather than coordinates: a line erased and made again with the same ends gets noticed.
  std::vector<uint32_t> liveIds;
  std::vector<uint16_t> flags;       // of every entity in use
  std::vector<uint32_t> undoCounts;  // of every entity in use
  uint32_t undoStep;
  // The undo ring's entry for the current step, or 0 when there is no step yet.
  uint8_t ring;
  uint8_t modified;
  bool operator==(const Snapshot& o) const {
    return liveIds == o.liveIds && flags == o.flags && undoCounts == o.undoCounts && undoStep == o.undoStep &&
           ring == o.ring && modified == o.modified;
  }
};

// Gives each test one empty drawing with an open undo step. Tests with several cases call
// newDrawing() per case, then putAll(), then run(), and compare through shown() or snapshot().
class Envelope : public srvctest::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    newDrawing();
  }
  void newDrawing() {
    // Everything goes first, so that onlyDrawing() has a single candidate and drawings() counts
    // from 1. Ids from an earlier case are void afterwards.
    deleteAllDrawings();
    DocIoInfo info = loadInfo();
    ASSERT_EQ(sysOleDocumentCreate(0, "", &info), 1);
    id_ = onlyDrawing();
    ASSERT_NE(id_, 0);
    // Opens the undo step that the test's own lines fall into; putAll() opens another one for the
    // command.
    ASSERT_EQ(sysDbUndoStart(id_), 1);
  }
  // Adds one line and returns its entity id, or 0 if no entity came back. A failed insertion is
  // reported but does not stop the test.
  uint32_t put(const TestLine& l) {
    LineParam p{{l.s.x1, l.s.y1}, {l.s.x2, l.s.y2}};
    Attr a{};
    a.color1 = 1, a.color2 = l.color2, a.layer = l.layer, a.lineType = l.lineType, a.pen1 = 1, a.pen2 = l.pen2;
    a.realVirtual = 1;
    // Declared outside the if, because the attributes keep a pointer to it until sysDbPutLine is
    // called.
    PropDataRec prop{};
    if (l.propName) {
      std::snprintf(prop.name, sizeof prop.name, "%s", l.propName);
      std::snprintf(prop.value, sizeof prop.value, "%s", l.propValue);
      a.propCount = 1;
      a.props = &prop;
    }
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    EXPECT_EQ(sysDbPutLine(id_, &p, &a, &db, &e), 1);
    return e ? e->id : 0;
  }
  // Lines are put in the order given, and some tests rely on that order for the loop search and
  // for matching ids.
  void putAll(const std::vector<TestLine>& lines) {
    for (const TestLine& l : lines) put(l);
    // Without a separate step the marks of the inserted lines would share the command's step, and
    // the check that a cancelled run's step holds no mark could not work.
    ASSERT_EQ(sysDbUndoStart(id_), 1);  // the command's own step
  }
  // Runs the command with exactly one line type selected. Types count from 1 and the table from 0,
  // so type 1 sets select[0]; lineType must lie between 1 and kRkEnvelopeLineTypes.
  int run(std::vector<Vector> points, uint16_t lineType = 1) {
    uint8_t select[kRkEnvelopeLineTypes] = {};
    select[lineType - 1] = 1;
    return sysPopInLinePopProc(id_, points.data(), static_cast<uint16_t>(points.size()), select);
  }
  // Two points are taken as opposite corners of a rectangle; three or more form a polygon.
  int runRect(double x0, double y0, double x1, double y1) { return run({{x0, y0}, {x1, y1}}); }
  // The lines reached by the entity search, normalised and sorted. Entities of other kinds are
  // skipped, and erased lines do not appear.
  std::vector<Seg> shown() const {
    std::vector<Seg> v;
    FindHndl f{};
    EntityHndl h{};
    for (int ok = tvsEnthGetFirst(id_, &f, &h); ok; ok = tvsEnthGetNext(&f, &h)) {
      EntParam p{};
      // Only the low byte of the kind is compared with the line kind.
      if (tvsEnthGetParam(&h, &p) && static_cast<uint8_t>(p.kind) == kEntLine)
        v.push_back(seg(p.line.start.x, p.line.start.y, p.line.end.x, p.line.end.y));
      // Freed on every turn, also for entities that are not lines; the zero initialisation above
      // keeps p defined when the parameters could not be read.
      sysDbFreeEntParam(&p);
    }
    return sorted(v);
  }
  // Ids in the order of the search, of all kinds of entity. The order is part of what a snapshot
  // compares.
  std::vector<uint32_t> liveIds() const {
    std::vector<uint32_t> ids;
    FindHndl f{};
    EntityHndl h{};
    for (int ok = tvsEnthGetFirst(id_, &f, &h); ok; ok = tvsEnthGetNext(&f, &h)) ids.push_back(h.ent->id);
    return ids;
  }
  Snapshot snapshot() const {
    Snapshot s{liveIds(), {}, {}, 0, 0, 0};
    DbCtrl* db = sysDbGetCtrlPtr(id_);
    // Walks the raw record list instead of the search, so that flags and undo counts of erased
    // records are compared too. An empty drawing has no lastUsed, and the walk must stop there
    // because records after it are not in use.
    for (EntRecord* e = db->entities.lastUsed ? db->entities.first : nullptr; e && e->kind; e = e->next) {
      s.flags.push_back(e->flags);
      s.undoCounts.push_back(e->undoCount);
      if (e == db->entities.lastUsed) break;
    }
    s.undoStep = db->undoStep;
    // Steps count from 1 and the ring from 0: step 2 reads undoRing[1], and step 0 has no entry to
    // read.
    s.ring = db->undoStep ? db->undoRing[db->undoStep - 1] : 0;
    // Only the modified bit is kept, so other status bits may differ without failing the
    // comparison.
    s.modified = db->status & kDbStatusModified;
    return s;
  }
  // Counts the whole list of drawings, work drawings included. With the test's single drawing
  // open, anything above 1 is a leftover.
  static int drawings() {
    int n = 0;
    for (DbCtrl* db = sysDbGetCtrlPtr(0); db; db = db->next) ++n;
    return n;
  }
  void expectShown(const std::vector<Seg>& expected) {
    std::vector<Seg> want;
    // Expected lines pass through seg() as well, so a case may write their ends in either
    // direction.
    for (const Seg& s : expected) want.push_back(seg(s.x1, s.y1, s.x2, s.y2));
    want = sorted(want);
    EXPECT_EQ(shown(), want) << "shown: " << describe(shown()) << "\nwanted: " << describe(want);
  }
  DrawingId id_ = 0;
};

// ---------------------------------------------------------------- regions and what they take
TEST_F(Envelope, RefusedRegionsChangeNothing) {
  putAll({line(0, 0, 10, 0)});
  Snapshot before = snapshot();
  std::vector<Vector> tooMany;
  // 101 distinct points on an arc of radius 20. The last angle is 100 * 0.06 = 6.0, short of a
  // full turn, so the outline does not repeat its start and only the number of points is wrong.
  for (int i = 0; i < 101; ++i) tooMany.push_back({std::cos(i * 0.06) * 20, std::sin(i * 0.06) * 20});
  struct Case {
    const char* why;
    std::vector<Vector> points;
  } cases[] = {
      {"two equal corners", {{1, 1}, {1, 1}}},
      {"narrower than 1e-5 in x", {{1, -5}, {1 + 5e-6, 5}}},
      {"narrower than 1e-5 in y", {{-5, 1}, {5, 1 + 5e-6}}},
      {"a single point", {{1, 1}}},
      {"a corner that is not a number", {{NAN, 1}, {5, 5}}},
      {"more than 100 points", tooMany},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(run(c.points), 0);
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(drawings(), 1) << "no work drawing left";
  }
  // Selects line type 1, the type of the line present, and the corners below enclose that line.
  // Each of the three calls is therefore refused for its one bad argument alone.
  uint8_t select[kRkEnvelopeLineTypes] = {1};
  Vector corners[2] = {{-1, -1}, {11, 1}};
  EXPECT_EQ(sysPopInLinePopProc(0, corners, 2, select), 0);
  EXPECT_EQ(sysPopInLinePopProc(id_, nullptr, 2, select), 0);
  EXPECT_EQ(sysPopInLinePopProc(id_, corners, 2, nullptr), 0);
}

TEST_F(Envelope, NothingOfASelectedLineTypeChangesNothing) {
  // The line lies wholly inside the region but has type 2, while run() selects type 1 by default,
  // so nothing is left to take.
  TestLine l = line(0, 0, 10, 0);
  l.lineType = 2;
  putAll({l});
  Snapshot before = snapshot();
  EXPECT_EQ(runRect(-1, -1, 11, 1), 0);
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(drawings(), 1);
}

TEST_F(Envelope, ALineOverAnEdgesBoxIsTakenAndAFarLineIsNot) {
  // A triangle; the first line lies outside it but within the box of its
  // slanted edge, the second lies far away.
  putAll({line(9, 6, 12, 9), line(30, 30, 40, 30)});
  // Ids come in the order of insertion: before[0] is the line near the slanted edge, before[1] the
  // far one.
  std::vector<uint32_t> before = liveIds();
  // The slanted edge runs from (10,0) to (0,10), with a box of 0 to 10 both ways. The line starts
  // at (9,6), inside that box, yet 9 + 6 = 15 puts it beyond the edge.
  ASSERT_EQ(run({{0, 0}, {10, 0}, {0, 10}}), 1);
  std::vector<uint32_t> after = liveIds();
  EXPECT_EQ(std::count(after.begin(), after.end(), before[0]), 0) << "the taken line was rebuilt";
  EXPECT_EQ(std::count(after.begin(), after.end(), before[1]), 1) << "the far line stays";
  // The coordinates are unchanged, so only the ids above can show that the first line was taken.
  expectShown({{9, 6, 12, 9}, {30, 30, 40, 30}});
}

TEST_F(Envelope, AClosingRepeatAndZeroEdgesMakeTheSameOutline) {
  std::vector<TestLine> lines = {line(-5, 5, 15, 5), line(5, -5, 5, 15)};
  putAll(lines);
  ASSERT_EQ(run({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), 1);
  std::vector<Seg> plain = shown();
  newDrawing();
  putAll(lines);
  // The same square with (10,0) given twice, which makes an edge of length zero, and with (0,0)
  // repeated at the end to close it.
  ASSERT_EQ(run({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}), 1);
  EXPECT_EQ(shown(), plain);
}

// ---------------------------------------------------------------- loops
TEST_F(Envelope, ALoopCutsTheLinesInsideIt) {
  // The square drawn side after side, and a line across it: the part inside
  // goes, the parts outside stay as two lines, the sides stay.
  putAll({line(0, 0, 10, 0), line(10, 0, 10, 10), line(10, 10, 0, 10), line(0, 10, 0, 0), line(-5, 5, 15, 5)});
  // The region encloses the square, while the line across sticks out at both sides. It is cut at x
  // = 0 and x = 10, leaving -5 to 0 and 10 to 15.
  ASSERT_EQ(runRect(-1, -1, 11, 11), 1);
  expectShown({{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}, {-5, 5, 0, 5}, {10, 5, 15, 5}});
}

// With a loop cut, nothing merges; two collinear lines on the region's edge
// tell whether a loop was found.
TEST_F(Envelope, TheLoopSearchOnlyMovesForward) {
  // Each side starts where the one before it ends, so the order in which they are stored decides
  // whether one forward pass can chain them.
  TestLine s1 = line(0, 0, 10, 0), s2 = line(10, 0, 10, 10), s3 = line(10, 10, 0, 10), s4 = line(0, 10, 0, 0);
  // m1 and m2 lie on x = 31, the region's right edge, and overlap from y = 2 to 4. Merged they run
  // from -5 to 15.
  TestLine across = line(5, -5, 5, 15), m1 = line(31, -5, 31, 4), m2 = line(31, 2, 31, 15);
  struct Case {
    const char* why;
    std::vector<TestLine> lines;
    bool merged;
  } cases[] = {
      {"the sides in order close a loop", {s1, s2, s3, s4, across, m1, m2}, false},
      {"first, third, second, fourth close none", {s1, s3, s2, s4, across, m1, m2}, true},
      {"a line back along the last edge is not added", {s1, s2, line(10, 10, 10, 0), s3, s4, across, m1, m2},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    newDrawing();
    putAll(c.lines);
    ASSERT_EQ(runRect(-1, -1, 31, 11), 1);
    std::vector<Seg> v = shown();
    bool merged = std::count(v.begin(), v.end(), seg(31, -5, 31, 15)) == 1;
    EXPECT_EQ(merged, c.merged) << describe(v);
    // Holds in every case, with or without a loop, since the square's sides cross this line at y =
    // 0 and y = 10 either way. Only the merge tells the cases apart.
    EXPECT_EQ(std::count(v.begin(), v.end(), seg(5, -5, 5, 0)), 1) << "the line across keeps its outer parts";
    EXPECT_EQ(std::count(v.begin(), v.end(), seg(5, 10, 5, 15)), 1);
  }
}

// ---------------------------------------------------------------- merging
TEST_F(Envelope, CollinearLinesOfEqualAttributesMerge) {
  // b overlaps a from 5 to 10, whereas gapped starts at 12, two units beyond the end of a.
  TestLine a = line(0, 0, 10, 0), b = line(5, 0, 15, 0), gapped = line(12, 0, 20, 0);
  // Copies of b that each differ from a in one respect, so a case fails for a single attribute.
  TestLine colour2 = b, pen2 = b, layer = b, propA = a, propB = b, propOther = b;
  colour2.color2 = 5;
  pen2.pen2 = 4;
  layer.layer = 2;
  // All three share the property name, which leaves the value as the only difference between propA
  // and propOther.
  propA.propName = propB.propName = propOther.propName = "PART";
  propA.propValue = propB.propValue = "12";
  propOther.propValue = "13";
  struct Case {
    const char* why;
    std::vector<TestLine> lines;
    std::vector<Seg> expected;
  } cases[] = {
      {"overlapping", {a, b}, {{0, 0, 15, 0}}},
      {"across a gap", {a, gapped}, {{0, 0, 20, 0}}},
      {"colour 2 is not compared", {a, colour2}, {{0, 0, 15, 0}}},
      {"pen 2 is not compared", {a, pen2}, {{0, 0, 15, 0}}},
      {"another layer does not merge", {a, layer}, {{0, 0, 10, 0}, {5, 0, 15, 0}}},
      {"equal properties merge", {propA, propB}, {{0, 0, 15, 0}}},
      {"a property of another value does not", {propA, propOther}, {{0, 0, 10, 0}, {5, 0, 15, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    newDrawing();
    putAll(c.lines);
    // The region reaches x = 21, past the farthest end at 20, so every line of every case lies
    // inside it.
    ASSERT_EQ(runRect(-1, -1, 21, 1), 1);
    expectShown(c.expected);
  }
}

// ---------------------------------------------------------------- free ends
TEST_F(Envelope, LinesFreeAtBothEndsSpanTheOutermostCrossings) {
  // The short line from (4,5) to (6,5) touches nothing. With verticals at x = 2 and x = 8 it is
  // stretched to both. With x = 2 alone the start moves, being 2 away against 4 for the end.
  struct Case {
    const char* why;
    std::vector<TestLine> lines;
    std::vector<Seg> expected;
  } cases[] = {
      {"two crossings",
       {line(4, 5, 6, 5), line(2, -5, 2, 5), line(8, -5, 8, 15)},
       {{2, 5, 8, 5}, {2, -5, 2, 5}, {8, -5, 8, 15}}},
      {"one crossing moves the nearer end", {line(4, 5, 6, 5), line(2, -5, 2, 5)}, {{2, 5, 6, 5}, {2, -5, 2, 5}}},
      {"no crossing leaves it", {line(4, 5, 6, 5)}, {{4, 5, 6, 5}}},
      {"a line ending where its end has moved keeps it as it was",
       {line(4, 5, 6, 5), line(2, -5, 2, 15), line(2, 5, 0, 9)},
       {{4, 5, 6, 5}, {2, -5, 2, 15}, {2, 5, 0, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    newDrawing();
    putAll(c.lines);
    ASSERT_EQ(runRect(1, 1, 9, 9), 1);
    // In the last case the start would move to (2,5), where the third line ends, so the line is
    // expected to keep its old ends.
    expectShown(c.expected);
  }
}

TEST_F(Envelope, ALineFreeAtOneEndReachesTheCrossingItPrefers) {
  // Both verticals pass right through the region and have no end inside it. The case that needs a
  // free end there uses a shorter one ending at (12,5).
  TestLine v1 = line(8, -5, 8, 25), v2 = line(12, -5, 12, 25);
  struct Case {
    const char* why;
    std::vector<TestLine> lines;
    std::vector<Seg> expected;
  } cases[] = {
      {"it grows to the crossing nearest its fixed end", {line(-5, 10, 5, 10), v1, v2},
       {{-5, 10, 8, 10}, {8, -5, 8, 25}, {12, -5, 12, 25}}},
      {"or shrinks to it", {line(-5, 10, 15, 10), v1, v2}, {{-5, 10, 8, 10}, {8, -5, 8, 25}, {12, -5, 12, 25}}},
      {"a line with a free end of its own is preferred", {line(-5, 10, 5, 10), v1, line(12, -5, 12, 5)},
       {{-5, 10, 12, 10}, {8, -5, 8, 25}, {12, -5, 12, 10}}},
      {"an end on another line is not free",
       {line(5, 10, 15, 10), line(5, -5, 5, 25), line(15, 10, 15, 30)},
       {{5, 10, 15, 10}, {5, -5, 5, 25}, {15, 10, 15, 30}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    newDrawing();
    putAll(c.lines);
    // The line's end at x = -5 lies outside the region and stays fixed. From there the crossings
    // are 13 and 17 away, so x = 8 wins, whether the other end was at 5 and grows or at 15 and
    // shrinks.
    ASSERT_EQ(runRect(0, 0, 20, 20), 1);
    expectShown(c.expected);
  }
}

// ---------------------------------------------------------------- trimming
TEST_F(Envelope, LinesLoseTheStretchBetweenTheirFirstCrossings) {
  // The verticals cross l at x = 5 and x = 15. Crossed by both, it loses that stretch and keeps -5
  // to 5 and 15 to 25.
  TestLine l = line(-5, 10, 25, 10), v1 = line(5, -5, 5, 25), v2 = line(15, -5, 15, 25);
  struct Case {
    const char* why;
    std::vector<TestLine> lines;
    double regionLeft;  // the region runs from (regionLeft, 0) to (20, 20)
    std::vector<Seg> expected;
  } cases[] = {
      {"crossed twice it becomes two lines", {l, v1, v2}, 0,
       {{-5, 10, 5, 10}, {15, 10, 25, 10}, {5, -5, 5, 25}, {15, -5, 15, 25}}},
      {"crossed once it stays", {l, v1}, 0, {{-5, 10, 25, 10}, {5, -5, 5, 25}}},
      // The start lies in the region here, so that the lines meeting it are taken.
      {"crossed once with two line ends at its start",
       {l, v1, line(-5, 10, -5, 30), line(-5, 10, -15, -5)},
       -10,
       {{5, 10, 25, 10}, {5, -5, 5, 25}, {-5, 10, -5, 30}, {-5, 10, -15, -5}}},
      {"crossed once with a line through its start", {l, v1, line(-5, -5, -5, 25)}, -10,
       {{5, 10, 25, 10}, {5, -5, 5, 25}, {-5, -5, -5, 25}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    newDrawing();
    putAll(c.lines);
    // With the left edge at 0 the start at x = -5 is outside. With -10 it is inside, and the lines
    // meeting there act as a second crossing, so the piece from -5 to 5 goes.
    ASSERT_EQ(runRect(c.regionLeft, 0, 20, 20), 1);
    expectShown(c.expected);
  }
}

// ---------------------------------------------------------------- cancel, failure, repetition
std::vector<TestLine> squareAndLines() {
  // A closed square with one line across it and one wholly inside, plus a collinear pair on the
  // region's right edge x = 31, which a run with a loop does not merge.
  return {line(0, 0, 10, 0),  line(10, 0, 10, 10), line(10, 10, 0, 10), line(0, 10, 0, 0),
          line(-5, 5, 15, 5), line(3, 2, 7, 2),    line(31, -5, 31, 4), line(31, 2, 31, 15)};
}

// A cancel at any pump leaves the drawing as it was: the same lines shown,
// none erased or marked, and no undo mark of the run (so that undo does
// not erase the lines again).
TEST_F(Envelope, ACancelAtEveryPumpLeavesTheDrawingAsItWas) {
  putAll(squareAndLines());
  int pumps = 0;
  {
    // A hook without a cancel: the run completes, and its number of pumps bounds the loop below.
    PumpHook count;
    ASSERT_EQ(runRect(-1, -1, 31, 11), 1);
    pumps = count.pumps();
  }
  // Guards against a run that hardly pumps, which would let the loop below pass while testing next
  // to nothing.
  ASSERT_GT(pumps, 10);
  for (int k = 1; k <= pumps; ++k) {
    SCOPED_TRACE(k);
    // A fresh drawing for each k, so that one failed restore does not spoil the cases after it.
    newDrawing();
    putAll(squareAndLines());
    Snapshot before = snapshot();
    std::vector<Seg> shownBefore = shown();
    {
      // The inner block removes the hook and its quit message before the drawing is examined.
      PumpHook cancel(k);
      EXPECT_EQ(runRect(-1, -1, 31, 11), 0);
    }
    EXPECT_TRUE(snapshot() == before) << "the drawing, its flags and its undo history as before";
    EXPECT_EQ(shown(), shownBefore);
    EXPECT_EQ(sysDbGetUndoStatus(id_), 0) << "the run's step holds no mark";
    EXPECT_EQ(drawings(), 1) << "no work drawing left";
  }
}

// The work drawing refuses copies from the merging step on (it is made
// protected at the first pump where all its lines carry the envelope mark):
// the merged line cannot be made, and the drawing is restored as a cancel
// restores it.
bool protectWorkOnceMarked() {
  // Finds the work drawing by its status bit, as its id is not known to the test.
  DbCtrl* work = nullptr;
  for (DbCtrl* db = sysDbGetCtrlPtr(0); db; db = db->next) {
    if (db->status & kDbStatusWork) work = db;
  }
  // An empty work drawing must be turned away here: the loop below would find no unmarked line in
  // it and protect it too early. One already protected is left alone.
  if (!work || (work->status & kDbStatusProtected) || !work->entities.lastUsed) return false;
  for (EntRecord* e = work->entities.first; e; e = e->next) {
    // Unused and erased records do not count; a single live one without the mark means the merging
    // step has not been reached.
    if (e->kind && !(e->flags & kEntFlagErased) && !(e->flags & kEntFlagEnvelope)) return false;
    if (e == work->entities.lastUsed) break;
  }
  work->status |= kDbStatusProtected;
  return true;
}

TEST_F(Envelope, AFailureAfterTakingTheLinesRestoresAsACancelDoes) {
  // The first two lines overlap from 5 to 10 and would merge to 0 to 15; the third crosses the
  // first at x = 3. No loop is present that would keep the merge from being tried.
  putAll({line(0, 0, 10, 0), line(5, 0, 15, 0), line(3, -5, 3, 5)});
  Snapshot before = snapshot();
  std::vector<Seg> shownBefore = shown();
  {
    // Cancel number 0 never fires, and -1 runs the deed at every pump. The deed itself decides
    // when the moment has come, so its result is dropped.
    PumpHook protect(0, -1, [] { protectWorkOnceMarked(); });
    EXPECT_EQ(runRect(-1, -1, 21, 1), 0);
  }
  EXPECT_TRUE(snapshot() == before);
  EXPECT_EQ(shown(), shownBefore);
  EXPECT_EQ(sysDbGetUndoStatus(id_), 0);
  EXPECT_EQ(drawings(), 1) << "no work drawing left";
}

TEST_F(Envelope, AHundredRunsLeaveNoWorkDrawing) {
  // The line starts inside the region and ends outside, with nothing to cross or merge with. Each
  // run takes and rebuilds it unchanged, which makes the runs repeatable.
  putAll({line(0, 5, 20, 5)});
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(runRect(-1, -1, 11, 11), 1) << i;
    ASSERT_EQ(drawings(), 1) << i;
  }
  // Opening one more drawing goes beyond the count in the loop: it shows that the runs have not
  // used up what a new drawing needs.
  DocIoInfo info = loadInfo();
  EXPECT_EQ(sysOleDocumentCreate(0, "", &info), 1) << "a windowed drawing can still be made";
  expectShown({{0, 5, 20, 5}});
}

}  // namespace
