// The constraints of the cursor types on a candidate point, one table of
// types, parameters and points: accepted as is, moved, or refused; the
// coordinate input dialog driven as the user drives it.
#include <functional>

#include "RkDB32.h"
#include "RkDB32/vgdi.h"
#include "RkStore.h"
#include "RkSys32/cursor.h"
#include "RkSys32/ribbon.h"
#include "RkWinTestModal.h"
#include "command_fixture.h"

namespace {

using commandtest::CommandTest;
using commandtest::kDefault;

// Keeps a command running for every test, because the cursor parameters live in the running
// command's frame and their setters answer 0 without one.
class CursorTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    drawing = tvsDbNewCreate();
    ASSERT_NE(drawing, 0);
    window = tvsWndCreateWindow(drawing, "d", nullptr);
    ASSERT_NE(window, nullptr);
    CommandRecord* cmd = add("Cursor", 0, 0, [](uint32_t m, WPARAM, LPARAM) { return m == 3 ? 0x180u : kDefault; });
    ASSERT_EQ(sysKrnlDispatchCommand(cmd, 3, nullptr, 0, 0), 1u);
  }
  void TearDown() override {
    tvsDbDelete(drawing);
    CommandTest::TearDown();
  }
  DrawingId drawing = 0;
  DrawWindowRecord* window = nullptr;
};

// Everything defaults to zero, so a test case names only what its cursor type needs, with the base
// point P1 at the origin.
struct Params {
  int kind = 0;   // integer 0
  int mode = 0;   // integer 3
  Vector v1{0, 0}, v2{0, 0}, v5{0, 0}, v6{0, 0}, v7{0, 0}, v8{0, 0};
  double r0 = 0, r3 = 0, r4 = 0, r5 = 0;
};

// Writes every parameter, the zero ones included, so that nothing from the previous case carries
// over. Vector n has the id 20000 + n and real n the id 10000 + n.
void apply(const Params& p) {
  tvsCmdSetCursorIntParam(0, p.kind);
  tvsCmdSetCursorIntParam(3, p.mode);
  const std::pair<int, Vector> vectors[] = {{20001, p.v1}, {20002, p.v2}, {20005, p.v5},
                                            {20006, p.v6}, {20007, p.v7}, {20008, p.v8}};
  for (const auto& [id, v] : vectors) tvsCmdSetCursorVectParam(id, &v);
  tvsCmdSetCursorRealParam(10000, p.r0);
  tvsCmdSetCursorRealParam(10003, p.r3);
  tvsCmdSetCursorRealParam(10004, p.r4);
  tvsCmdSetCursorRealParam(10005, p.r5);
}

// The point is changed in place. The result is 1 when it is accepted, moved or not, and 0 when it
// is refused; each refused row expects the input point back unchanged.
TEST_F(CursorTest, EachTypeMovesAcceptsOrRefusesThePoint) {
  struct Case {
    const char* why;
    uint32_t type;
    Params params;
    Vector in;
    int result;
    Vector out;
  };
  // Mode 12 limits the foot to the stretch from P1 (0, 0) to P2 (10, 0): x = 12 and x = -1 are
  // refused, not pulled back to an end.
  Params ray;
  ray.mode = 12;
  ray.v2 = {10, 0};
  // Unlike the ray, the line segment pulls a foot beyond its end back to that end: (12, 5) becomes
  // (10, 0).
  Params line;
  line.kind = 1;
  line.v2 = {10, 0};
  // The centre is vector 5, left at the origin, and vector 6 lies on the circle, giving radius 5.
  // A point at (0, 10) is drawn in to (0, 5).
  Params circle;
  circle.kind = 3;
  circle.v6 = {5, 0};
  Params arc;  // the upper half, counter-clockwise from (5, 0) to (-5, 0)
  arc.kind = 4;
  arc.v6 = {5, 0};
  arc.v7 = {5, 0};
  arc.v8 = {-5, 0};
  arc.r0 = 1;
  // Real 3 is 10, yet the limit met in the cases is half of it: a distance of 5 is refused and 5.1
  // is accepted. The limit itself does not pass.
  Params minimum;
  minimum.r3 = 10;
  Params beyond;
  beyond.mode = 10;
  beyond.v2 = {10, 0};
  Params normal;
  normal.v2 = {10, 0};
  // The arc row (0, -10) is a tie, since both ends are equally far from the point, and the
  // expected result fixes (-5, 0). The centre of the arc is refused because it gives no direction
  // in which to move.
  const Case cases[] = {
      {"plain types are accepted", 1, {}, {3, 4}, 1, {3, 4}},
      {"unknown types are accepted", 92, {}, {3, 4}, 1, {3, 4}},
      {"ray: the foot", 48, ray, {5, 3}, 1, {5, 0}},
      {"ray: beyond its end", 48, ray, {12, 3}, 0, {12, 3}},
      {"ray: behind its base", 48, ray, {-1, 3}, 0, {-1, 3}},
      {"line: past the end, the end", 28, line, {12, 5}, 1, {10, 0}},
      {"line: the foot", 28, line, {5, -2}, 1, {5, 0}},
      {"circle: radially onto it", 28, circle, {0, 10}, 1, {0, 5}},
      {"arc: inside its sweep", 28, arc, {0, 10}, 1, {0, 5}},
      {"arc: past its end", 28, arc, {0, -10}, 1, {-5, 0}},
      {"arc: at the centre", 28, arc, {0, 0}, 0, {0, 0}},
      {"figure kind 2 is left alone", 28, [] { Params p; p.kind = 2; return p; }(), {1, 2}, 1, {1, 2}},
      {"minimum distance: too near", 54, minimum, {5, 0}, 0, {5, 0}},
      {"minimum distance: far enough", 54, minimum, {5.1, 0}, 1, {5.1, 0}},
      {"beyond P2 away from P1", 50, beyond, {12, 4}, 1, {12, 0}},
      {"before P2", 50, beyond, {8, 4}, 0, {8, 4}},
      {"on the line away from the normal", 61, normal, {4, 3}, 1, {4, 0}},
      {"on the normal through P1", 63, normal, {0, 3}, 0, {0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    apply(c.params);
    // Works on a copy, as the call writes into the point it is given.
    Vector p = c.in;
    EXPECT_EQ(tvsCurCalcCursorPoint(window, c.type, &p), c.result);
    EXPECT_NEAR(p.x, c.out.x, 1e-9);
    EXPECT_NEAR(p.y, c.out.y, 1e-9);
  }
  Vector p{1, 1};
  EXPECT_EQ(tvsCurCalcCursorPoint(nullptr, 1, &p), 0);
  EXPECT_EQ(tvsCurCalcCursorPoint(window, 1, nullptr), 0);
}

// The larger extent in proportion wins and the other is widened to match. For a client of 800 by
// 400, r is 2: (1, 10) becomes (20, 10), and (100, 1) becomes (100, 50).
TEST_F(CursorTest, AWindowProportionFollowsTheClientSize) {
  RECT client;
  GetClientRect(window->window, &client);
  // Guards the division below, which needs a client area with some height.
  ASSERT_GT(client.bottom, 0);
  const double r = static_cast<double>(client.right) / client.bottom;
  Params p;
  // Puts all parameters at zero, so the base point is the origin and the coordinates of the points
  // are the extents themselves.
  apply(p);
  Vector steep{1, 10};
  EXPECT_EQ(tvsCurCalcCursorPoint(window, 4, &steep), 1);
  EXPECT_NEAR(steep.x, 10 * r, 1e-9);
  Vector flat{100, 1};
  EXPECT_EQ(tvsCurCalcCursorPoint(window, 4, &flat), 1);
  EXPECT_NEAR(flat.y, 100 / r, 1e-9);
  Vector level{5, 0};
  EXPECT_EQ(tvsCurCalcCursorPoint(window, 4, &level), 0) << "no height";
}

TEST_F(CursorTest, ACommandsOwnCursorIsAskedWithMessage27) {
  std::vector<uint32_t> types;
  // The return type is spelled out because the branches return values of different integer types,
  // which the compiler would not reconcile by itself.
  CommandRecord* own = add("Own", 0, 0, [&](uint32_t m, WPARAM w, LPARAM l) -> uint32_t {
    if (m == 3) return 0x180u;
    if (m == 27) {
      types.push_back(static_cast<uint32_t>(w));
      // Message 27 passes the cursor type and the address of the point. What the command writes
      // there is what the caller of tvsCurCalcCursorPoint gets back.
      reinterpret_cast<Vector*>(l)->x = 42;
      return 1;
    }
    return kDefault;
  });
  ASSERT_EQ(sysKrnlDispatchCommand(own, 3, nullptr, 0, 0), 1u);
  Vector p{1, 1};
  EXPECT_EQ(tvsCurCalcCursorPoint(window, 16384, &p), 1);
  // Asked exactly once, with the type the caller gave.
  EXPECT_EQ(types, (std::vector<uint32_t>{16384}));
  EXPECT_EQ(p.x, 42);
}

// The points a circle about the view's lower-left corner leaves on a
// recording device swapped into the open drawing call.
size_t circlePoints(DrawWindowRecord* w) {
  rk::wintest::DeviceSetup setup;
  setup.recording = true;
  HDC recording = rk::wintest::createDeviceDc(setup);
  // The setter returns the device used so far. It must be put back before the recording device is
  // deleted, or the open drawing call would go on with a dead handle.
  HDC before = sysVgdiSetDeviceContext(recording);
  const Vector centre{w->minX, w->minY};
  sysVgdiDrawCirc(&centre, (w->maxX - w->minX) / 2);
  sysVgdiSetDeviceContext(before);
  size_t n = 0;
  // Adds up the points of all recorded operations, so the count tells a circle cut into chords
  // from one drawn another way, however many operations it took.
  for (const auto& op : rk::wintest::recordedOps(recording)) n += op.points.size();
  DeleteDC(recording);
  return n;
}

// Opens its own view drawing call around the circle, so the drawing's arc division applies.
// circlePoints() by itself relies on a call being open already, as it is when a cursor is drawn.
size_t plainCirclePoints(DrawWindowRecord* w) {
  const int opened = sysVgdiStartGdiCall(kVgdiView, w, nullptr, nullptr, nullptr);
  EXPECT_EQ(opened & 0xFFFF, kVgdiOpened);
  size_t n = circlePoints(w);
  sysVgdiEndGdiCall();
  return n;
}

// A command's own cursor is drawn whole, without the drawing's arc division,
// on a protected drawing too, and the drawing's setting is never written.
TEST_F(CursorTest, AnOwnCursorIsDrawnWithoutArcDivisionAndLeavesTheDrawingAlone) {
  // Registered with its drawing, as the document manager does, so that
  // the drawing calls read the drawing's settings.
  ASSERT_NE(tvsDbRegistWindow(drawing, reinterpret_cast<HWND>(window)), 0);
  // Division switched on with a step of 45 degrees, given in radians, about 0.785.
  const EnvArcDivide division{1, 45 * 0.017453292519943295};
  ASSERT_TRUE(tvsDbSetEnvArcDivide(drawing, &division));
  const size_t divided = plainCirclePoints(window);
  // With no points recorded the comparisons below would say nothing, so the reference count must
  // not be zero.
  ASSERT_GT(divided, 0u);
  // Protected only after the division has been stored; from here on the cursor has to be drawn on
  // a protected drawing.
  ASSERT_TRUE(sysDbSetStatus(drawing, kDbStatusProtected, 1));
  std::vector<size_t> drawn;
  CommandRecord* own = add("OwnCursor", 0, 0, [&](uint32_t m, WPARAM, LPARAM) -> uint32_t {
    if (m == 3) return 0x180u;
    // Message 26 asks the command to draw its cursor. It arrives while the cursor's drawing call
    // is open, so circlePoints() can swap the device straight away.
    if (m == 26) {
      drawn.push_back(circlePoints(window));
      return 1;
    }
    return kDefault;
  });
  ASSERT_EQ(sysKrnlDispatchCommand(own, 3, nullptr, 0, 0), 1u);
  // Set after the start, because the cursor type belongs to the frame of the running command.
  tvsCmdSetCursorType(16384);
  const Vector at{1, 1};
  sysCurMoveCursor(window, &at);
  // Switching the cursor off draws it a second time to erase it, so both passes must produce the
  // same number of points.
  sysCurDrawCursor(0);
  ASSERT_EQ(drawn.size(), 2u) << "drawn, then erased by drawing it again";
  EXPECT_NE(drawn[0], divided) << "the cursor's circle is not divided";
  EXPECT_EQ(drawn[1], drawn[0]);
  EnvArcDivide after{};
  ASSERT_TRUE(tvsDbGetEnvArcDivide(drawing, &after));
  EXPECT_EQ(after.on, 1);
  EXPECT_EQ(after.angle, division.angle);
  EXPECT_EQ(plainCirclePoints(window), divided) << "the next drawing call divides again";
  sysDbSetStatus(drawing, kDbStatusProtected, 0);
}

// ---------------------------------------------------------------- the coordinate input dialog

constexpr int kFirstMode = 101, kFirstEdit = 108, kFirstLabel = 106;

// One user step per round of the dialog's idle loop.
using Step = std::function<void(HWND dialog)>;

class CoordInputTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    rkSinkSetEcho(0);
  }
  void TearDown() override {
    // The responder refers to locals of run() that are gone by now, so it must not be left
    // installed for another dialog.
    rk::wintest::setModalResponder(nullptr);
    // Not every test opens a drawing, so the id may still be 0.
    if (drawing) tvsDbDelete(drawing);
    CommandTest::TearDown();
  }
  void openDrawing(Vector last) {
    drawing = tvsDbNewCreate();
    ASSERT_NE(drawing, 0);
    ASSERT_NE(tvsWndCreateWindow(drawing, "d", nullptr), nullptr);
    ASSERT_TRUE(sysDbSetLastPoint(drawing, &last));
  }
  // Runs the dialog with the steps as the user, then OK by the mouse when
  // `pressOk`; the nested text-entry box is handed to `entry`.
  int run(std::vector<Step> steps, Vector* out, Step entry = nullptr) {
    HWND coord = nullptr;
    rk::wintest::setModalResponder([&, steps](HWND dialog, int round) {
      // The first dialog to report is the coordinate dialog; its handle tells it apart from the
      // text-entry box that may open on top.
      if (!coord) coord = dialog;
      if (dialog != coord) {
        if (entry) entry(dialog);
        // Without an entry handler a nested box gets false, as when the steps have run out.
        return entry != nullptr;
      }
      // Once the steps are used up, false makes the dialog close as cancelled. A run without
      // pressOk() therefore returns 0.
      if (round >= static_cast<int>(steps.size())) return false;
      steps[static_cast<size_t>(round)](dialog);
      return true;
    });
    return sysKrnlInputCoordPoint(out);
  }
  static Step mode(int m) { return [m](HWND d) { rk::wintest::clickCentre(GetDlgItem(d, kFirstMode + m)); }; }
  // Types into edit i (0, 1) as the user: focus (which selects all), text.
  static Step type(int i, std::string text) {
    // Captures by value, since the step runs later, inside the dialog's loop, when the arguments
    // of this call no longer exist.
    return [i, text](HWND d) {
      HWND e = GetDlgItem(d, kFirstEdit + i);
      SetFocus(e);
      // Selects the whole text, so that typing replaces the old value instead of adding to it.
      SendMessageA(e, EM_SETSEL, 0, -1);
      rk::wintest::typeText(text);
    };
  }
  static Step both(Step a, Step b) {
    return [a, b](HWND d) {
      a(d);
      b(d);
    };
  }
  static Step pressOk() { return [](HWND d) { rk::wintest::clickCentre(GetDlgItem(d, IDOK)); }; }
  static std::string text(HWND d, int id) { return rk::wintest::windowText(GetDlgItem(d, id)); }
  DrawingId drawing = 0;
};

TEST_F(CoordInputTest, EachModeGivesItsPointAfterOkByTheMouse) {
  struct Case {
    const char* why;
    int mode;
    const char* a;
    const char* b;
    Vector expected;
  };
  // Worked from the last point (1, 1): relative 2 and 3 give (3, 4), and polar 10 at 90 degrees
  // adds (0, 10) and gives (1, 11).
  const Case cases[] = {
      {"absolute", 0, "3", "4", {3, 4}},
      {"relative to the last point (1, 1)", 1, "2", "3", {3, 4}},
      {"polar: 10 at 90 degrees", 2, "10", "90", {1, 11}},
      {"an expression", 0, "2*3", "-1.5", {6, -1.5}},
  };
  // One drawing serves all cases. The relative case follows one that gave (3, 4) and still counts
  // from (1, 1), so the dialog does not itself move the last point.
  openDrawing({1, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Starts far from any expected result, so a dialog that leaves the point unwritten is noticed.
    Vector p{99, 99};
    EXPECT_EQ(run({mode(c.mode), type(0, c.a), type(1, c.b), pressOk()}, &p), 1);
    EXPECT_NEAR(p.x, c.expected.x, 1e-9);
    EXPECT_NEAR(p.y, c.expected.y, 1e-9);
  }
  EXPECT_TRUE(rk::shownBoxes().empty());
}

TEST_F(CoordInputTest, LengthsAreInTheDrawingsUnit) {
  openDrawing({0, 0});
  // In this unit one entered length is 1000 in the drawing: 2 becomes 2000 and 0.5 becomes 500.
  EnvUnit metre{1, 0};
  ASSERT_TRUE(tvsDbSetEnvUnit(drawing, &metre));
  Vector p{};
  EXPECT_EQ(run({mode(0), type(0, "2"), type(1, "0.5"), pressOk()}, &p), 1);
  EXPECT_NEAR(p.x, 2000, 1e-9);
  EXPECT_NEAR(p.y, 500, 1e-9);
}

TEST_F(CoordInputTest, AnAngleBeyondATurnIsRefusedAndTheDialogStaysOpen) {
  openDrawing({1, 1});
  std::string box;
  bool backOnTheEdit = false;
  std::string shownAgain;
  Vector p{};
  // Runs as the step after OK, which can happen only if the dialog is still open. It collects what
  // it sees, and most of it is compared after the run.
  auto check = [&](HWND d) {
    ASSERT_EQ(rk::shownBoxes().size(), 1u);
    box = rk::shownBoxes()[0].text;
    backOnTheEdit = GetFocus() == GetDlgItem(d, kFirstEdit + 1);
    shownAgain = text(d, kFirstEdit + 1);
  };
  // Only the angle is typed again; the length 10 survives the refusal, so the second OK gives (1,
  // 11).
  EXPECT_EQ(run({mode(2), type(0, "10"), type(1, "400"), pressOk(), check, type(1, "90"), pressOk()}, &p), 1);
  EXPECT_NE(box.find(rkSjis("数値の入力範囲は")), std::string::npos) << rk::sjisToUtf8(box);
  EXPECT_NE(box.find("-360"), std::string::npos) << rk::sjisToUtf8(box);
  EXPECT_TRUE(backOnTheEdit) << "the focus goes back to the edit";
  EXPECT_EQ(shownAgain, "0") << "the kept value";
  EXPECT_NEAR(p.x, 1, 1e-9);
  EXPECT_NEAR(p.y, 11, 1e-9);
}

TEST_F(CoordInputTest, AnUnreadableTextIsRefusedWhenTheDialogGoesIdle) {
  openDrawing({0, 0});
  size_t boxes = 9;
  std::string first;
  // Looks between typing and OK, so the message box must come from the idle check and not from the
  // OK button.
  auto check = [&](HWND d) {
    boxes = rk::shownBoxes().size();
    first = text(d, kFirstEdit);
  };
  Vector p{};
  // The edit is read once the focus has left it and the dialog is idle.
  EXPECT_EQ(run({mode(0), type(0, "abc"), type(1, "7"), check, pressOk()}, &p), 1);
  EXPECT_EQ(boxes, 1u);
  ASSERT_FALSE(rk::shownBoxes().empty());
  EXPECT_NE(rk::shownBoxes()[0].text.find(rkSjis("無効な入力値です。")), std::string::npos);
  EXPECT_EQ(first, "0");
  EXPECT_NEAR(p.x, 0, 1e-9) << "the old value kept";
  EXPECT_NEAR(p.y, 7, 1e-9);
}

TEST_F(CoordInputTest, TheModeIsKeptValuesAreResetAndCancelGivesNoPoint) {
  openDrawing({0, 0});
  Vector p{};
  // Leaves polar mode chosen and a 5 in the first edit, so that the next run can tell what is kept
  // and what is reset.
  ASSERT_EQ(run({mode(2), type(0, "5"), pressOk()}, &p), 1);
  std::vector<std::string> seen;
  auto look = [&](HWND d) {
    seen = {std::to_string(IsDlgButtonChecked(d, kFirstMode + 2)), text(d, kFirstLabel), text(d, kFirstLabel + 1),
            text(d, kFirstEdit), text(d, kFirstEdit + 1)};
  };
  // With only a look and no OK, the dialog is cancelled and gives 0.
  EXPECT_EQ(run({look}, &p), 0) << "cancelled";
  // Mode 2 is still checked and its labels are for length and angle, but both edits are back at 0,
  // not at the 5 typed before.
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "L(&L):", "RO(&O):", "0", "0"}));
  std::vector<std::string> labels;
  auto absolute = [&](HWND d) { labels = {text(d, kFirstLabel), text(d, kFirstLabel + 1)}; };
  // The labels follow the mode button at once, without OK.
  EXPECT_EQ(run({mode(0), absolute}, &p), 0);
  EXPECT_EQ(labels, (std::vector<std::string>{"X(&X):", "Y(&Y):"}));
}

TEST_F(CoordInputTest, RelativeAndPolarPointsNeedAnActiveDrawing) {
  // No drawing is opened in this test, so there is no last point to count from and OK yields 0 for
  // both modes.
  for (int m : {1, 2}) {
    Vector p{5, 5};
    EXPECT_EQ(run({mode(m), type(0, "1"), pressOk()}, &p), 0);
  }
  Vector p{};
  EXPECT_EQ(run({mode(0), type(0, "1"), pressOk()}, &p), 1) << "an absolute point needs none";
  EXPECT_EQ(p.x, 1);
}

TEST_F(CoordInputTest, ATextOutgrowingItsEditIsTypedOnInTheTextEntry) {
  openDrawing({0, 0});
  const std::string digits = "1234567890123456789012345678901234567890";
  std::string handed;
  // Plays the user in the nested box: notes the text handed over in edit 110, replaces it and
  // confirms. The 42 must then come back as the value of the coordinate edit.
  Step entry = [&](HWND box) {
    handed = text(box, 110);
    SetDlgItemTextA(box, 110, "42");
    SendMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  };
  bool movedOn = false;
  auto check = [&](HWND d) { movedOn = GetFocus() == GetNextDlgTabItem(d, GetDlgItem(d, kFirstEdit), FALSE); };
  Vector p{};
  EXPECT_EQ(run({mode(0), type(0, digits), check, pressOk()}, &p, entry), 1);
  // Only the first ten digits are compared, because how many fit before the box opens depends on
  // the width of the edit.
  EXPECT_EQ(handed.substr(0, 10), digits.substr(0, 10)) << "the box starts with the edit's text";
  EXPECT_TRUE(movedOn) << "the focus moves on after OK";
  EXPECT_NEAR(p.x, 42, 1e-9);
}

TEST_F(CoordInputTest, TheRibbonsCoordinateButtonHandsThePointToTheCommand) {
  // A ribbon laid out with the coordinate button (slot 26) alone.
  stop();
  setting("RibbonBar", "Control", "\xC0");
  // Started again after the setting was written, so that the ribbon is laid out from it.
  frame = start();
  ShowWindow(frame, SW_SHOW);
  openDrawing({0, 0});
  std::vector<Vector> got;
  CommandRecord* cmd = add("Pick", 0, 0, [&](uint32_t m, WPARAM, LPARAM l) -> uint32_t {
    if (m == 21) got.push_back(*reinterpret_cast<const Vector*>(l));
    // Answers 0x80 to the point as well as to the start, so the command goes on taking points and
    // the button stays usable.
    return m == 3 || m == 21 ? 0x80u : kDefault;
  });
  ASSERT_EQ(sysKrnlDispatchCommand(cmd, 3, nullptr, 0, 0), 1u);
  sysKrnlEnableRibbonBarCtrl(1);
  // An empty message followed by pumping gives the program a turn of its idle work, after which
  // the button's enabled state is checked.
  PostMessageA(frame, WM_NULL, 0, 0);
  rk::wintest::pumpUntilIdle();
  HWND button = GetDlgItem(GetDlgItem(frame, 1110), 26);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(IsWindowVisible(button));
  ASSERT_TRUE(IsWindowEnabled(button)) << "the running command takes points";
  bool ran = false;
  std::vector<Step> steps{mode(0), type(0, "8"), type(1, "9"), pressOk()};
  // Sets its own responder instead of using run(), because here the dialog is opened by the click
  // on the button and not by a direct call.
  rk::wintest::setModalResponder([&](HWND dialog, int round) {
    ran = true;
    if (round >= static_cast<int>(steps.size())) return false;
    steps[static_cast<size_t>(round)](dialog);
    return true;
  });
  rk::wintest::clickCentre(button);
  rk::wintest::pumpUntilIdle();
  EXPECT_TRUE(ran);
  // Exactly one message 21 arrives for one OK; two would mean the point was handed down twice.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_NEAR(got[0].x, 8, 1e-9);
  EXPECT_NEAR(got[0].y, 9, 1e-9);
}

}  // namespace
