// Classes and windows: class names are unique without regard to case and
// extra words hold pointers; creation sends its messages in order; frames
// take the room their styles say; moves and sizes go through the
// WINDOWPOS messages with the tracking limits; show states and placement;
// texts cut at character boundaries; enumeration and subclassing.
#include <cstring>

#include "window_fixture.h"

namespace {

using wintest::WindowTest;

// Drives real windows of the recording class through the Win32 calls and compares the message log,
// the rectangles and the window order with fixed expectations. Handlers set by a test either watch
// a message, returning false so that the default processing still happens, or answer it to steer
// the outcome. Tests clear the log after their preparations, so that it holds just the messages of
// the step under test. Many expected numbers follow from the fixed display of 1024 by 768 and its
// frame metrics.
class WindowsTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    registerRecorder();
  }
};

TEST_F(WindowsTest, ClassNamesAreUniqueWithoutRegardToCase) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "RECORDER";
  SetLastError(0);
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
  WNDCLASSA info;
  EXPECT_TRUE(GetClassInfoA(nullptr, "recorder", &info));
  // The 8 extra bytes show that the class found is the fixture's and that the refused registration
  // has not replaced it.
  EXPECT_EQ(info.cbWndExtra, 8);
  EXPECT_TRUE(GetClassInfoA(nullptr, "button", &info)) << "system classes always exist";
  EXPECT_TRUE(GetClassInfoA(nullptr, WC_DIALOG, &info));
  HWND w = makeTop("w");
  EXPECT_FALSE(UnregisterClassA("Recorder", nullptr)) << "a window of it lives";
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClassA("recorder", nullptr));
  // Once the class is gone its name no longer creates windows, and the error tells this apart from
  // other failures.
  EXPECT_EQ(CreateWindowExA(0, "Recorder", "x", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
}

TEST_F(WindowsTest, ExtraWordsArePointerSlotsAtFourByteOffsets) {
  HWND w = makeTop("w");
  int anchor = 0;
  LONG_PTR pointer = reinterpret_cast<LONG_PTR>(&anchor);
  // Each write returns the value it replaces; the extra bytes of a new window are zero.
  EXPECT_EQ(SetWindowLongPtrA(w, 0, pointer), 0);
  EXPECT_EQ(SetWindowLongPtrA(w, 4, -7), 0);
  // A pointer may be 8 bytes wide although the words lie 4 bytes apart. Writing word 4 afterwards
  // must not damage the pointer kept at word 0.
  EXPECT_EQ(GetWindowLongPtrA(w, 0), pointer) << "a whole pointer in the first word";
  EXPECT_EQ(GetWindowLongPtrA(w, 4), -7);
  // Zero is also a valid content, so only the last error shows a refusal, and it is cleared first
  // to be sure where it came from.
  SetLastError(0);
  EXPECT_EQ(GetWindowLongPtrA(w, 8), 0) << "past the 8 bytes asked for";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // Offsets must be multiples of 4.
  EXPECT_EQ(GetWindowLongPtrA(w, 2), 0) << "not on a word";
}

TEST_F(WindowsTest, CreationSendsItsMessagesInOrder) {
  HWND parent = makeTop("p");
  // Drops what the creation of the parent logged.
  log().clear();
  HWND child = makeChild(parent, "c", 3);
  // The child is created visible, so showing it adds the last three messages after the creation
  // itself.
  EXPECT_EQ(logOf({"NCCREATE", "NCCALCSIZE", "CREATE", "SIZE", "MOVE", "SHOWWINDOW", "POSCHANGING", "POSCHANGED"}),
            (std::vector<std::string>{"c:NCCREATE", "c:NCCALCSIZE", "c:CREATE", "c:SIZE", "c:MOVE", "c:SHOWWINDOW",
                                      "c:POSCHANGING", "c:POSCHANGED"}));
  EXPECT_EQ(GetParent(child), parent);
  EXPECT_EQ(GetDlgCtrlID(child), 3);
  log().clear();
  makeTop("t", WS_OVERLAPPEDWINDOW);
  // A sizable top-level window is asked for its size limits even before WM_NCCREATE. The recorder
  // reads the text from the window for this message, so the text must be in place by then.
  EXPECT_EQ(logOf({"GETMINMAXINFO", "NCCREATE"}), (std::vector<std::string>{"t:GETMINMAXINFO", "t:NCCREATE"}));
}

TEST_F(WindowsTest, ARefusedCreationLeavesNoWindow) {
  // An answer of -1 to WM_CREATE refuses the window.
  handlers()[WM_CREATE] = [](HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
    *r = -1;
    return true;
  };
  EXPECT_EQ(makeTop("no"), nullptr);
  EXPECT_EQ(rk::wintest::liveWindows(), 0u);
  // The refused window still gets both messages of its end, so a procedure can release there what
  // it set up earlier.
  EXPECT_EQ(logOf({"DESTROY", "NCDESTROY"}), (std::vector<std::string>{"no:DESTROY", "no:NCDESTROY"}));
}

TEST_F(WindowsTest, DefaultPlacesAndFramesFollowTheStyles) {
  // CW_USEDEFAULT as x also overrides y, and as width also overrides the height, so 5 and 9 are
  // ignored. The default size is three quarters of the screen: 1024 * 3 / 4 = 768 and 768 * 3 / 4
  // = 576.
  HWND top = CreateWindowExA(0, "Recorder", "t", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, 5, CW_USEDEFAULT, 9, nullptr,
                             nullptr, nullptr, nullptr);
  RECT r, c;
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 768);
  EXPECT_EQ(r.bottom, 576);
  GetClientRect(top, &c);
  int frame = GetSystemMetrics(SM_CXFRAME);
  EXPECT_EQ(c.right, 768 - 2 * frame);
  EXPECT_EQ(c.bottom, 576 - 2 * frame - GetSystemMetrics(SM_CYCAPTION));
  struct Case {
    const char* why;
    DWORD style;
    DWORD exStyle;
    // What the frame takes from the client area, both sides together: a border is 1 pixel a side
    // and makes 2, a dialog frame 3 a side and makes 6, with 19 more in height for the caption.
    int dx, dy;
  };
  const Case cases[] = {
      {"plain child", WS_CHILD, 0, 0, 0},
      {"bordered child", WS_CHILD | WS_BORDER, 0, 2, 2},
      {"client edge", WS_CHILD, WS_EX_CLIENTEDGE, 4, 4},
      {"scroll bars", WS_CHILD | WS_VSCROLL | WS_HSCROLL, 0, 16, 16},
      {"caption and dialog frame", WS_CHILD | WS_CAPTION, 0, 6, 6 + 19},
      {"sizing frame", WS_CHILD | WS_THICKFRAME, 0, 8, 8},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.why);
    HWND w = CreateWindowExA(k.exStyle, "Recorder", "w", k.style, 0, 0, 200, 100, top, nullptr, nullptr, nullptr);
    GetClientRect(w, &c);
    EXPECT_EQ(c.right, 200 - k.dx);
    EXPECT_EQ(c.bottom, 100 - k.dy);
    RECT adjusted{0, 0, c.right, c.bottom};
    // AdjustWindowRectEx does not count scroll bars, so those rows are left out. For the others it
    // must lead from the client size back to exactly 200 by 100.
    if (!(k.style & (WS_VSCROLL | WS_HSCROLL))) {
      AdjustWindowRectEx(&adjusted, k.style, FALSE, k.exStyle);
      EXPECT_EQ(adjusted.right - adjusted.left, 200);
      EXPECT_EQ(adjusted.bottom - adjusted.top, 100);
    }
  }
  // Even a menu without items takes its row from the client area.
  SetMenu(top, CreateMenu());
  GetClientRect(top, &c);
  EXPECT_EQ(c.bottom, 576 - 2 * frame - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYMENU));
}

TEST_F(WindowsTest, MovesAndSizesGoThroughTheWindowPosMessages) {
  HWND w = makeTop("w", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200);
  std::vector<WINDOWPOS> changing;
  std::vector<LPARAM> sizes;
  handlers()[WM_WINDOWPOSCHANGING] = [&changing](HWND, UINT, WPARAM, LPARAM l, LRESULT*) {
    // The structure is copied because the pointer is good only while the message is being handled.
    changing.push_back(*reinterpret_cast<WINDOWPOS*>(l));
    return false;
  };
  handlers()[WM_SIZE] = [&sizes](HWND, UINT, WPARAM, LPARAM l, LRESULT*) {
    sizes.push_back(l);
    return false;
  };
  log().clear();
  ASSERT_TRUE(SetWindowPos(w, nullptr, 40, 50, 320, 210, SWP_NOZORDER | SWP_NOACTIVATE));
  // The default processing produces part of this chain: it asks for the limits during POSCHANGING
  // and sends MOVE and SIZE out of POSCHANGED. A handler that answered those two messages itself
  // would cut the others off.
  EXPECT_EQ(logOf({"POSCHANGING", "GETMINMAXINFO", "NCCALCSIZE", "POSCHANGED", "MOVE", "SIZE"}),
            (std::vector<std::string>{"w:POSCHANGING", "w:GETMINMAXINFO", "w:NCCALCSIZE", "w:POSCHANGED", "w:MOVE",
                                      "w:SIZE"}));
  ASSERT_EQ(changing.size(), 1u);
  EXPECT_EQ(changing[0].x, 40);
  EXPECT_EQ(changing[0].cx, 320);
  RECT c;
  GetClientRect(w, &c);
  // WM_SIZE reports the client width, which is smaller than the 320 asked for by the frame.
  EXPECT_EQ(LOWORD(sizes.back()), c.right);
  log().clear();
  SetWindowPos(w, nullptr, 60, 70, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(logOf({"NCCALCSIZE", "MOVE", "SIZE"}), (std::vector<std::string>{"w:MOVE"})) << "keeping the size";
  // The tracking limits keep a sizable window within its MINMAXINFO.
  handlers()[WM_GETMINMAXINFO] = [](HWND, UINT, WPARAM, LPARAM l, LRESULT* r) {
    // The structure arrives filled with the defaults, so the handler only raises the one value.
    reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize.y += 2;
    *r = 0;
    return true;
  };
  // Asks for 1 by 1 and gets the smallest size allowed, with the 2 added above in height only.
  SetWindowPos(w, nullptr, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMINTRACK));
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYMINTRACK) + 2);
}

TEST_F(WindowsTest, ShowStatesAndPlacementRoundTrip) {
  HWND w = makeTop("w", WS_OVERLAPPEDWINDOW, 30, 40, 300, 200);
  std::vector<WPARAM> kinds;
  handlers()[WM_SIZE] = [&kinds](HWND, UINT, WPARAM k, LPARAM, LRESULT*) {
    kinds.push_back(k);
    return false;
  };
  // ShowWindow returns whether the window was visible before, and makeTop did not show it.
  EXPECT_FALSE(ShowWindow(w, SW_SHOWMAXIMIZED));
  EXPECT_TRUE(IsZoomed(w));
  EXPECT_TRUE(IsWindowVisible(w));
  RECT r;
  GetWindowRect(w, &r);
  int frame = GetSystemMetrics(SM_CXFRAME);
  // A maximised window hangs its frame over the edges of the screen on each side, so its inside
  // fills the width.
  EXPECT_EQ(r.left, -frame);
  EXPECT_EQ(r.right, 1024 + frame);
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  EXPECT_FALSE(IsZoomed(w));
  ShowWindow(w, SW_RESTORE);
  EXPECT_TRUE(IsZoomed(w)) << "restoring from minimised goes back to maximised";
  // The second restore leaves the maximised state and brings back the place given at creation:
  // left 30, width 300, right 330.
  ShowWindow(w, SW_RESTORE);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.right, 330);
  // One size message for each of the four changes, in the order they were made.
  EXPECT_EQ(kinds, (std::vector<WPARAM>{SIZE_MAXIMIZED, SIZE_MINIMIZED, SIZE_MAXIMIZED, SIZE_RESTORED}));
  WINDOWPLACEMENT p{};
  ShowWindow(w, SW_SHOWMAXIMIZED);
  ASSERT_TRUE(GetWindowPlacement(w, &p));
  EXPECT_EQ(p.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  // The normal position is kept while the window is maximised and is not the rectangle it covers
  // now.
  EXPECT_EQ(p.rcNormalPosition.left, 30);
  p.showCmd = SW_SHOWNORMAL;
  // The four numbers are edges, not a size: 205 - 5 and 106 - 6 make a window of 200 by 100.
  p.rcNormalPosition = {5, 6, 205, 106};
  SetWindowPlacement(w, &p);
  EXPECT_FALSE(IsZoomed(w));
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 5);
  EXPECT_EQ(r.bottom, 106);
  EXPECT_TRUE(ShowWindow(w, SW_HIDE));
  EXPECT_FALSE(ShowWindow(w, SW_HIDE));
}

TEST_F(WindowsTest, WindowTextsAreCutAtCharacterBoundaries) {
  std::string text = std::string("ab") + rkSjis("図面");  // 2 + 4 bytes
  HWND w = makeTop(text.c_str());
  EXPECT_EQ(GetWindowTextLengthA(w), 6);
  struct Case {
    int size;
    int copied;
  };
  // The size includes the terminator. Size 4 leaves 3 bytes, room for "ab" and half a character,
  // so only 2 are copied; size 5 has room for the whole character and gives 4.
  const Case cases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 4}, {6, 4}, {7, 6}};
  char buffer[8];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // Filled with x so that the terminator found below was written by this call and not left over
    // from the last.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(GetWindowTextA(w, buffer, c.size), c.copied);
    EXPECT_EQ(buffer[c.copied], '\0');
  }
  // With no room even for a terminator the call returns 0.
  EXPECT_EQ(GetWindowTextA(w, buffer, 0), 0);
}

TEST_F(WindowsTest, EnumerationVisitsEveryDescendantInZOrder) {
  HWND top = makeTop("t");
  HWND c1 = makeChild(top, "c1", 1);
  HWND c2 = makeChild(top, "c2", 2);
  HWND g1 = makeChild(c1, "g1", 3);
  std::vector<HWND> seen;
  EnumChildWindows(
      top,
      [](HWND h, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  // The walk goes down before it goes on: g1 is visited right after its parent c1 and before c1's
  // sibling c2. A new child is placed behind its older siblings, so c1 comes first.
  EXPECT_EQ(seen, (std::vector<HWND>{c1, g1, c2}));
  EXPECT_EQ(GetWindow(top, GW_CHILD), c1);
  EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
  EXPECT_EQ(GetWindow(c2, GW_HWNDNEXT), nullptr);
  // Raising c2 changes only the order among the siblings.
  SetWindowPos(c2, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), c2);
  EXPECT_EQ(FindWindowA("recorder", "t"), top);
  EXPECT_EQ(FindWindowExA(top, nullptr, nullptr, "c1"), c1);
  EXPECT_TRUE(IsChild(top, g1));
  // Being the child of a sibling is not enough; the chain of parents from g1 runs through c1 to
  // top.
  EXPECT_FALSE(IsChild(c2, g1));
}

TEST_F(WindowsTest, SubclassingPutsANewProcedureInFront) {
  HWND w = makeTop("w");
  // A window procedure is a plain function pointer, so the lambda can capture nothing and finds
  // the former procedure in a static. The plus sign turns the lambda into that pointer.
  static WNDPROC previous = nullptr;
  previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
      w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER) return 42;
        return CallWindowProcA(previous, h, m, wp, lp);
      })));
  EXPECT_EQ(previous, &WindowTest::recordingProc);
  EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 42);
  log().clear();
  // Messages the new procedure does not answer reach the recorder through CallWindowProcA, and
  // just once.
  SendMessageA(w, WM_USER + 1, 0, 0);
  EXPECT_EQ(log(), (std::vector<std::string>{"w:USER1"}));
}

TEST_F(WindowsTest, StyleChangesAreAnnouncedAndPropertiesKept) {
  HWND w = makeTop("w");
  std::vector<UINT> seen;
  handlers()[WM_STYLECHANGING] = [&seen](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    seen.push_back(m);
    return false;
  };
  // The copy refers to the same vector, so both messages land in one list and their order can be
  // checked.
  handlers()[WM_STYLECHANGED] = handlers()[WM_STYLECHANGING];
  LONG_PTR old = GetWindowLongPtrA(w, GWL_STYLE);
  // The return value is the style before the change.
  EXPECT_EQ(SetWindowLongPtrA(w, GWL_STYLE, old & ~WS_CAPTION), old);
  EXPECT_EQ(seen, (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_TRUE(SetPropA(w, "Key", reinterpret_cast<HANDLE>(7)));
  // Property names are found without regard to case, as class names are.
  EXPECT_EQ(GetPropA(w, "KEY"), reinterpret_cast<HANDLE>(7));
  EXPECT_EQ(RemovePropA(w, "key"), reinterpret_cast<HANDLE>(7));
  EXPECT_EQ(GetPropA(w, "Key"), nullptr);
}

TEST_F(WindowsTest, PointsMapBetweenWindowsAndTheScreen) {
  // A popup without a border has no frame, so its client area starts at the window's own corner.
  HWND top = makeTop("t", WS_POPUP | WS_VISIBLE, 100, 50, 400, 300);
  HWND child = makeChild(top, "c", 1, 20, 30, 100, 100);
  POINT p{5, 6};
  ClientToScreen(child, &p);
  // The offsets add up: 100 + 20 + 5 = 125 across and 50 + 30 + 6 = 86 down.
  EXPECT_EQ(p.x, 125);
  EXPECT_EQ(p.y, 86);
  EXPECT_EQ(WindowFromPoint(p), child);
  // At x = 330 the point lies right of the child, which ends at 220, but still inside top, which
  // reaches to 500.
  POINT outside{130 + 200, 90};
  EXPECT_EQ(WindowFromPoint(outside), top);
  POINT q{1, 2};
  MapWindowPoints(child, top, &q, 1);
  // From child to parent only the child's place counts: 1 + 20 and 2 + 30.
  EXPECT_EQ(q.x, 21);
  EXPECT_EQ(q.y, 32);
  POINT clientPoint{25, 35};
  EXPECT_EQ(ChildWindowFromPoint(top, clientPoint), child);
}

TEST_F(WindowsTest, OwnedWindowsStayInFrontOfTheirOwners) {
  HWND owner = makeTop("owner", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  HWND owned = CreateWindowExA(0, "Recorder", "owned", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, owner, nullptr, nullptr,
                               nullptr);
  // Owned by a window that is itself owned, which makes a chain of three: second must stay before
  // owned, and owned before owner.
  HWND second = CreateWindowExA(0, "Recorder", "second", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, owned, nullptr,
                                nullptr, nullptr);
  HWND other = makeTop("other", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
  auto order = [] {
    std::vector<std::string> names;
    // Lists the top-level windows from front to back.
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) names.push_back(rk::wintest::windowText(h));
    return names;
  };
  struct Move {
    const char* name;
    HWND window;
    // The window is placed directly behind this one, or at the front or back for the HWND_
    // constants.
    HWND after;
    std::vector<std::string> order;
  };
  // The rows build on each other: each starts from the order the row before it left, so they
  // cannot be rearranged or run alone.
  const Move moves[] = {
      {"the owner to the top brings what it owns, in order", owner, HWND_TOP,
       {"second", "owned", "owner", "other"}},
      {"another window between", other, owned, {"second", "owned", "other", "owner"}},
      {"the owner to the top again", owner, HWND_TOP, {"second", "owned", "owner", "other"}},
      {"an owned window behind its owner stays in front of it", owned, HWND_BOTTOM,
       {"second", "owned", "owner", "other"}},
      {"the owner to the bottom", owner, HWND_BOTTOM, {"second", "owned", "other", "owner"}},
      {"the other window to the top", other, HWND_TOP, {"other", "second", "owned", "owner"}},
  };
  for (const Move& m : moves) {
    SCOPED_TRACE(m.name);
    SetWindowPos(m.window, m.after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), m.order);
  }
  // The point lies inside all four windows, so the answer depends on nothing but their order.
  POINT p{20, 20};
  EXPECT_EQ(WindowFromPoint(p), other);
  // Raising the owner lifts the whole chain over the other window, with second in front.
  SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(WindowFromPoint(p), second) << "the owned window takes the mouse over its owner";
}

}  // namespace
