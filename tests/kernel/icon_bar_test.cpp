// The icon bar as the user meets it: made at the first showing of its
// stored type and shown by its stored position, docked bars narrowing the
// drawing area, the mode switch, the popups of held buttons with their
// side, choosing and running a group's command, greyed and pressed
// buttons, the status help of buttons and items, and the drawing windows'
// background put back under a closed popup.
#include <string>
#include <vector>

#include "RkDB32.h"
#include "RkSys32/windows.h"
#include "tool_geometry.h"
#include "tool_window_fixture.h"

namespace {

using krnl::IconBarMetrics;
using tooltest::ToolWindowTest;

// Three clearly different icon colours, so a single pixel at a button's centre tells which command
// it shows.
constexpr COLORREF kA = RGB(255, 0, 0), kB = RGB(0, 255, 0), kC = RGB(0, 0, 255);

class IconBarTest : public ToolWindowTest {
 protected:
  // Looked up at each call and not stored, because a change between floating and docked replaces
  // the window.
  static HWND bar() { return rk::wintest::findWindow(nullptr, "TVornIconBar"); }
  static HWND popup() { return rk::wintest::findWindow(nullptr, "TVornIconMenu"); }
  HWND mdiClient() const { return rk::wintest::findWindow(frame, "MDIClient"); }
  // The sizes the bar was built with, told apart by its width.
  static IconBarMetrics metricsOf(HWND window, bool floating) {
    IconBarMetrics m;
    m.cxb = GetSystemMetrics(SM_CXBORDER);
    m.cyb = GetSystemMetrics(SM_CYBORDER);
    RECT client{};
    GetClientRect(window, &client);
    if (client.right != (floating ? krnl::iconColumnsWidth(m) : krnl::iconBarWidth(m))) {
      m.bw = 31;
      m.bh = 29;
      m.hm = 4;
      m.vm = 3;
    }
    return m;
  }
  // Three groups: Files (A, B, C), Solo (the direct macro only: no items)
  // and More (seven commands), a separator after Files.
  void threeGroups(const char* position = "1 100 100") {
    ASSERT_NE(command("A", kA, [](uint32_t m, WPARAM, LPARAM) { return m == 3 ? 0u : commandtest::kDefault; }),
              nullptr);
    ASSERT_NE(command("B", kB), nullptr);
    ASSERT_NE(command("C", kC), nullptr);
    ASSERT_EQ(sysCmdGetCommandId(command("_DirectMacro")), 1u);
    std::vector<std::string> more;
    for (int i = 0; i < 7; ++i) {
      more.push_back("M" + std::to_string(i));
      ASSERT_NE(command(more.back()), nullptr);
    }
    file("iconfull.mic", group("Files", {"A", "B", "C"}) + "SEPARATOR\n" + group("Solo", {"_DirectMacro"}) +
                             group("More", more));
    setting("IconBar", "Position", position);
    ASSERT_TRUE(show());
    ASSERT_NE(bar(), nullptr);
    m = metricsOf(bar(), true);
    // The second of the four entries is the separator. It takes up room but gets no rectangle, so
    // three buttons remain and index 2 is the group More.
    rects = krnl::iconButtonRects(m, {false, true, false, false});
    ASSERT_EQ(rects.size(), 3u);
  }
  // Converts to screen coordinates, which is what press and moveTo are given throughout these
  // tests.
  POINT onButton(int n, int dx = 0, int dy = 0) const {
    const RECT& r = rects[static_cast<size_t>(n)];
    POINT p{(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2 + dy};
    ClientToScreen(bar(), &p);
    return p;
  }
  static POINT inPopupItem(int k, const IconBarMetrics& m, int perLine) {
    POINT p{(k % perLine) * (m.bw - 1) + m.hm - 1 + m.bw / 2, (k / perLine) * (m.bh - 1) + m.vm - 1 + m.bh / 2};
    ClientToScreen(popup(), &p);
    return p;
  }
  COLORREF buttonCentre(int n) const {
    const RECT& r = rects[static_cast<size_t>(n)];
    return rk::wintest::clientPixel(bar(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // A pixel of the drop mark's triangle, where it stands for popups to the right.
  COLORREF markPixel(int n) const {
    const RECT& r = rects[static_cast<size_t>(n)];
    // The mark begins 9 pixels left of the right edge and 10 above the bottom edge; 3 across and 4
    // down from there is a point within the triangle.
    return rk::wintest::clientPixel(bar(), r.right - 9 + 3, r.bottom - 10 + 4);
  }
  // The commands started (message 3) since the last call; their first use
  // and end messages left out.
  static std::vector<std::string> executed() {
    std::vector<std::string> out;
    // take also empties the log, so two calls in a row never report the same start twice.
    for (const std::string& e : take()) {
      if (e.size() > 2 && e.compare(e.size() - 2, 2, ":3") == 0) out.push_back(e);
    }
    return out;
  }
  IconBarMetrics m;
  std::vector<RECT> rects;
};

TEST_F(IconBarTest, TheBarIsMadeAtTheFirstShowingOfItsStoredTypeAndShownByItsPosition) {
  struct Row {
    const char* name;
    const char* type;
    const char* position;
    bool visible;
  };
  const Row rows[] = {{"floating, shown", "0", "1 30 40", true},
                      {"floating, hidden", "0", "0 30 40", false},
                      {"docked left", "1", "1 30 40", true},
                      {"docked right", "2", "1 30 40", true},
                      {"no position: hidden", "1", "", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The bar takes its type and position at the first showing, so each row begins with a new
    // frame and its settings written beforehand.
    stop();
    setting("IconBar", "BarType", r.type);
    setting("IconBar", "Position", r.position);
    frame = start();
    ASSERT_NE(command("A", kA), nullptr);
    file("iconfull.mic", group("Files", {"A"}));
    ASSERT_TRUE(show());
    HWND window = bar();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(sysKrnlIsIconBarVisible(), r.visible ? 1 : 0);
    EXPECT_EQ(IsWindowVisible(window) != 0, r.visible);
    EXPECT_EQ(sysKrnlGetIconBarMode(), r.type[0] - '0');
    RECT client{};
    GetClientRect(frame, &client);
    const RECT area = windowRect(mdiClient());
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    const RECT b = windowRect(window);
    if (r.type[0] == '0') {
      EXPECT_EQ(GetWindowLongA(window, GWL_STYLE) & WS_CHILD, 0) << "a popup";
      EXPECT_EQ(GetWindow(window, GW_OWNER), frame);
      EXPECT_EQ(b.left, 30);
      EXPECT_EQ(b.top, 40);
      RECT inside{};
      GetClientRect(window, &inside);
      EXPECT_EQ(inside.right, krnl::iconColumnsWidth(metricsOf(window, true))) << "the client holds both columns";
      EXPECT_EQ(area.right - area.left, client.right) << "a floating bar takes no room";
    } else {
      EXPECT_EQ(GetParent(window), frame);
      EXPECT_EQ(GetDlgCtrlID(window), 1200);
      // A hidden docked bar must leave the full width to the drawing area; the checks after this
      // are for a bar that takes up room.
      if (!r.visible) {
        EXPECT_EQ(area.right - area.left, client.right);
        continue;
      }
      const int width = b.right - b.left;
      EXPECT_EQ(width, krnl::iconBarWidth(metricsOf(window, false)));
      EXPECT_EQ(area.right - area.left, client.right - width);
      // A left bar pushes the drawing area's left edge to the right by its own width. A right bar
      // leaves that edge where it was and shortens the other side.
      if (r.type[0] == '1') {
        EXPECT_EQ(b.left, origin.x);
        EXPECT_EQ(area.left, origin.x + width);
      } else {
        EXPECT_EQ(b.right, origin.x + client.right);
        EXPECT_EQ(area.left, origin.x);
      }
    }
  }
}

TEST_F(IconBarTest, TheModeChangesOnlyWithABarWindowAndRelaysTheFrame) {
  EXPECT_EQ(sysKrnlSetIconBarMode(1), 0) << "no bar window yet";
  EXPECT_EQ(sysKrnlGetIconBarMode(), 0);
  threeGroups();
  RECT client{};
  GetClientRect(frame, &client);
  EXPECT_EQ(sysKrnlSetIconBarMode(3), 0) << "no such type";
  // The answer is the former mode, so the first change to 1 gives 0 and repeating it gives 1.
  EXPECT_EQ(sysKrnlSetIconBarMode(1), 0);
  EXPECT_EQ(sysKrnlSetIconBarMode(1), 1) << "unchanged";
  // Fetched after the change, because a floating popup becomes a child of the frame in a new
  // window.
  HWND docked = bar();
  ASSERT_NE(docked, nullptr);
  EXPECT_EQ(GetParent(docked), frame);
  EXPECT_TRUE(IsWindowVisible(docked));
  const int width = windowRect(docked).right - windowRect(docked).left;
  EXPECT_EQ(windowRect(mdiClient()).right - windowRect(mdiClient()).left, client.right - width);
  EXPECT_EQ(sysKrnlSetIconBarMode(2), 1);
  EXPECT_EQ(bar(), docked) << "docked to docked keeps the window";
  EXPECT_EQ(sysKrnlShowIconBar(0), 1);
  EXPECT_FALSE(IsWindowVisible(docked));
  EXPECT_EQ(windowRect(mdiClient()).right - windowRect(mdiClient()).left, client.right) << "the room comes back";
  EXPECT_EQ(sysKrnlSetIconBarMode(0), 2);
  ASSERT_NE(bar(), nullptr);
  EXPECT_EQ(GetWindowLongA(bar(), GWL_STYLE) & WS_CHILD, 0) << "a popup";
  EXPECT_FALSE(IsWindowVisible(bar())) << "the new window keeps the visibility";
  // Destroying the frame is what writes the settings. The pointer is cleared because the handle is
  // no longer valid.
  DestroyWindow(frame);
  frame = nullptr;
  EXPECT_EQ(settingOf("IconBar", "BarType"), "") << "the type the store gave for the missing key is not stored";
  // The position begins with the visibility, and the bar was hidden before the last mode change.
  EXPECT_EQ(settingOf("IconBar", "Position").substr(0, 2), "0 ");
}

TEST_F(IconBarTest, AHeldButtonOpensItsGroupAndAReleasedItemBecomesCurrentAndRuns) {
  threeGroups();
  EXPECT_EQ(buttonCentre(0), kA) << "the first item's icon";
  EXPECT_EQ(markPixel(0), RGB(0, 0, 0)) << "a group with items has its drop mark";
  press(onButton(0), true);
  HWND menu = popup();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(IsWindowVisible(menu));
  const krnl::IconPopupLayout layout = krnl::iconPopupLayout(m, 3, 3);
  const RECT pr = windowRect(menu);
  // The popup shares one pixel column with the button, hence bw - 1. It starts higher than the
  // button by its own border and margin, so that its first line of items is level with the button.
  POINT expected{rects[0].left + m.bw - 1, rects[0].top - m.cyb - m.vm + 1};
  ClientToScreen(bar(), &expected);
  EXPECT_EQ(pr.left, expected.x) << "to the right of the button";
  EXPECT_EQ(pr.top, expected.y);
  EXPECT_EQ(pr.right - pr.left, layout.width);
  EXPECT_EQ(pr.bottom - pr.top, layout.height);
  take();
  // Items count from zero, so item 2 is C, and the release over it both makes it current and runs
  // it.
  moveTo(inPopupItem(2, m, layout.perLine));
  press(inPopupItem(2, m, layout.perLine), false);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(executed(), (std::vector<std::string>{"C:3"}));
  EXPECT_EQ(buttonCentre(0), kC) << "the chosen item stays on the button";
  // Pressed and released on the bar: the current command runs.
  press(onButton(0), true);
  press(onButton(0), false);
  EXPECT_EQ(executed(), (std::vector<std::string>{"C:3"}));
  // Released off bar and popup: nothing.
  press(onButton(0), true);
  // This point lies outside both bar and popup; releasing there must close the popup without a
  // start and without changing the button's icon.
  moveTo({900, 700});
  press({900, 700}, false);
  EXPECT_TRUE(executed().empty());
  EXPECT_EQ(buttonCentre(0), kC);
  // The group of the direct macro alone has no items: no mark, no popup, nothing runs.
  EXPECT_NE(markPixel(1), RGB(0, 0, 0));
  press(onButton(1), true);
  EXPECT_EQ(popup(), nullptr);
  press(onButton(1), false);
  EXPECT_TRUE(executed().empty());
  // Seven items: two lines of four.
  press(onButton(2), true);
  ASSERT_NE(popup(), nullptr);
  // Seven items do not fit on one line of four, so the size must come from the layout of two
  // lines.
  EXPECT_EQ(windowRect(popup()).bottom - windowRect(popup()).top, krnl::iconPopupLayout(m, 7, 7).height);
  EXPECT_EQ(windowRect(popup()).right - windowRect(popup()).left, krnl::iconPopupLayout(m, 7, 7).width);
  press(onButton(2), false);
  take();
}

TEST_F(IconBarTest, ABarInTheRightHalfOfTheScreenOpensItsPopupsToTheLeft) {
  threeGroups("1 900 100");
  // Makes sure the bar really stands past the middle, since the side of the popups depends on it.
  ASSERT_GT(windowRect(bar()).left, 512);
  const RECT& r = rects[0];
  // The mark is mirrored: it is measured from the left edge plus 1, not from the right edge minus
  // 9.
  EXPECT_EQ(rk::wintest::clientPixel(bar(), r.left + 1 + 3, r.bottom - 10 + 4), RGB(0, 0, 0))
      << "the drop mark stands at the left";
  press(onButton(0), true);
  ASSERT_NE(popup(), nullptr);
  // The popup's right edge lands at the button's left edge plus cxb, so the two overlap by one
  // border width.
  POINT expected{r.left + m.cxb - krnl::iconPopupLayout(m, 3, 3).width, r.top - m.cyb - m.vm + 1};
  ClientToScreen(bar(), &expected);
  EXPECT_EQ(windowRect(popup()).left, expected.x);
  press(onButton(0), false);
}

TEST_F(IconBarTest, ButtonsAndItemsShowTheirCommandsHelp) {
  stop();
  // The help setting must be written before the frame starts, hence the stop and the new start.
  setting("System Generation", "MenuHelp", "2");
  frame = start();
  threeGroups();
  // The title is kept before the press, so the end of the test can show that the help text was
  // replaced by exactly this.
  const std::string caption = rk::wintest::windowText(frame);
  press(onButton(0), true);
  EXPECT_EQ(rk::wintest::windowText(frame), "A<1> : ") << "the button's current command: name, level mark, no explanation";
  const krnl::IconPopupLayout layout = krnl::iconPopupLayout(m, 3, 3);
  moveTo(inPopupItem(1, m, layout.perLine));
  EXPECT_EQ(rk::wintest::windowText(frame), "B<1> : ") << "the item under the mouse";
  press(inPopupItem(1, m, layout.perLine), false);
  EXPECT_EQ(rk::wintest::windowText(frame), caption) << "closed, the frame's own title";
  take();
}

TEST_F(IconBarTest, GreyIconsDropTheMarkAndARunningCommandsButtonIsPressed) {
  stop();
  setting("General", "GrayIcon", "1");
  setting("General", "DentedIcon", "1");
  frame = start();
  // Answering 0x80 to message 3 leaves A running after the dispatch returns, which the pressed
  // look needs.
  CommandRecord* runner = command("A", kA, [](uint32_t m, WPARAM, LPARAM) { return m == 3 ? 0x80u : commandtest::kDefault; });
  ASSERT_NE(runner, nullptr);
  CommandRecord* idle = command("B", kB);
  ASSERT_NE(idle, nullptr);
  // Barring B this way keeps it in its group with its icon, so the button exists and differs only
  // in being greyed.
  idle->flags |= kCmdFlagNeedsDrawing;  // no drawing is open: it may not start
  file("iconfull.mic", group("Runs", {"A"}) + group("Barred", {"B"}));
  setting("IconBar", "Position", "1 100 100");
  ASSERT_TRUE(show());
  // The buttons are examined after an idle refresh, so they reflect which commands may start now.
  idleRefresh();
  m = metricsOf(bar(), true);
  rects = krnl::iconButtonRects(m, {false, false});
  EXPECT_EQ(markPixel(0), RGB(0, 0, 0));
  EXPECT_NE(markPixel(1), RGB(0, 0, 0)) << "greyed: no drop mark";
  press(onButton(1), true);
  EXPECT_EQ(popup(), nullptr) << "greyed: no popup";
  press(onButton(1), false);
  const RECT& r = rects[0];
  // Samples the button's light edge before the command runs. The same pixel is white at rest and
  // dark grey when pressed, so both readings are needed to show a change.
  const COLORREF light = rk::wintest::clientPixel(bar(), r.left + 1, r.top + 2);
  ASSERT_EQ(sysKrnlDispatchCommand(runner, 3, nullptr, 0, 0), 1u);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(rk::wintest::clientPixel(bar(), r.left + 1, r.top + 2), RGB(128, 128, 128))
      << "the running command's button is drawn pressed";
  EXPECT_EQ(light, RGB(255, 255, 255));
}

TEST_F(IconBarTest, TheDrawingWindowsBackgroundComesBackUnderAClosedPopup) {
  threeGroups();
  DrawingId drawing = tvsDbNewCreate();
  ASSERT_NE(drawing, 0);
  DrawWindowRecord* w = tvsWndCreateWindow(drawing, "d", nullptr);
  ASSERT_NE(w, nullptr);
  HWND view = sysWndConvTvsToWin(w);
  rk::wintest::pumpUntilIdle();
  POINT corner{w->viewLeft, w->viewTop};
  ClientToScreen(view, &corner);
  // Moves the bar 5 pixels into the view's corner, so that the popup opens over the drawing window
  // and has some of its pixels to keep.
  SetWindowPos(bar(), nullptr, corner.x + 5, corner.y + 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  rk::wintest::pumpUntilIdle();
  HDC dc = GetDC(view);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // Large enough to reach beneath the whole popup, whose centre is tested below.
  RECT square{0, 0, 400, 300};
  FillRect(dc, &square, red);
  DeleteObject(red);
  ReleaseDC(view, dc);
  press(onButton(0), true);
  ASSERT_NE(popup(), nullptr);
  // The place is noted while the popup exists, since its window is gone when the pixels are
  // checked.
  RECT under = windowRect(popup());
  POINT inside{(under.left + under.right) / 2, (under.top + under.bottom) / 2};
  ScreenToClient(view, &inside);
  ASSERT_EQ(rk::wintest::clientPixel(view, inside.x, inside.y), RGB(255, 0, 0)) << "the popup stands over the red";
  // Painting the view white while the popup is open makes the proof: red found afterwards can only
  // come from the background kept when the popup opened.
  dc = GetDC(view);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &square, white);
  DeleteObject(white);
  ReleaseDC(view, dc);
  // Moving away first means that the release chooses no item, so no command start can draw over
  // the result.
  moveTo({900, 700});
  // What the popup's going uncovers is to be repainted; the headless
  // platform keeps every window's pixels and marks nothing itself.
  RECT gone = under;
  // A RECT is passed as two points, which converts both corners from screen to view coordinates in
  // one call.
  MapWindowPoints(nullptr, view, reinterpret_cast<POINT*>(&gone), 2);
  InvalidateRect(view, &gone, TRUE);
  press({900, 700}, false);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(rk::wintest::clientPixel(view, inside.x, inside.y), RGB(255, 0, 0)) << "put back as it was";
  RECT update{};
  // No update area may remain: a later repaint of the view would otherwise draw over the pixels
  // just put back.
  EXPECT_FALSE(GetUpdateRect(view, &update, FALSE)) << "and not repainted";
  tvsDbDelete(drawing);
}

}  // namespace
