// The MDI client: children made from WM_MDICREATE become active, switching
// sends WM_NCACTIVATE and WM_MDIACTIVATE to the old child and then to the
// new one before the focus moves, and destroying, cycling, maximising and
// the MDI keys act on the active child.
#include "window_fixture.h"

namespace {

using wintest::WindowTest;

// Logs "title:NAME" before the default procedure runs, so when DefMDIChildProcA sends further
// messages from inside this one, they appear later in the log. Messages for which nameOf returns
// null leave no entry but still get the default treatment.
LRESULT childProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (const char* name = WindowTest::nameOf(message)) {
    char text[32] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    WindowTest::log().push_back(std::string(text) + ":" + name);
  }
  return DefMDIChildProcA(hwnd, message, wParam, lParam);
}

// The window procedure and the class name "Kid" join the pieces: MDICREATESTRUCTA names the class,
// the MDI client creates the window, and childProc records what it receives.
class MdiTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    registerRecorder();
    WNDCLASSA wc{};
    wc.lpfnWndProc = childProc;
    wc.lpszClassName = "Kid";
    ASSERT_NE(RegisterClassA(&wc), 0);
    frame = makeTop("F", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480);
    // 0xE800 is the first child id. The client numbers its children upwards from it, so the first
    // child made has id 0xE800 and the second 0xE801.
    CLIENTCREATESTRUCT ccs{nullptr, 0xE800};
    client = CreateWindowExA(0, "MDIClient", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 600, 400, frame,
                             reinterpret_cast<HMENU>(1000), nullptr, &ccs);
    ASSERT_NE(client, nullptr);
    // The focus starts on the client, so the first child has to take it over. The client is not of
    // class "Kid", so its own loss of focus leaves no entry in the log.
    SetFocus(client);
    // Creating the windows and moving the focus may already have logged messages; a test should
    // see only those it causes itself.
    log().clear();
  }
  // Lets the client create the child, as WM_MDICREATE does the numbering and activation that a
  // plain CreateWindowExA call here would bypass. The title becomes the prefix of the child's log
  // entries.
  HWND create(const char* title, DWORD style = 0) {
    MDICREATESTRUCTA mcs{"Kid", title, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, style, 0};
    return reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
  }
  HWND active() { return reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)); }
  // Leaves only the activation and focus messages, in order of arrival, so that painting, sizing
  // and the like do not disturb the comparisons.
  std::vector<std::string> orderLog() { return logOf({"NCACTIVATE", "MDIACTIVATE", "KILLFOCUS", "SETFOCUS"}); }
  HWND frame = nullptr, client = nullptr;
};

TEST_F(MdiTest, ANewChildBecomesActiveAndTakesTheFocus) {
  HWND one = create("1");
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(GetDlgCtrlID(one), 0xE800);
  EXPECT_EQ(active(), one);
  EXPECT_EQ(orderLog(), (std::vector<std::string>{"1:NCACTIVATE", "1:MDIACTIVATE", "1:SETFOCUS"}));
  EXPECT_EQ(GetFocus(), one);
  EXPECT_TRUE(IsWindowVisible(one));
  EXPECT_TRUE(GetWindowLongPtrA(one, GWL_EXSTYLE) & WS_EX_MDICHILD);
}

TEST_F(MdiTest, SwitchingChildrenTellsTheOldOneFirst) {
  HWND one = create("1");
  // Drops what the first child logged while it was being made; from here the log holds only the
  // switch.
  log().clear();
  HWND two = create("2");
  EXPECT_EQ(orderLog(), (std::vector<std::string>{"1:NCACTIVATE", "1:MDIACTIVATE", "2:NCACTIVATE", "2:MDIACTIVATE",
                                                  "1:KILLFOCUS", "2:SETFOCUS"}));
  EXPECT_EQ(GetDlgCtrlID(two), 0xE801);
  log().clear();
  // Sent to the client, WM_MDIACTIVATE is a request with the wanted child in wParam. The children
  // then receive the same message as a notice, with other parameters.
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(one), 0);
  EXPECT_EQ(active(), one);
  EXPECT_EQ(GetTopWindow(client), one);
  EXPECT_EQ(orderLog(), (std::vector<std::string>{"2:NCACTIVATE", "2:MDIACTIVATE", "1:NCACTIVATE", "1:MDIACTIVATE",
                                                  "2:KILLFOCUS", "1:SETFOCUS"}));
}

TEST_F(MdiTest, ActivationMessagesCarryTheLosingAndGainingChild) {
  HWND one = create("1");
  std::vector<std::pair<WPARAM, LPARAM>> seen;
  // A lambda that is to become a window procedure cannot capture, so it reaches the local vector
  // through this static pointer.
  static std::vector<std::pair<WPARAM, LPARAM>>* sink = nullptr;
  sink = &seen;
  // The unary plus turns the lambda into a plain function pointer that fits GWLP_WNDPROC. It still
  // passes each message on to childProc, without which the child would lose its MDI behaviour.
  SetWindowLongPtrA(one, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                      if (m == WM_MDIACTIVATE) sink->push_back({w, l});
                      return childProc(h, m, w, l);
                    }));
  HWND two = create("2");
  // The first child was already active when its procedure was replaced, so only the notice of its
  // own loss is recorded: the losing child in wParam and the gaining one in lParam.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, reinterpret_cast<WPARAM>(one));
  EXPECT_EQ(seen[0].second, reinterpret_cast<LPARAM>(two));
}

TEST_F(MdiTest, DestroyingTheActiveChildActivatesAnother) {
  HWND one = create("1");
  HWND two = create("2");
  SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(two), 0);
  EXPECT_FALSE(IsWindow(two));
  EXPECT_EQ(active(), one);
  // The last child goes by a direct DestroyWindow instead of WM_MDIDESTROY, and the client must
  // still notice that no active child is left.
  DestroyWindow(one);
  EXPECT_EQ(active(), nullptr);
}

TEST_F(MdiTest, NextAndCloseKeysActOnTheActiveChild) {
  HWND one = create("1");
  HWND two = create("2");
  HWND three = create("3");
  // A null wParam means "from the active child". The order from the top is 3, 2, 1; three goes to
  // the bottom and two becomes active, leaving 2, 1, 3, which is why Ctrl+F6 below reaches one.
  SendMessageA(client, WM_MDINEXT, 0, 0);
  EXPECT_EQ(active(), two);
  // The accelerator needs Ctrl to be down in the thread's key state, and that state changes only
  // when the key message is taken from the queue, hence the pump.
  rk::wintest::keyDown(VK_CONTROL);
  rk::wintest::pumpUntilIdle();
  // The key message is built by hand and never queued; TranslateMDISysAccel is given it directly,
  // as a message loop would do before dispatching.
  MSG key{two, WM_KEYDOWN, VK_F6, 0, 0, {}};
  EXPECT_TRUE(TranslateMDISysAccel(client, &key));
  EXPECT_EQ(active(), one);
  MSG close{one, WM_KEYDOWN, VK_F4, 0, 0, {}};
  EXPECT_TRUE(TranslateMDISysAccel(client, &close));
  EXPECT_FALSE(IsWindow(one));
  // Only that some child takes over is checked here, not which one.
  EXPECT_NE(active(), nullptr);
  // With Ctrl released and the release pumped, the same F4 key must be left untranslated.
  rk::wintest::keyUp(VK_CONTROL);
  rk::wintest::pumpUntilIdle();
  MSG plain{three, WM_KEYDOWN, VK_F4, 0, 0, {}};
  EXPECT_FALSE(TranslateMDISysAccel(client, &plain));
}

TEST_F(MdiTest, AMaximisedChildFillsTheClientAndPassesTheStateOn) {
  HWND one = create("1");
  HWND two = create("2");
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(two), 0);
  EXPECT_TRUE(IsZoomed(two));
  RECT c, area;
  GetClientRect(two, &c);
  GetClientRect(client, &area);
  EXPECT_EQ(c.right, area.right);
  // The maximised child keeps its caption inside the client, so its own client area has the full
  // width but is lower by one caption height.
  EXPECT_EQ(c.bottom, area.bottom - GetSystemMetrics(SM_CYCAPTION));
  // Starts as FALSE so that the TRUE checked below can only have been written by the call.
  BOOL maximized = FALSE;
  SendMessageA(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized));
  EXPECT_TRUE(maximized);
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(one), 0);
  EXPECT_TRUE(IsZoomed(one));
  EXPECT_FALSE(IsZoomed(two));
  SendMessageA(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(one), 0);
  EXPECT_FALSE(IsZoomed(one));
}

TEST_F(MdiTest, TheFrameProcedureSizesTheClientAndRoutesWindowMenuCommands) {
  HWND one = create("1");
  create("2");
  // The recorder's frame does not call DefFrameProcA by itself. This handler hands WM_SIZE to it
  // and returns true with the answer in *r; DefFrameProcA then fits the MDI client to the frame's
  // client area.
  handlers()[WM_SIZE] = [this](HWND h, UINT m, WPARAM w, LPARAM l, LRESULT* r) {
    *r = DefFrameProcA(h, client, m, w, l);
    return true;
  };
  SetWindowPos(frame, nullptr, 0, 0, 500, 300, SWP_NOMOVE | SWP_NOZORDER);
  RECT fc, cc;
  GetClientRect(frame, &fc);
  GetClientRect(client, &cc);
  EXPECT_EQ(fc.right, cc.right);
  EXPECT_EQ(fc.bottom, cc.bottom);
  // Commands from the first child id upwards choose children: 0xE800 is the first child's id, so
  // one becomes active although two was made later.
  DefFrameProcA(frame, client, WM_COMMAND, 0xE800, 0);
  EXPECT_EQ(active(), one);
}

TEST_F(MdiTest, CascadeTileAndIconArrangementPlaceTheChildren) {
  HWND one = create("1");
  HWND two = create("2");
  HWND hidden = create("3");
  ShowWindow(hidden, SW_HIDE);
  RECT area;
  GetClientRect(client, &area);
  // GetWindowRect answers in screen coordinates. The corner is converted to the client's
  // coordinates and the unchanged width and height are added, so places can be compared with the
  // client area.
  auto placeOf = [&](HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    POINT corner{r.left, r.top};
    ScreenToClient(client, &corner);
    return RECT{corner.x, corner.y, corner.x + r.right - r.left, corner.y + r.bottom - r.top};
  };
  // Horizontal tiling stacks full-width rows. With two visible children in the 600 by 400 client
  // the tops are 0 and 200; min and max leave open which child gets which row.
  SendMessageA(client, WM_MDITILE, MDITILE_HORIZONTAL, 0);
  RECT a = placeOf(one), b = placeOf(two);
  EXPECT_EQ(a.right - a.left, area.right);
  EXPECT_EQ(b.right - b.left, area.right);
  EXPECT_EQ(std::min(a.top, b.top), 0);
  EXPECT_EQ(std::max(a.top, b.top), area.bottom / 2) << "the hidden child takes no row";
  // Vertical tiling makes columns of full height, here 300 pixels wide each.
  SendMessageA(client, WM_MDITILE, MDITILE_VERTICAL, 0);
  a = placeOf(one);
  EXPECT_EQ(a.bottom - a.top, area.bottom);
  EXPECT_EQ(a.right - a.left, area.right / 2);
  SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(two), 0);
  SendMessageA(client, WM_MDICASCADE, 0, 0);
  EXPECT_FALSE(IsZoomed(two)) << "a maximised child is restored first";
  a = placeOf(one);
  b = placeOf(two);
  // Each step of the cascade moves right and down by the same amount, a caption plus a frame edge,
  // so the caption of the child behind stays visible.
  EXPECT_EQ(b.left - a.left, GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME));
  EXPECT_EQ(b.top - a.top, b.left - a.left);
  EXPECT_EQ(active(), hidden) << "arranging activates nothing";
  ShowWindow(one, SW_MINIMIZE);
  ShowWindow(two, SW_MINIMIZE);
  SendMessageA(client, WM_MDIICONARRANGE, 0, 0);
  a = placeOf(one);
  b = placeOf(two);
  EXPECT_EQ(a.bottom, area.bottom);
  EXPECT_EQ(b.bottom, area.bottom);
  // The icons stand side by side on the bottom edge, one icon width apart. The absolute value
  // leaves their order open.
  EXPECT_EQ(std::abs(b.left - a.left), GetSystemMetrics(SM_CXMINIMIZED));
}

}  // namespace
