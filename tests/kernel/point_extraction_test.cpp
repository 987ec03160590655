// The kernel's point-extraction commands over a command that waits for a
// point: picks in a drawing window go through the real pick searches, the
// constructed point reaches the waiting command as message 21, and picks
// on nothing, the wrong kind or parallel lines ask again.
#include <cmath>
#include <optional>

#include "RkDB32.h"
#include "RkKinds.h"
#include "RkSys32/command_bar.h"
#include "command_fixture.h"

namespace {

using commandtest::CommandTest;
using commandtest::kDefault;

// Runs the four point-extraction commands on top of a waiting command and checks the point that
// comes out. SetUp makes a drawing with a window, fixes the view so that drawing coordinates can
// be turned into clicks, and starts "Waiter", whose script stores the point of message 21 in
// received. start() lays an extraction over it, pick(), enter() and back() feed it as a user
// would, and when it ends running() is "Waiter" again. A test that runs several extractions resets
// received in between.
class PointExtraction : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // Message boxes are answered with OK at once, so the refused angle in a later test doesn't
    // block.
    rk::setBoxResponder([](const rk::ShownBox&) { return IDOK; });
    ASSERT_EQ(sysKrnlLoadCommandLibraries(), 1);
    while (DrawingId left = sysDbGetFirstID()) tvsDbDelete(left);  // what earlier tests left behind
    drawing = tvsDbNewCreate();
    ASSERT_NE(drawing, 0);
    window = tvsWndCreateWindow(drawing, "d", nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(frame, SW_SHOW);
    ShowWindow(GetDlgItem(frame, 1000), SW_SHOW);
    rk::wintest::setAppActive(true, frame);
    rk::wintest::pumpUntilIdle();
    // pick() clicks at the pixel of a drawing point, so the view has to show the range the tests
    // use, about -8 to 8 in both directions.
    ASSERT_EQ(tvsWndSetViewRatio(window, 0.1), 1);
    ASSERT_EQ(tvsWndSetViewLogCenter(window, 0, 0), 1);
    // Answering 0x180 to message 21 as well keeps the command waiting after a point, so a test can
    // start the next extraction over it.
    waiter = add("Waiter", 0, 0, [this](uint32_t m, WPARAM, LPARAM l) {
      if (m == 21) received = *reinterpret_cast<const Vector*>(l);
      return m == 3 || m == 21 || m == 8 ? 0x180u : kDefault;
    });
    ASSERT_EQ(sysKrnlDispatchCommand(waiter, 3, nullptr, 0, 0), 1u);
  }
  void TearDown() override {
    // The drawing is deleted while the kernel is still up, before the base class tears down.
    tvsDbDelete(drawing);
    CommandTest::TearDown();
  }
  // A failed ASSERT in this helper leaves the helper but not the test that called it.
  void line(Vector a, Vector b) {
    LineParam p{a, b};
    Attr at{};
    at.color1 = 3;
    at.layer = 1;
    at.lineType = 1;
    at.realVirtual = 1;
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    ASSERT_EQ(sysDbPutLine(drawing, &p, &at, &db, &e), 1);
  }
  void arc(Vector c, double r) {
    // The arc's ends are those of its horizontal diameter: centre (3,4) with radius 2 gives (5,4)
    // and (1,4), and the test picks the first.
    ArcParam p{c, {c.x + r, c.y}, {c.x - r, c.y}, r, 1};
    Attr at{};
    at.realVirtual = 1;
    DbCtrl* db = nullptr;
    EntRecord* e = nullptr;
    ASSERT_EQ(sysDbPutArc(drawing, &p, &at, &db, &e), 1);
  }
  // Message 40 is the start that lets an extraction run over the waiting command; started with
  // message 3 it finishes at once. The result is false for an unregistered name and for an answer
  // of 0.
  bool start(const char* name) {
    CommandRecord* c = tvsCmdGetCommandHandle(name);
    return c && sysKrnlDispatchCommand(c, 40, nullptr, 0, 0) != 0;
  }
  // A left click on the drawing point, as the user picks it.
  void pick(Vector at) {
    POINT px{};
    ASSERT_EQ(tvsWndConvLogToDev(window, &at, &px), 1);
    rk::wintest::advanceClock(1000);  // no double click
    rk::wintest::click(window->window, px.x, px.y);
    rk::wintest::pumpUntilIdle();
  }
  // The right click's back while a command runs.
  static void back() { sysKrnlDispatchCommand(nullptr, 11, nullptr, 0, 0); }
  // Typed into the command line and entered.
  void enter(const char* text) {
    HWND line = GetDlgItem(GetDlgItem(frame, 1100), 0xD001);
    SetFocus(line);
    // The line may already hold a proposed value, such as the 45 of the angle step, which the
    // typed text would otherwise join.
    SetWindowTextA(line, "");
    rk::wintest::typeText(text);
    rk::wintest::keyPress(VK_RETURN);
    rk::wintest::pumpUntilIdle();
  }
  static std::string prompt() {
    char text[64] = "";
    tvsCmdGetPromptText(text, sizeof text);
    return text;
  }
  static std::string running() {
    char name[64] = "";
    tvsCmdGetCommandName(sysCmdGetRunningCommand(0), name, sizeof name);
    return name;
  }
  DrawingId drawing = 0;
  DrawWindowRecord* window = nullptr;
  CommandRecord* waiter = nullptr;
  // Empty until message 21 arrives, which is how the tests tell "asked again" from "point given".
  std::optional<Vector> received;
};

TEST_F(PointExtraction, TheFourCommandsAreTheKernelsOwnWithFixedIds) {
  struct Case {
    const char* name;
    uint32_t id;
    const char* text;
  };
  const Case cases[] = {{"_ExtPntArcCpt", 55, "円、円弧の中心点"},
                        {"_ExtPntLinCrs", 56, "2直線の延長交点"},
                        {"_ExtPntRadEnt", 57, "角度と直線の交点"},
                        {"_ExtPntLinPer", 58, "直線と垂線の交点"}};
  // Menu text and explanation are the same string for these commands, and a null owner marks them
  // as not coming from a library.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandRecord* command = tvsCmdGetCommandHandle(c.name);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->id, c.id);
    EXPECT_EQ(command->type, 63u);
    EXPECT_EQ(command->flags, 0x20u);
    EXPECT_EQ(command->owner, nullptr);
    EXPECT_STREQ(command->menuText, rkSjis(c.text));
    char explain[64] = "";
    ASSERT_EQ(tvsCmdGetCommandExplain(command, explain, sizeof explain), 1);
    EXPECT_STREQ(explain, rkSjis(c.text));
  }
}

// The pick searches the whole plane here (the drawing's cursor has no
// aperture): the line is the only entity when it is picked.
TEST_F(PointExtraction, AnArcGivesItsCentreAndALineAsksAgain) {
  line({-8, -8}, {8, -8});
  ASSERT_TRUE(start("_ExtPntArcCpt"));
  EXPECT_EQ(running(), "_ExtPntArcCpt");
  EXPECT_EQ(prompt(), rkSjis("円、円弧を指定"));
  pick({0, -8});
  EXPECT_FALSE(received) << "a line is no circle or arc";
  EXPECT_EQ(running(), "_ExtPntArcCpt");
  EXPECT_EQ(prompt(), rkSjis("円、円弧を指定"));
  // The arc is added only now, since with it in the drawing the first pick would have had two
  // candidates. The pick at (5,4) lies on the arc and 12 units from the line.
  arc({3, 4}, 2);
  pick({5, 4});
  ASSERT_TRUE(received);
  EXPECT_DOUBLE_EQ(received->x, 3);
  EXPECT_DOUBLE_EQ(received->y, 4);
  EXPECT_EQ(running(), "Waiter");
  Vector last{};
  ASSERT_EQ(sysDbGetLastPoint(drawing, &last), 1);
  EXPECT_DOUBLE_EQ(last.x, 3) << "the extracted point is the drawing's last point";
}

TEST_F(PointExtraction, TwoLinesCrossParallelOnesNeverDoAndBackAsksForTheFirst) {
  // The first two segments don't touch. Extended, y = 0 and x = 2 meet at (2,0), which lies on
  // neither of them.
  line({-8, 0}, {-4, 0});
  line({2, -8}, {2, -3});
  line({-8, 6}, {-4, 6});  // parallel to the first
  ASSERT_TRUE(start("_ExtPntLinCrs"));
  EXPECT_EQ(prompt(), rkSjis("1番目の直線を指定"));
  pick({-6, 0});
  EXPECT_EQ(prompt(), rkSjis("2番目の直線を指定"));
  pick({-6, 6});
  EXPECT_FALSE(received) << "parallel lines have no crossing";
  EXPECT_EQ(prompt(), rkSjis("2番目の直線を指定"));
  back();
  EXPECT_EQ(prompt(), rkSjis("1番目の直線を指定")) << "back in step 2 asks for the first line again";
  // Going back dropped the first line, so both have to be picked again.
  pick({-6, 0});
  pick({2, -5});
  ASSERT_TRUE(received);
  EXPECT_DOUBLE_EQ(received->x, 2) << "the extended lines cross";
  EXPECT_DOUBLE_EQ(received->y, 0);
}

TEST_F(PointExtraction, BackOutOfTheFirstStepEndsWithoutAPoint) {
  line({-8, 0}, {8, 0});
  ASSERT_TRUE(start("_ExtPntLinPer"));
  back();
  EXPECT_EQ(running(), "Waiter");
  EXPECT_FALSE(received);
  CommandRecord* arcCentre = tvsCmdGetCommandHandle("_ExtPntArcCpt");
  // The dispatch itself succeeds, so the command has to be seen not running.
  ASSERT_NE(sysKrnlDispatchCommand(arcCentre, 3, nullptr, 0, 0), 0u);
  EXPECT_EQ(running(), "Waiter") << "any other start finishes at once";
}

TEST_F(PointExtraction, AnAngleFromTheLastPointMeetsALine) {
  line({-8, 5}, {8, 5});
  Vector origin{0, 0};
  ASSERT_EQ(sysDbSetLastPoint(drawing, &origin), 1);
  ASSERT_TRUE(start("_ExtPntRadEnt"));
  EXPECT_EQ(prompt(), rkSjis("角度を指定"));
  double angle = 0;
  ASSERT_EQ(tvsCmdGetCommandLineRealValue(&angle), 1);
  EXPECT_DOUBLE_EQ(angle, 45) << "45 degrees at first";
  // The refused value shows one box and leaves the step unchanged, so 90 can be entered straight
  // after it.
  enter("400");
  ASSERT_EQ(rk::shownBoxes().size(), 1u) << "outside -360..360";
  EXPECT_EQ(running(), "_ExtPntRadEnt") << "the angle is still asked for";
  enter("90");
  EXPECT_EQ(prompt(), rkSjis("直線を指定"));
  pick({3, 5});
  ASSERT_TRUE(received);
  // From (0,0) at 90 degrees the ray meets y = 5 at (0,5). The pick at (3,5) chooses the line and
  // doesn't affect the point. The tolerance is there because the cosine of 90 degrees isn't
  // exactly 0 in floating point.
  EXPECT_NEAR(received->x, 0, 1e-9);
  EXPECT_NEAR(received->y, 5, 1e-9);
  received.reset();
  ASSERT_TRUE(start("_ExtPntRadEnt"));
  ASSERT_EQ(tvsCmdGetCommandLineRealValue(&angle), 1);
  EXPECT_DOUBLE_EQ(angle, 90) << "the angle is kept between runs";
}

TEST_F(PointExtraction, TheFootOfThePerpendicularFromTheLastPoint) {
  line({-8, 1}, {8, 1});
  struct Case {
    const char* why;
    Vector last;
    Vector foot;
  };
  // In the second case the last point is its own foot, so the perpendicular has no length.
  const Case cases[] = {{"above the line", {3, 6}, {3, 1}}, {"on the line", {-2, 1}, {-2, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    received.reset();
    // Set anew for each case, because a delivered point becomes the drawing's last point and would
    // be the start of the next perpendicular.
    ASSERT_EQ(sysDbSetLastPoint(drawing, &c.last), 1);
    ASSERT_TRUE(start("_ExtPntLinPer"));
    EXPECT_EQ(prompt(), rkSjis("直線を指定"));
    // The pick only chooses the line; the foot's x comes from the last point, not from 6.
    pick({6, 1});
    ASSERT_TRUE(received);
    EXPECT_NEAR(received->x, c.foot.x, 1e-9);
    EXPECT_NEAR(received->y, c.foot.y, 1e-9);
  }
}

}  // namespace
