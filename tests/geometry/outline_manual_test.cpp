// Manual outline picks on one entity: snapping the picked points, the part
// written into an element, the manual trace along an arc and a line, and
// the trace cursor's parameters read back from the running command.
#include <cmath>
#include <cstring>
#include <functional>

#include "../kernel/command_fixture.h"
#include "RkDB32.h"
#include "RkEnti32/outline.h"
#include "RkKinds.h"
#include "RkSys32/commands.h"

namespace {

// Checks the manual outline calls on single entities stored in a real drawing. The fixture starts
// from an empty database, and put turns each stored entity into the handle the sysOtlin calls
// expect. In both part picking and tracing, mode 2 deals with the first point and mode 3 with the
// next one. A trace carries its state in the caller's parameter record, sense and current point,
// so mode 2 has to run before mode 3 on the same variables. The cursor test works differently: it
// needs a running command and reads the values back through the command interface.
constexpr double kPi = 3.141592653589793;

Vector at(Vector c, double r, double a) { return Vector{c.x + r * std::cos(a), c.y + r * std::sin(a)}; }

class Manual : public ::testing::Test {
 protected:
  // Drawings outlive a single test, so any left over are deleted first. The loop asks for the
  // first drawing again after each deletion and stops at 0, which is why 0 cannot be a valid id.
  void SetUp() override {
    while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
    id = sysDbWorkNewCreate();
    ASSERT_NE(id, 0);
  }
  void TearDown() override {
    while (DrawingId d = sysDbGetFirstID()) tvsDbDelete(d);
  }
  // Param is deduced from both the creator and the record, so a mismatched pair does not compile.
  // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value;
  // after a failed creation the test continues with whatever handle results.
  template <class Param>
  EntityHndl put(int (*fn)(DrawingId, const Param*, const Attr*, DbCtrl**, EntRecord**), const Param& p) {
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    Attr a{};
    a.color1 = 1, a.layer = 1, a.lineType = 1, a.pen1 = 1, a.realVirtual = 1;
    EXPECT_EQ(fn(id, &p, &a, &db, &e), 1);
    return EntityHndl{kHndlOne, db, sysDbGetSelCtrlPtr(id), e, nullptr};
  }
  EntityHndl line() { return put(sysDbPutLine, LineParam{{0, 0}, {10, 0}}); }
  // The counter-clockwise quarter arc of radius 10 about the origin.
  EntityHndl arc() { return put(sysDbPutArc, ArcParam{{0, 0}, {10, 0}, {0, 10}, 10, 1}); }
  DrawingId id = 0;
};

void expectAt(Vector p, Vector want) {
  EXPECT_NEAR(p.x, want.x, 1e-9);
  EXPECT_NEAR(p.y, want.y, 1e-9);
}

TEST_F(Manual, PartPoints) {
  EntityHndl ln = line(), ar = arc();
  struct Row {
    const char* why;
    EntityHndl h;
    // 2 adjusts the first point and leaves the second unused; 3 judges the second against the
    // first.
    uint16_t mode;
    Vector first, second;
    int result;
    // For refused rows this equals the input, so the table also demands that a refusal leaves the
    // point alone.
    Vector want;  // the point of the mode after the call
  };
  // Points off a line are replaced by their foot, then limited to the segment: (15, 2) has its
  // foot at (15, 0) and ends up at (10, 0). The foot of (4, 3) is (4, 0), the first point itself,
  // so the part would be empty and is refused.
  const Row rows[] = {
      {"beyond a line end snaps to it", ln, 2, {12, 1}, {}, 1, {10, 0}},
      {"on a line: the foot", ln, 2, {4, 3}, {}, 1, {4, 0}},
      {"an arc's end is refused", ar, 2, {0, 10}, {}, 0, {0, 10}},
      {"beyond the span starts at the arc's start", ar, 2, at({0, 0}, 9, -kPi / 4), {}, 1, {10, 0}},
      {"on the centre is refused", ar, 2, {0, 0}, {}, 0, {0, 0}},
      {"second point on a line", ln, 3, {4, 0}, {15, 2}, 1, {10, 0}},
      {"second point on the first", ln, 3, {4, 0}, {4, 3}, 0, {4, 3}},
      {"second point on an arc stays as given", ar, 3, {10, 0}, {3, 3}, 1, {3, 3}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // Working copies, since the call writes the adjusted point back through its pointers and the
    // rows are const.
    Vector a = r.first, b = r.second;
    EXPECT_EQ(sysOtlinGetPartPnt(r.mode, &r.h, &a, &b), r.result);
    expectAt(r.mode == 2 ? a : b, r.want);
  }
  Vector a{}, b{};
  EntityHndl empty{};
  EXPECT_EQ(sysOtlinGetPartPnt(2, &empty, &a, &b), 0);
}

TEST_F(Manual, SetPartPoints) {
  EntityHndl circle = put(sysDbPutCirc, CircParam{{0, 0}, 5});
  EntityHndl oval = put(sysDbPutOval, OvalParam{{0, 0}, 8, 4, 0.5});
  EntityHndl ln = line(), ar = arc();
  SubEnt e{};
  // The element starts with the kind of its entity. A part of a circle is no longer a circle, so
  // the call must rewrite the kind as well as the geometry; the same goes for an ellipse below.
  e.kind = kEntCirc;
  Vector p1{5, 0}, p2{0, 5};
  ASSERT_EQ(sysOtlinSetPartPnt(&circle, &e, &p1, &p2), 1);
  EXPECT_EQ(e.kind, kEntArc);
  expectAt(e.arc.start, p1);
  expectAt(e.arc.end, p2);
  EXPECT_EQ(e.arc.direction, 1.0);
  EXPECT_EQ(e.arc.radius, 5);
  EXPECT_EQ(e.flag4, 3);

  e = SubEnt{};
  e.kind = kEntOval;
  // The two points are reused from the circle and do not lie on this ellipse, so only the fields
  // copied from the entity, the direction and the flags are compared.
  ASSERT_EQ(sysOtlinSetPartPnt(&oval, &e, &p1, &p2), 1);
  EXPECT_EQ(e.kind, kEntEarc);
  EXPECT_EQ(e.ellipse.direction, 1.0);
  EXPECT_EQ(e.ellipse.longRadius, 8);
  EXPECT_EQ(e.ellipse.shortRadius, 4);
  EXPECT_EQ(e.ellipse.axisAngle, 0.5);
  // Packs three flags into one comparison: 3, 4 and 5 give 300 + 40 + 5 = 345.
  EXPECT_EQ(e.flag4 * 100 + e.flag5 * 10 + e.flag6, 345);

  struct LineRow {
    const char* why;
    Vector p1, p2, start, end;
  };
  // The part keeps the line's own direction in every row. A pick on one end of the line keeps that
  // end and makes the other pick the opposite one: picks at 10 and then 3 give 3 to 10, not 10 to
  // 3.
  const LineRow lines[] = {
      {"both inside", {2, 0}, {7, 0}, {2, 0}, {7, 0}},
      {"first at the start: the second becomes the end", {0, 0}, {6, 0}, {0, 0}, {6, 0}},
      {"first at the end: the second becomes the start", {10, 0}, {3, 0}, {3, 0}, {10, 0}},
      {"second at the start: the first becomes the end", {4, 0}, {0, 0}, {0, 0}, {4, 0}},
  };
  for (const LineRow& r : lines) {
    SCOPED_TRACE(r.why);
    // Reset for each row, because the previous call has already shortened the line in it.
    e = SubEnt{};
    e.kind = kEntLine;
    e.line = SubEntLine{{0, 0}, {10, 0}};
    ASSERT_EQ(sysOtlinSetPartPnt(&ln, &e, &r.p1, &r.p2), 1);
    expectAt(e.line.start, r.start);
    expectAt(e.line.end, r.end);
  }
  e = SubEnt{};
  e.kind = kEntArc;
  Vector mid = at({0, 0}, 10, kPi / 4), end{0, 10};
  ASSERT_EQ(sysOtlinSetPartPnt(&ar, &e, &mid, &end), 1);
  expectAt(e.arc.start, mid) ;
  expectAt(e.arc.end, end);
  EXPECT_EQ(e.arc.radius, 10);
}

TEST_F(Manual, TraceAlongAnArcAndALine) {
  EntityHndl ar = arc(), ln = line();
  EntParam p{};
  double sense = 0;
  Vector cur = at({0, 0}, 10, kPi / 4), toward = at({0, 0}, 10, kPi / 3);
  // Mode 2 takes the direction from the last argument: pi/3 lies counter-clockwise of pi/4, so the
  // sense is 1. The next point is not needed yet and is passed as null, as the direction point is
  // in mode 3.
  ASSERT_EQ(sysOtlinGetTraceData(2, &ar, &p, 0, &sense, &cur, nullptr, &toward), 1);
  EXPECT_EQ(sense, 1.0);
  Vector next = at({0, 0}, 10, kPi / 3);
  ASSERT_EQ(sysOtlinGetTraceData(3, &ar, &p, 0, &sense, &cur, &next, nullptr), 1);
  EXPECT_EQ(p.kind, kEntArc);
  expectAt(p.arc.start, at({0, 0}, 10, kPi / 4));
  expectAt(p.arc.end, next);
  // The current point moves along with the trace, so the following call continues from pi/3 while
  // the traced arc still starts at pi/4.
  expectAt(cur, next);
  Vector back = at({0, 0}, 10, kPi / 8);
  EXPECT_EQ(sysOtlinGetTraceData(3, &ar, &p, 0, &sense, &cur, &back, nullptr), 0) << "behind the start angle";
  Vector off{20, 20};
  // Radius 11 against the arc's 10, so the starting point itself misses the entity.
  cur = at({0, 0}, 11, kPi / 4);
  EXPECT_EQ(sysOtlinGetTraceData(2, &ar, &p, 0, &sense, &cur, nullptr, &off), 0) << "off the entity";
  EXPECT_EQ(sysOtlinGetTraceData(7, &ar, &p, 0, &sense, &cur, nullptr, &off), 1) << "other modes do nothing";

  Vector lc{3, 0}, stay{3, 0};
  ASSERT_EQ(sysOtlinGetTraceData(2, &ln, &p, 0, &sense, &lc, nullptr, &stay), 1);
  // Taken after mode 2, so the comparison covers only what the mode 3 call does to the record.
  EntParam before = p;
  EXPECT_EQ(sysOtlinGetTraceData(3, &ln, &p, 0, &sense, &lc, &stay, nullptr), kOtlinNoAdvance);
  EXPECT_EQ(std::memcmp(&before, &p, sizeof p), 0) << "no advance changes nothing";
  // The foot of (14, 1) is (14, 0), beyond the line, so the trace stops at the line's end (10, 0).
  Vector far{14, 1};
  ASSERT_EQ(sysOtlinGetTraceData(3, &ln, &p, 0, &sense, &lc, &far, nullptr), 1);
  expectAt(p.line.start, {3, 0});
  expectAt(p.line.end, {10, 0});
}

// The cursor parameters live in the running command's frame.
class TraceCursor : public commandtest::CommandTest {};

TEST_F(TraceCursor, ParameterIdsPerKind) {
  CommandRecord* c = add("OutlineTrace", 0, 0, [](uint32_t m, WPARAM, LPARAM) {
    return m == 3 ? 0x100u : commandtest::kDefault;
  });
  ASSERT_NE(c, nullptr);
  // The command has to be dispatched successfully before any cursor call, since there would
  // otherwise be no frame to hold the values.
  ASSERT_EQ(sysKrnlDispatchCommand(c, 3, nullptr, 0, 0), 1u);
  struct Row {
    const char* why;
    EntParam p;
    std::vector<std::pair<int, Vector>> vects;
    std::vector<std::pair<int, double>> reals;
  };
  Vector cur{1, 2};
  EntParam line{}, circ{}, arcCw{}, oval{}, earc{};
  line.kind = kEntLine, line.line = LineParam{{0, 0}, {5, 0}};
  circ.kind = kEntCirc, circ.circ = CircParam{{1, 1}, 3};
  // Stored clockwise, so the table expects its ends exchanged: the end (0, 4) under 20007 and the
  // start (4, 0) under 20008. The counter-clockwise elliptic arc keeps its order.
  arcCw.kind = kEntArc, arcCw.arc = ArcParam{{0, 0}, {4, 0}, {0, 4}, 4, 0};
  // The point expected under 20007 is the centre moved by the long radius along x, (2 + 6, 2) =
  // (8, 2). The axis angle does not turn it; it is handed over separately under 10004.
  oval.kind = kEntOval, oval.oval = OvalParam{{2, 2}, 6, 3, 0.25};
  earc.kind = kEntEarc, earc.earc = EarcParam{{2, 2}, {8, 2}, {2, 5}, 6, 3, 0.25, 1};
  const Row rows[] = {
      {"line", line, {{20001, {0, 0}}, {20002, {5, 0}}, {20007, cur}}, {}},
      {"circle", circ, {{20005, {1, 1}}, {20006, cur}, {20007, {4, 1}}}, {{10000, 7.5}}},
      {"clockwise arc", arcCw, {{20005, {0, 0}}, {20006, cur}, {20007, {0, 4}}, {20008, {4, 0}}}, {{10000, 7.5}}},
      {"oval", oval, {{20005, {2, 2}}, {20006, cur}, {20007, {8, 2}}},
       {{10003, 6}, {10005, 3}, {10004, 0.25}, {10000, 7.5}}},
      {"elliptic arc", earc, {{20005, {2, 2}}, {20006, cur}, {20007, {8, 2}}, {20008, {2, 5}}},
       {{10003, 6}, {10005, 3}, {10004, 0.25}, {10000, 7.5}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    EXPECT_EQ(sysOtlinSetCursor(&r.p, &cur, 7.5), 1);
    int32_t kind = 0;
    ASSERT_EQ(tvsCmdGetCursorIntParam(0, &kind), 1);
    EXPECT_EQ(kind, static_cast<int32_t>(r.p.kind));
    for (const auto& [pid, want] : r.vects) {
      Vector v{};
      ASSERT_EQ(tvsCmdGetCursorVectParam(pid, &v), 1) << pid;
      EXPECT_NEAR(v.x, want.x, 1e-12) << pid;
      EXPECT_NEAR(v.y, want.y, 1e-12) << pid;
    }
    for (const auto& [pid, want] : r.reals) {
      double v = 0;
      ASSERT_EQ(tvsCmdGetCursorRealParam(pid, &v), 1) << pid;
      EXPECT_EQ(v, want) << pid;
    }
  }
  EntParam text{};
  text.kind = kEntAtex;
  EXPECT_EQ(sysOtlinSetCursor(&text, &cur, 1), 1) << "other kinds stop after the kind";
  // Ends the command started above, so that it does not stay active after the test.
  sysKrnlResetAllCommand();
}

}  // namespace
