// The tool boxes as the user meets them: the boxes of the tool-box file,
// the stored placement and visibility, the buttons' rows, the box's own
// sizing drag along one axis, its system menu, greyed buttons; and the
// tool help over their buttons on the virtual clock.
#include <string>
#include <string_view>
#include <vector>

#include "tool_geometry.h"
#include "tool_window_fixture.h"

namespace {

using krnl::ToolBoxEntries;
using krnl::ToolBoxMetrics;
using tooltest::ToolWindowTest;

// Drives the kernel's tool boxes and their button help through actual windows. A test registers
// commands, writes a tool-box file and stored settings and only then calls show(), because the
// boxes are built from what is stored at that moment. The windows are found by class and title,
// driven with messages, mouse moves and a virtual clock, and compared with the krnl layout
// functions, which tool_geometry_test.cpp checks against plain numbers. ToolHelpTest builds on
// ToolBoxTest and opens one box with two buttons. Where a setting has to be in place at start-up,
// the test stops the kernel, writes it and starts again.
class ToolBoxTest : public ToolWindowTest {
 protected:
  static HWND box(std::string_view title = {}) { return rk::wintest::findWindow(nullptr, "TVornToolBox", title); }
  static HWND tip() { return rk::wintest::findWindow(nullptr, "TVornToolHelp"); }
  // The metrics a box lays its buttons out with, read from its first button.
  static ToolBoxMetrics metricsOf(HWND window) {
    ToolBoxMetrics m;
    // Needs a box with at least one button, since the first child is the one measured. The whole
    // window rectangle counts, border included.
    RECT b = windowRect(GetWindow(window, GW_CHILD));
    m.bw = b.right - b.left;
    m.bh = b.bottom - b.top;
    // One button cannot show these two values, so they are picked by its width: 33 pixels gives 5
    // and 4, other widths 4 and 3. They have to agree with what the box itself uses, or the
    // expected places and sizes no longer match the window.
    m.m = m.bw == 33 ? 5 : 4;
    m.g = m.bw == 33 ? 4 : 3;
    m.cxb = GetSystemMetrics(SM_CXBORDER);
    m.cyb = GetSystemMetrics(SM_CYBORDER);
    m.fx = GetSystemMetrics(SM_CXFRAME);
    m.fy = GetSystemMetrics(SM_CYFRAME);
    m.cap = GetSystemMetrics(SM_CYCAPTION);
    return m;
  }
  // The buttons' places in the box's client area, in creation order.
  static std::vector<POINT> buttonPlaces(HWND window) {
    std::vector<POINT> out;
    // A separator has no child window, so four buttons and one separator give four points.
    for (HWND b = GetWindow(window, GW_CHILD); b; b = GetWindow(b, GW_HWNDNEXT)) {
      RECT r = windowRect(b);
      POINT p{r.left, r.top};
      // The rectangle is in screen coordinates, while toolBoxLayout counts from the corner of the
      // client area.
      ScreenToClient(window, &p);
      out.push_back(p);
    }
    return out;
  }
  // The command's id is also the button's control id, so the lookup does not depend on the order
  // in the box. The result is null if the box has no button for the command.
  static HWND buttonOf(HWND window, CommandRecord* c) { return GetDlgItem(window, static_cast<int>(sysCmdGetCommandId(c))); }
};

// Order matters: the points are compared pairwise. Comparing the sizes first keeps the index
// inside both vectors.
bool samePlaces(const std::vector<POINT>& a, const std::vector<POINT>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  }
  return true;
}

TEST_F(ToolBoxTest, TwentyBoxesAreReadAndABoxOfTheDirectMacroOnlyIsDropped) {
  ASSERT_NE(command("Alpha"), nullptr);
  std::string text;
  for (int i = 1; i <= 25; ++i) {
    // B2 holds nothing but the direct macro and is dropped, which leaves 24 groups for 20 places.
    // So B1 has index 0, B3 index 1 and B21 index 19, and B22 to B25 are left out.
    text += group("B" + std::to_string(i), {i == 2 ? "_DirectMacro" : "Alpha"});
  }
  file("toolbox.mnu", text);
  ASSERT_TRUE(show());
  ASSERT_EQ(sysKrnlGetToolBoxCount(), 20);
  struct Row {
    int n;
    const char* title;
  };
  for (const Row& r : {Row{0, "B1"}, Row{1, "B3"}, Row{19, "B21"}}) {
    SCOPED_TRACE(r.title);
    char title[41] = "";
    uint8_t letter = 0, katakana = 0;
    ASSERT_EQ(sysKrnlGetToolBoxTitle(sysKrnlGetToolBoxHandle(r.n), title, sizeof title, &letter, &katakana), 1);
    EXPECT_STREQ(title, r.title);
    EXPECT_EQ(letter, 'X');
    EXPECT_EQ(katakana, 'x');
  }
  EXPECT_EQ(sysKrnlGetToolBoxHandle(20), nullptr);
  EXPECT_EQ(sysKrnlGetToolBoxHandle(-1), nullptr);
  // Two bytes hold one character and the terminator, so "B1" comes back as "B" and the call still
  // succeeds. A size of zero, a null box or a null buffer gives 0 instead.
  char cut[2] = "";
  uint8_t letter = 0, katakana = 0;
  EXPECT_EQ(sysKrnlGetToolBoxTitle(sysKrnlGetToolBoxHandle(0), cut, sizeof cut, &letter, &katakana), 1);
  EXPECT_STREQ(cut, "B");
  EXPECT_EQ(sysKrnlGetToolBoxTitle(sysKrnlGetToolBoxHandle(0), cut, 0, &letter, &katakana), 0);
  EXPECT_EQ(sysKrnlGetToolBoxTitle(nullptr, cut, sizeof cut, &letter, &katakana), 0);
  EXPECT_EQ(sysKrnlGetToolBoxTitle(sysKrnlGetToolBoxHandle(0), nullptr, 2, &letter, &katakana), 0);
  EXPECT_EQ(box(), nullptr) << "no box is stored as visible";
  EXPECT_EQ(sysKrnlShowToolBox(0, 0), 0);
  EXPECT_EQ(box(), nullptr) << "a matching flag makes no window";
}

TEST_F(ToolBoxTest, AStoredVisibleBoxOffTheScreenOpensAtItsEdgeInOneRow) {
  for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) ASSERT_NE(command(name), nullptr);
  file("toolbox.mnu", group("Edit", {"Alpha", "Beta", "-", "Gamma", "Delta"}) + group("View", {"Alpha"}));
  // The values are the visible flag, left and top. With no stored width and height the box opens
  // in a single row, and 5000 lies beyond the 1024-pixel screen.
  setting("ToolBox", "Edit", "1 5000 10");
  ASSERT_TRUE(show());
  HWND edit = box("Edit");
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(IsWindowVisible(edit));
  EXPECT_EQ(box("View"), nullptr);
  EXPECT_EQ(sysKrnlIsToolBoxVisible(0), 1);
  EXPECT_EQ(sysKrnlIsToolBoxVisible(1), 0);
  const ToolBoxMetrics m = metricsOf(edit);
  // False marks the separator, at the place of the "-" in the file's group.
  const ToolBoxEntries entries{true, true, false, true, true};
  // A height of 0 is less than one row needs, so the fit returns the one-row box.
  const SIZE oneRow = krnl::sysKrnlFitToolBoxWidth(m, entries, 0);
  const RECT r = windowRect(edit);
  // Only the least box width is kept on the screen, not the whole box: with a least width of 51
  // the left edge would be at 973. The stored top of 10 is already on the screen and stays.
  EXPECT_EQ(r.left, 1024 - krnl::toolBoxMinWidth(m));
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.right - r.left, oneRow.cx);
  EXPECT_EQ(r.bottom - r.top, oneRow.cy);
  const std::vector<POINT> places = buttonPlaces(edit);
  EXPECT_TRUE(samePlaces(places, krnl::toolBoxLayout(m, entries, oneRow.cx)));
  ASSERT_EQ(places.size(), 4u);
  EXPECT_EQ(places[3].y, places[0].y) << "one row";
  // Neighbouring buttons share a border, so their usual step is less than a button's width. A
  // larger step can only come from the separator.
  EXPECT_GT(places[2].x - places[1].x, m.bw) << "the separator's gap";
}

TEST_F(ToolBoxTest, TheSystemMenuSwapsBoxesInPlaceAndTheBoxesWriteTheirPlacement) {
  for (const char* name : {"Alpha", "Beta", "Gamma"}) ASSERT_NE(command(name), nullptr);
  file("toolbox.mnu", group("Edit", {"Alpha", "Beta"}) + group("View", {"Gamma"}));
  ASSERT_TRUE(show());
  // The result is the visibility before the call, so showing a hidden box returns 0 and repeating
  // the call returns 1.
  EXPECT_EQ(sysKrnlShowToolBox(1, 1), 0);
  EXPECT_EQ(sysKrnlShowToolBox(1, 1), 1) << "already shown";
  HWND view = box("View");
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(IsWindowVisible(view));
  SetWindowPos(view, nullptr, 100, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HMENU system = GetSystemMenu(view, FALSE);
  ASSERT_NE(system, nullptr);
  // The command ids are 0xE000 plus the box's index, so 0xE000 stands for Edit and 0xE001 for
  // View. The test adds the items itself, so that the message below has something to grey.
  AppendMenuA(system, MF_STRING, 0xE000, "Edit");
  AppendMenuA(system, MF_STRING, 0xE001, "View");
  SendMessageA(view, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system), MAKELPARAM(0, TRUE));
  EXPECT_FALSE(GetMenuState(system, 0xE000, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(system, 0xE001, MF_BYCOMMAND) & MF_GRAYED) << "its own box is shown";
  // Choosing another box hides this one and opens the other at the same corner, which is why Edit
  // is expected at 100, 120 without ever being moved there.
  SendMessageA(view, WM_SYSCOMMAND, 0xE000, 0);
  rk::wintest::pumpUntilIdle();
  HWND edit = box("Edit");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(sysKrnlIsToolBoxVisible(0), 1);
  EXPECT_EQ(sysKrnlIsToolBoxVisible(1), 0);
  EXPECT_FALSE(IsWindowVisible(view));
  EXPECT_EQ(windowRect(edit).left, 100);
  EXPECT_EQ(windowRect(edit).top, 120);
  SendMessageA(edit, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(sysKrnlIsToolBoxVisible(0), 0);
  EXPECT_TRUE(IsWindow(edit)) << "closing hides";
  // The sizes must be read now, because the boxes write their placement and are gone once the
  // frame is destroyed.
  const RECT e = windowRect(edit), v = windowRect(view);
  DestroyWindow(frame);
  frame = nullptr;
  char expected[64];
  // The leading 0 is the visible flag: Edit was closed and View was swapped out. Both corners are
  // 100, 120, but the sizes differ, as Edit has two buttons and View one.
  std::snprintf(expected, sizeof expected, "0 100 120 %d %d", static_cast<int>(e.right - e.left),
                static_cast<int>(e.bottom - e.top));
  EXPECT_EQ(settingOf("ToolBox", "Edit"), expected);
  std::snprintf(expected, sizeof expected, "0 100 120 %d %d", static_cast<int>(v.right - v.left),
                static_cast<int>(v.bottom - v.top));
  EXPECT_EQ(settingOf("ToolBox", "View"), expected);
}

TEST_F(ToolBoxTest, TheBoxIsSizedAlongOneAxisByItsOwnDrag) {
  std::vector<std::string> names;
  for (int i = 0; i < 6; ++i) {
    names.push_back("Cmd" + std::to_string(i));
    ASSERT_NE(command(names.back()), nullptr);
  }
  file("toolbox.mnu", group("Edit", names));
  setting("ToolBox", "Edit", "1 200 300");
  ASSERT_TRUE(show());
  HWND edit = box("Edit");
  ASSERT_NE(edit, nullptr);
  const ToolBoxMetrics m = metricsOf(edit);
  // Parentheses are needed here: they make six true entries, where braces would make a list of
  // two.
  const ToolBoxEntries entries(6, true);
  const RECT r = windowRect(edit);
  const int midY = (r.top + r.bottom) / 2, midX = (r.left + r.right) / 2;
  struct Hit {
    const char* name;
    POINT at;
    LRESULT edge;
  };
  // A corner never gives a diagonal hit code, because the box is sized along one axis only; the
  // nearer edge wins. Right and bottom are exclusive, so right - 1 is the last column of the
  // window.
  const Hit hits[] = {
      {"top-left, nearer the left", {r.left + 1, r.top + 2}, HTLEFT},
      {"top-left, nearer the top", {r.left + 2, r.top + 1}, HTTOP},
      {"top-right, nearer the right", {r.right - 1, r.top + 3}, HTRIGHT},
      {"top-right, nearer the top", {r.right - 3, r.top + 1}, HTTOP},
      {"bottom-left, nearer the left", {r.left + 1, r.bottom - 3}, HTLEFT},
      {"bottom-left, nearer the bottom", {r.left + 3, r.bottom - 1}, HTBOTTOM},
      {"bottom-right, nearer the right", {r.right - 1, r.bottom - 3}, HTRIGHT},
      {"bottom-right, nearer the bottom", {r.right - 3, r.bottom - 1}, HTBOTTOM},
      {"left edge", {r.left + 1, midY}, HTLEFT},
      {"bottom edge", {midX, r.bottom - 1}, HTBOTTOM},
  };
  for (const Hit& h : hits) {
    SCOPED_TRACE(h.name);
    EXPECT_EQ(SendMessageA(edit, WM_NCHITTEST, 0, MAKELPARAM(h.at.x, h.at.y)), h.edge);
  }
  // The left edge dragged to the right: the buttons wrap, the box grows
  // upward and its bottom-right corner stays.
  press({r.left + 1, midY}, true);
  moveTo({r.left + 1 + 70, midY});
  EXPECT_EQ(windowRect(edit).left, r.left) << "the window waits for the release";
  press({r.left + 1 + 70, midY}, false);
  // The released width is kept as it is, and only the height is taken from toolBoxSizeFor. With
  // 33-pixel buttons and a 4-pixel frame a row of six is 211 wide; 70 less is 141, which holds
  // three buttons a row and so makes two rows.
  const int width = std::max(static_cast<int>(r.right - r.left) - 70, krnl::toolBoxMinWidth(m));
  const int height = krnl::toolBoxSizeFor(m, entries, width).cy;
  RECT now = windowRect(edit);
  EXPECT_EQ(now.right, r.right);
  EXPECT_EQ(now.bottom, r.bottom);
  EXPECT_EQ(now.right - now.left, width);
  EXPECT_EQ(now.bottom - now.top, height);
  EXPECT_GT(height, r.bottom - r.top) << "more rows";
  EXPECT_TRUE(samePlaces(buttonPlaces(edit), krnl::toolBoxLayout(m, entries, width)));
  // The bottom edge dragged down: the narrowest width for the height, the
  // top-left corner kept.
  const RECT before = now;
  press({(before.left + before.right) / 2, before.bottom - 1}, true);
  // One row takes a button's height plus the gap, so this drag offers room for two more rows.
  moveTo({(before.left + before.right) / 2, before.bottom - 1 + 2 * (m.bh + m.g)});
  press({(before.left + before.right) / 2, before.bottom - 1 + 2 * (m.bh + m.g)}, false);
  // The box snaps to the fitted size and may end above the released edge. In the example above
  // there is room for four rows, but two buttons a row need only three, and one a row would need
  // six.
  const SIZE fit = krnl::sysKrnlFitToolBoxWidth(m, entries, (before.bottom - before.top) + 2 * (m.bh + m.g));
  now = windowRect(edit);
  EXPECT_EQ(now.left, before.left);
  EXPECT_EQ(now.top, before.top);
  EXPECT_EQ(now.right - now.left, fit.cx);
  EXPECT_EQ(now.bottom - now.top, fit.cy);
}

TEST_F(ToolBoxTest, WithGreyIconsAButtonWhoseCommandMayNotStartIsGreyed) {
  // The setting is written between stop and start, so that the restarted kernel finds it. The
  // commands are registered afterwards, in the new session.
  stop();
  setting("General", "GrayIcon", "1");
  frame = start();
  ASSERT_NE(command("Alpha"), nullptr);
  CommandRecord* beta = command("Beta");
  ASSERT_NE(beta, nullptr);
  beta->flags |= kCmdFlagNeedsDrawing;  // no drawing is open: it may not start
  file("toolbox.mnu", group("Edit", {"Alpha", "Beta"}));
  setting("ToolBox", "Edit", "1 10 10");
  ASSERT_TRUE(show());
  // The greying is checked after an idle refresh, which looks at whether each command may start.
  idleRefresh();
  HWND edit = box("Edit");
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(IsWindowEnabled(buttonOf(edit, tvsCmdGetCommandHandle("Alpha"))));
  EXPECT_FALSE(IsWindowEnabled(buttonOf(edit, beta)));
}

// ---------------------------------------------------------------- tool help

class ToolHelpTest : public ToolBoxTest {
 protected:
  // Returns void because the ASSERT macros need that. A failed one leaves only this method, not
  // the test that called it. The placement is the visible flag, left and top, as in the settings.
  void openBox(const char* placement = "1 100 100") {
    alpha = command("Alpha");
    beta = command("Beta");
    ASSERT_NE(beta, nullptr);
    file("toolbox.mnu", group("Edit", {"Alpha", "Beta"}));
    setting("ToolBox", "Edit", placement);
    ASSERT_TRUE(show());
    edit = box("Edit");
    ASSERT_NE(edit, nullptr);
  }
  CommandRecord* alpha = nullptr;
  CommandRecord* beta = nullptr;
  HWND edit = nullptr;
};

TEST_F(ToolHelpTest, ATipShowsAfterTheFirstDelayMovesToANeighbourAndClosesAfterTheSecond) {
  openBox();
  const POINT a = centreOf(buttonOf(edit, alpha)), b = centreOf(buttonOf(edit, beta));
  moveTo(a);
  // The first delay is 600 ms here: nothing at 599, the tip at 600.
  rk::wintest::advanceClock(599);
  EXPECT_EQ(tip(), nullptr);
  rk::wintest::advanceClock(1);
  ASSERT_NE(tip(), nullptr);
  EXPECT_TRUE(IsWindowVisible(tip()));
  EXPECT_EQ(rk::wintest::windowText(tip()), "Alpha");
  EXPECT_EQ(windowRect(tip()).left, a.x);
  EXPECT_EQ(windowRect(tip()).top, a.y + 16);
  moveTo(b);
  ASSERT_NE(tip(), nullptr);
  EXPECT_TRUE(IsWindowVisible(tip())) << "a neighbour within the second delay: at once";
  EXPECT_EQ(rk::wintest::windowText(tip()), "Beta");
  EXPECT_EQ(windowRect(tip()).left, b.x);
  // Client point 1, 1 lies in the margin before the first button, so the cursor is still over the
  // box but on no button.
  POINT gap{1, 1};
  ClientToScreen(edit, &gap);
  moveTo(gap);
  ASSERT_NE(tip(), nullptr);
  EXPECT_FALSE(IsWindowVisible(tip())) << "off the buttons the tip hides";
  // Hiding and closing are two steps: the hidden window still exists at 799 ms and is gone at 800.
  // tip() finds hidden windows too, so visibility is asked for separately.
  rk::wintest::advanceClock(799);
  EXPECT_NE(tip(), nullptr);
  rk::wintest::advanceClock(1);
  EXPECT_EQ(tip(), nullptr) << "closed after the second delay";
  moveTo(a);
  rk::wintest::advanceClock(600);
  ASSERT_NE(tip(), nullptr);
  // The press is made at the cursor's own position, so that closing is caused by the button and
  // not by a move.
  rk::wintest::mouseButton(0, true, a.x, a.y);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(tip(), nullptr) << "a press closes it";
  rk::wintest::mouseButton(0, false, a.x, a.y);
  rk::wintest::pumpUntilIdle();
}

TEST_F(ToolHelpTest, F1OverATipAsksForHelpOnItsCommand) {
  openBox();
  moveTo(centreOf(buttonOf(edit, beta)));
  rk::wintest::advanceClock(600);
  ASSERT_NE(tip(), nullptr);
  // Emptied first, so that the last help call can only come from the key.
  rk::wintest::clearRecorders();
  SendMessageA(edit, WM_KEYDOWN, VK_F1, 1);
  ASSERT_FALSE(rk::wintest::helpCalls().empty());
  EXPECT_EQ(rk::wintest::helpCalls().back().key, "Beta");
  EXPECT_EQ(tip(), nullptr) << "the key closed the tip";
}

TEST_F(ToolHelpTest, TheTipStaysOnTheScreenAtItsRightAndBottomEdges) {
  openBox("1 2000 2000");
  const POINT b = centreOf(buttonOf(edit, beta));
  moveTo(b);
  rk::wintest::advanceClock(600);
  ASSERT_NE(tip(), nullptr);
  const RECT t = windowRect(tip());
  EXPECT_LE(t.right, 1024);
  // The tip starts at the cursor and moves left only as far as its own width demands.
  EXPECT_EQ(t.left, std::min(static_cast<LONG>(b.x), static_cast<LONG>(1024 - (t.right - t.left))));
  // A tip that would end at 768 or beyond is put above the cursor. With a height of 20 and the
  // cursor at 732 the sum is exactly 768, so the top becomes 696 and the bottom 716.
  if (b.y + 16 + (t.bottom - t.top) >= 768) {
    EXPECT_EQ(t.top, b.y - 16 - (t.bottom - t.top)) << "above the cursor";
  } else {
    EXPECT_EQ(t.top, b.y + 16);
  }
  EXPECT_LT(t.bottom, 768);
}

TEST_F(ToolHelpTest, TheTipIsYellowWithABlackBorderAndAShadow) {
  openBox();
  moveTo(centreOf(buttonOf(edit, alpha)));
  rk::wintest::advanceClock(600);
  HWND t = tip();
  ASSERT_NE(t, nullptr);
  RECT c{};
  GetClientRect(t, &c);
  // The client area includes the shadow, a strip of 3 pixels at the right and the bottom. With a
  // width of 60 the border's last column is 56 and the shadow covers 57 to 59.
  const int w = c.right, h = c.bottom;
  EXPECT_EQ(rk::wintest::clientPixel(t, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(rk::wintest::clientPixel(t, w - 4, h / 2), RGB(0, 0, 0)) << "the border ends 3 pixels early";
  EXPECT_EQ(rk::wintest::clientPixel(t, 1, 1), RGB(255, 255, 0));
  const COLORREF shadow = RGB(64, 64, 64);  // the stock dark-grey brush
  for (int x : {w - 3, w - 1}) EXPECT_EQ(rk::wintest::clientPixel(t, x, h / 2), shadow);
  for (int y : {h - 3, h - 1}) EXPECT_EQ(rk::wintest::clientPixel(t, w / 2, y), shadow);
  EXPECT_EQ(rk::wintest::clientPixel(t, 4, h - 1), shadow);
  EXPECT_NE(rk::wintest::clientPixel(t, w - 2, 2), shadow) << "the shadow starts 4 pixels down";
  EXPECT_NE(rk::wintest::clientPixel(t, 2, h - 2), shadow) << "and 4 pixels right";
}

TEST_F(ToolHelpTest, AFirstDelayOfZeroTurnsTheTipOff) {
  stop();
  // The first number is the delay before a tip shows, the second the one before it closes. Only
  // the first is zero here.
  setting("System Generation", "ToolHelp", "0 800");
  frame = start();
  openBox();
  moveTo(centreOf(buttonOf(edit, alpha)));
  // Far longer than either delay, so a tip that was merely late would be caught.
  rk::wintest::advanceClock(5000);
  EXPECT_EQ(tip(), nullptr);
}

}  // namespace
