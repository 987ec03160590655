// Modal dialogs run by their own loop, with the test driver's responder as
// the user inside it, and the list-box and scroll-bar controls that the
// kernel's dialogs drive.
#include <cstring>

#include "RkWinTestModal.h"
#include "window_fixture.h"

namespace {

using wintest::WindowTest;

constexpr int kModalId = 310;
// The id of the button that makes modalProc open a second dialog from the same template.
constexpr int kNestedButton = 20;
constexpr int kListId = 30;
constexpr int kBarId = 31;

// What the dialog procedure records and how it should behave. It is global because the procedure
// is a plain function without a test object, and SetUp resets it so that nothing carries over
// between tests.
struct ModalLog {
  std::vector<std::string> events;
  std::vector<std::pair<WPARAM, HWND>> idle;  // WM_ENTERIDLE at the owner
  // Makes the dialog end itself with 77 while it handles WM_INITDIALOG, before its loop could
  // begin.
  bool endAtStart = false;
  // Makes the dialog log the Cancel command but not act on it, which leaves the ending to the
  // loop.
  bool ignoreCancel = false;
};
ModalLog g_modal;

// Finds the module by the address of this very function. Templates are registered and looked up
// under the same handle, so both sides must use this helper.
HMODULE testModule() { return rkModuleFromAddress(reinterpret_cast<const void*>(&testModule)); }

// Serves the outer and the nested dialog alike, and both write to the same list, so the order of
// the events shows how the two loops nest.
INT_PTR modalProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // lParam is the last argument of the DialogBoxParamA call, so "init 5" identifies the call
      // that started this dialog.
      g_modal.events.push_back("init " + std::to_string(lParam));
      if (g_modal.endAtStart) EndDialog(dialog, 77);
      // TRUE lets the dialog manager set the focus to the first control with a tab stop. That is
      // the edit, which is why typed text arrives there.
      return TRUE;
    case WM_ENTERIDLE:
      g_modal.idle.push_back({wParam, reinterpret_cast<HWND>(lParam)});
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      // Without this exit, notifications such as a change of the edit's text would put "command
      // 10" among the button commands.
      if (id == 10) return TRUE;  // the edit's notifications
      g_modal.events.push_back("command " + std::to_string(id));
      if (id == kNestedButton) {
        // The call runs a whole loop of its own and returns only when the inner dialog has ended.
        // "inner N" therefore follows all the inner dialog's own events.
        INT_PTR inner = DialogBoxParamA(testModule(), MAKEINTRESOURCEA(kModalId), dialog, modalProc, 2);
        g_modal.events.push_back("inner " + std::to_string(inner));
      } else if (id == IDOK || (id == IDCANCEL && !g_modal.ignoreCancel)) {
        // The control id serves as the end code: OK returns 1 and Cancel returns 2 from the
        // DialogBoxParamA call.
        EndDialog(dialog, id);
      }
      return TRUE;
    }
    default: return FALSE;
  }
}

class ModalTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    registerRecorder();
    g_modal = {};
    owner = makeTop("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 500, 400);
    // Records the idle messages that a dialog sends to the top-level owner and returns false, so
    // normal handling goes on. Those sent to an outer dialog are recorded by modalProc instead.
    handlers()[WM_ENTERIDLE] = [](HWND, UINT, WPARAM wParam, LPARAM lParam, LRESULT*) {
      g_modal.idle.push_back({wParam, reinterpret_cast<HWND>(lParam)});
      return false;
    };
    // DialogBoxParamA finds its template by module, type and id, so it has to be registered before
    // a test opens a dialog.
    ASSERT_TRUE(rk::res::add(testModule(), RT_DIALOG, MAKEINTRESOURCEA(kModalId), modalTemplate().bytes()));
  }
  void TearDown() override {
    // The responders capture locals of the test body by reference. Those are gone by now, so the
    // responder is removed before the base class takes the windows down.
    rk::wintest::setModalResponder({});
    WindowTest::TearDown();
  }
  // The order of the controls is also the tab order; the edit has to stay first to receive the
  // initial focus.
  static rk::res::DialogTemplate modalTemplate() {
    rk::res::DialogTemplate t(WS_POPUP | WS_CAPTION | DS_MODALFRAME, 10, 10, 160, 80, "modal");
    t.control("Edit", "", 10, WS_BORDER | WS_TABSTOP, 4, 4, 100, 12)
        .control("Button", "nest", kNestedButton, BS_PUSHBUTTON | WS_TABSTOP, 4, 40, 40, 14)
        .control("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 60, 60, 40, 14)
        .control("Button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 110, 60, 40, 14);
    return t;
  }
  HWND owner = nullptr;
};

TEST_F(ModalTest, TheResponderActsInsideTheLoopAndTheEndCodeComesBack) {
  std::vector<std::string> seen;
  // The loop calls the responder with the dialog and a round number that starts at 0. Returning
  // true means it has acted and the loop should go on; false leaves the dialog to be cancelled.
  rk::wintest::setModalResponder([&](HWND dialog, int round) {
    seen.push_back(std::string(IsWindowEnabled(owner) ? "owner enabled" : "owner disabled") +
                   (IsWindowVisible(dialog) ? " shown" : " hidden"));
    // The text is only queued here. The loop delivers it after the responder returns, so its
    // effect is checked in the next round.
    if (round == 0) {
      rk::wintest::typeText("abc");
      return true;
    }
    EXPECT_EQ(rk::wintest::windowText(GetDlgItem(dialog, 10)), "abc") << "typed text reached the focused edit";
    rk::wintest::clickCentre(GetDlgItem(dialog, IDOK));
    return true;
  });
  // Two rounds in all: round 0 types, round 1 checks the text and clicks OK. The click arrives as
  // "command 1", and its id is the result.
  EXPECT_EQ(DialogBoxParamA(testModule(), MAKEINTRESOURCEA(kModalId), owner, modalProc, 5), IDOK);
  EXPECT_EQ(seen, (std::vector<std::string>{"owner disabled shown", "owner disabled shown"}));
  EXPECT_EQ(g_modal.events, (std::vector<std::string>{"init 5", "command 1"}));
  ASSERT_FALSE(g_modal.idle.empty());
  EXPECT_EQ(g_modal.idle.front().first, static_cast<WPARAM>(MSGF_DIALOGBOX));
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(rk::wintest::findWindow(nullptr, "", "modal"), nullptr) << "the dialog is destroyed";
  EXPECT_EQ(rk::wintest::modalDialogsRun(), 1);
}

// No responder is set, so the loop itself must bring each dialog to an end. Whichever way it ends,
// the owner must be enabled again afterwards.
TEST_F(ModalTest, UnattendedDialogsAreCancelledAndNeverBlock) {
  struct Case {
    bool ignoreCancel;
    bool endAtStart;
    INT_PTR expected;
    const char* what;
  };
  const Case cases[] = {
      {false, false, IDCANCEL, "Cancel pressed by the loop"},
      {true, false, IDCANCEL, "a dialog that ignores Cancel is ended all the same"},
      {false, true, 77, "ended while starting: no loop at all"},
  };
  for (const Case& c : cases) {
    // The cases share one global record, so events and flags of the case before are cleared first.
    g_modal = {};
    g_modal.ignoreCancel = c.ignoreCancel;
    g_modal.endAtStart = c.endAtStart;
    EXPECT_EQ(DialogBoxParamA(testModule(), MAKEINTRESOURCEA(kModalId), owner, modalProc, 0), c.expected) << c.what;
    EXPECT_TRUE(IsWindowEnabled(owner)) << c.what;
    if (c.endAtStart) {
      EXPECT_TRUE(g_modal.idle.empty()) << c.what;
    }
  }
  EXPECT_EQ(DialogBoxParamA(testModule(), MAKEINTRESOURCEA(999), owner, modalProc, 0), -1) << "no template";
}

TEST_F(ModalTest, ANestedDialogIdlesTowardsTheDialogThatOwnsIt) {
  HWND outer = nullptr;
  rk::wintest::setModalResponder([&](HWND dialog, int round) {
    // The first dialog ever seen is the outer one. It must be remembered before the nested button
    // is sent below, as the inner loop calls this same responder again.
    if (!outer) outer = dialog;
    if (dialog == outer && round == 0) {
      // This send does not return until the inner dialog has ended, so the responder is re-entered
      // for the inner dialog while this call is still running.
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(kNestedButton, BN_CLICKED), 0);
      return true;
    }
    if (dialog != outer) {
      EXPECT_FALSE(IsWindowEnabled(outer)) << "the outer dialog is disabled while the inner runs";
      return false;  // the inner is left: cancelled
    }
    // Reached in a later round of the outer dialog, once the inner one has gone; OK then ends the
    // outer dialog as well.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return true;
  });
  EXPECT_EQ(DialogBoxParamA(testModule(), MAKEINTRESOURCEA(kModalId), owner, modalProc, 1), IDOK);
  // The inner dialog is cancelled, so it logs "command 2" (IDCANCEL) and hands 2 back to the
  // handler that opened it, which logs "inner 2". Only then does the outer dialog get its OK.
  EXPECT_EQ(g_modal.events,
            (std::vector<std::string>{"init 1", "command 20", "init 2", "command 2", "inner 2", "command 1"}));
  bool outerIdled = false;
  // Idle messages at the owner name the outer dialog as sender. An entry with any other window
  // must come from the inner dialog, and modalProc recorded it on behalf of the outer one.
  for (auto [code, from] : g_modal.idle) outerIdled |= code == MSGF_DIALOGBOX && from != outer && from != nullptr;
  EXPECT_TRUE(outerIdled) << "the inner loop sent WM_ENTERIDLE to the outer dialog";
  EXPECT_EQ(rk::wintest::modalDialogsRun(), 2);
}

TEST_F(ModalTest, ADialogRunsFromALockedCopyOfItsTemplate) {
  std::vector<uint8_t> bytes = modalTemplate().bytes();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes.size());
  ASSERT_NE(memory, nullptr);
  // Movable memory has no fixed address until it is locked. The lock is held until the dialog has
  // ended, so the template pointer stays valid for the whole call.
  void* locked = GlobalLock(memory);
  std::memcpy(locked, bytes.data(), bytes.size());
  rk::wintest::setModalResponder([](HWND dialog, int) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return true;
  });
  EXPECT_EQ(DialogBoxIndirectParamA(testModule(), static_cast<const DLGTEMPLATE*>(locked), owner, modalProc, 3), IDOK);
  GlobalUnlock(memory);
  GlobalFree(memory);
  // A null template cannot create a dialog, which gives -1 rather than an end code.
  EXPECT_EQ(DialogBoxIndirectParamA(testModule(), nullptr, owner, modalProc, 3), -1);
}

// ---------------------------------------------------------------- list boxes and scroll bars

class ControlModelTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    registerRecorder();
    parent = makeTop("parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300);
    // Stores each notification as control id and notification code, the low and high word of
    // wParam. Returning true ends the handling there.
    handlers()[WM_COMMAND] = [this](HWND, UINT, WPARAM wParam, LPARAM, LRESULT*) {
      notes.push_back({LOWORD(wParam), HIWORD(wParam)});
      return true;
    };
  }
  HWND list(DWORD style) {
    return CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 100, 80, parent,
                           reinterpret_cast<HMENU>(kListId), nullptr, nullptr);
  }
  HWND parent = nullptr;
  std::vector<std::pair<int, int>> notes;
};

// Traces one sorted box: "pear" then "apple" gives apple, pear. Index 5 lies beyond the end and is
// refused, while -1 appends without sorting and so puts "zz" at 2.
TEST_F(ControlModelTest, ListBoxItemsSelectionAndNotifications) {
  HWND box = list(LBS_NOTIFY | LBS_SORT);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("pear")), 0);
  EXPECT_EQ(SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("apple")), 0) << "sorted in front";
  EXPECT_EQ(SendMessageA(box, LB_INSERTSTRING, 5, reinterpret_cast<LPARAM>("x")), LB_ERR);
  EXPECT_EQ(SendMessageA(box, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("zz")), 2);
  EXPECT_EQ(SendMessageA(box, LB_GETCOUNT, 0, 0), 3);
  // Item 1 is "pear" after sorting; the length does not count the terminating zero.
  EXPECT_EQ(SendMessageA(box, LB_GETTEXTLEN, 1, 0), 4);
  char text[16] = "";
  EXPECT_EQ(SendMessageA(box, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text)), 5);
  EXPECT_STREQ(text, "apple");
  EXPECT_EQ(SendMessageA(box, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageA(box, LB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(SendMessageA(box, LB_GETSEL, 1, 0), 1);
  EXPECT_EQ(SendMessageA(box, LB_GETSELCOUNT, 0, 0), LB_ERR) << "single selection";
  EXPECT_EQ(SendMessageA(box, LB_SETITEMDATA, 2, 99), TRUE);
  EXPECT_EQ(SendMessageA(box, LB_GETITEMDATA, 2, 0), 99);
  EXPECT_EQ(SendMessageA(box, LB_SETTOPINDEX, 2, 0), LB_OKAY);
  EXPECT_EQ(SendMessageA(box, LB_GETTOPINDEX, 0, 0), 2);
  // With three items the last valid top index is 2, so 3 is refused.
  EXPECT_EQ(SendMessageA(box, LB_SETTOPINDEX, 3, 0), LB_ERR);
  SendMessageA(box, LB_SETHORIZONTALEXTENT, 240, 0);
  EXPECT_EQ(SendMessageA(box, LB_GETHORIZONTALEXTENT, 0, 0), 240);
  // The answer is the number of items left. Removing "apple" moves the selected "pear" from index
  // 1 to 0.
  EXPECT_EQ(SendMessageA(box, LB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessageA(box, LB_GETCURSEL, 0, 0), 0) << "the selection follows its item";
  EXPECT_TRUE(notes.empty()) << "calls notify nothing";

  // Acts as the user would: the box takes the focus, item 1 is selected and, with the last
  // argument true, double-clicked. That gives the three notifications in this order.
  EXPECT_TRUE(rk::wintest::listPick(box, 1, true));
  EXPECT_EQ(SendMessageA(box, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(GetFocus(), box);
  EXPECT_EQ(notes, (std::vector<std::pair<int, int>>{{kListId, LBN_SETFOCUS}, {kListId, LBN_SELCHANGE},
                                                      {kListId, LBN_DBLCLK}}));
  // Two items are left after the deletion, so index 2 does not exist and nothing can be picked.
  EXPECT_FALSE(rk::wintest::listPick(box, 2));
  EXPECT_EQ(SendMessageA(box, LB_RESETCONTENT, 0, 0), LB_OKAY);
  EXPECT_EQ(SendMessageA(box, LB_GETCOUNT, 0, 0), 0);

  HWND quiet = list(0);
  SendMessageA(quiet, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
  SetFocus(quiet);
  // Moving the focus away makes the first box, which has LBS_NOTIFY, report its loss. That note is
  // dropped so that only the quiet box is judged.
  notes.clear();
  EXPECT_TRUE(rk::wintest::listPick(quiet, 0));
  EXPECT_TRUE(notes.empty()) << "no LBS_NOTIFY, no notifications";
}

TEST_F(ControlModelTest, MultipleSelectionAndTheParentsKeyAnswers) {
  HWND box = list(LBS_MULTIPLESEL | LBS_WANTKEYBOARDINPUT | LBS_USETABSTOPS);
  for (const char* s : {"a", "b", "c"}) SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  EXPECT_EQ(SendMessageA(box, LB_SETCURSEL, 1, 0), LB_ERR) << "multiple boxes select with LB_SETSEL";
  // LB_SETSEL takes the state in wParam and the index in lParam. The second call also leaves the
  // caret on item 2, which the key tests below rely on.
  EXPECT_EQ(SendMessageA(box, LB_SETSEL, TRUE, 0), LB_OKAY);
  EXPECT_EQ(SendMessageA(box, LB_SETSEL, TRUE, 2), LB_OKAY);
  int items[4] = {};
  EXPECT_EQ(SendMessageA(box, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(items)), 2);
  EXPECT_EQ(items[0], 0);
  EXPECT_EQ(items[1], 2);
  // wParam is the room in the array, so the answer is the number of items copied: 1 of the 2
  // selected.
  EXPECT_EQ(SendMessageA(box, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(items)), 1) << "cut to the array";
  EXPECT_EQ(SendMessageA(box, LB_GETSELCOUNT, 0, 0), 2);
  int stops[2] = {10, 20};
  EXPECT_EQ(SendMessageA(box, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(stops)), TRUE);

  std::vector<std::pair<WPARAM, LRESULT>> asked;
  LRESULT answer = -1;
  // The handler holds "answer" by reference, so changing the variable between key presses changes
  // what the parent replies.
  handlers()[WM_VKEYTOITEM] = [&](HWND, UINT, WPARAM wParam, LPARAM, LRESULT* result) {
    asked.push_back({wParam, answer});
    *result = answer;
    return true;
  };
  SetFocus(box);
  answer = -2;  // handled by the parent: the box does nothing
  rk::wintest::keyPress(VK_SPACE);
  rk::wintest::pumpUntilIdle();
  // Item 2 was selected before the key press and still is, since -2 told the box to do nothing.
  // The -1 below lets the space key switch it off.
  EXPECT_EQ(SendMessageA(box, LB_GETSEL, 2, 0), 1);
  answer = -1;  // default: space toggles the caret item
  rk::wintest::keyPress(VK_SPACE);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(SendMessageA(box, LB_GETSEL, 2, 0), 0);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].first, MAKEWPARAM(VK_SPACE, 2)) << "key and caret";
}

TEST_F(ControlModelTest, ScrollBarPositionRangeAndUserActions) {
  HWND bar = CreateWindowExA(0, "ScrollBar", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 10, 100, 200, 16, parent,
                             reinterpret_cast<HMENU>(kBarId), nullptr, nullptr);
  ASSERT_NE(bar, nullptr);
  int lo = -1, hi = -1;
  EXPECT_TRUE(GetScrollRange(bar, SB_CTL, &lo, &hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 100);
  // The position was 0 and the new range begins at 10, so it is pulled up to 10.
  EXPECT_TRUE(SetScrollRange(bar, SB_CTL, 10, 20, FALSE));
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 10) << "the position is kept inside the range";
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 15, TRUE), 10);
  // SetScrollPos returns the position before the call, 15, while the new value 99 is cut to the
  // upper end, 20.
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 99, TRUE), 15);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 20);
  // SB_HORZ asks for a window's standard bar, not for the scroll-bar control itself.
  EXPECT_EQ(GetScrollPos(bar, SB_HORZ), 0) << "only the control's own bar";
  EXPECT_FALSE(GetScrollRange(parent, SB_CTL, &lo, &hi));

  std::vector<std::pair<UINT, WPARAM>> actions;
  // One handler serves both directions, so a horizontal bar that wrongly sent WM_VSCROLL would
  // show up in the list.
  WindowTest::Handler record = [&](HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT*) {
    EXPECT_EQ(reinterpret_cast<HWND>(lParam), bar);
    actions.push_back({message, wParam});
    return true;
  };
  handlers()[WM_HSCROLL] = record;
  handlers()[WM_VSCROLL] = record;
  EXPECT_TRUE(rk::wintest::scrollAction(bar, SB_THUMBPOSITION, 12));
  // 15 is the middle of 10 to 20, so the thumb sits mid-track in the 200 pixel bar, with x = 30 to
  // its left and x = 170 to its right. The handler never moves the position, so this holds for all
  // four clicks.
  SetScrollPos(bar, SB_CTL, 15, FALSE);
  rk::wintest::click(bar, 2, 8);    // left arrow
  rk::wintest::click(bar, 197, 8);  // right arrow
  rk::wintest::click(bar, 30, 8);   // left of the thumb
  rk::wintest::click(bar, 170, 8);  // right of the thumb
  rk::wintest::pumpUntilIdle();
  std::vector<std::pair<UINT, WPARAM>> expected;
  // Builds ten messages: each of the five actions is followed by SB_ENDSCROLL. The -1 stands for
  // the thumb action, the only one that carries a position, 12, in its high word.
  for (int code : {-1, SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN}) {
    expected.push_back({WM_HSCROLL, code < 0 ? MAKEWPARAM(SB_THUMBPOSITION, 12) : MAKEWPARAM(code, 0)});
    expected.push_back({WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0)});
  }
  EXPECT_EQ(actions, expected);
  EXPECT_FALSE(rk::wintest::scrollAction(parent, SB_LINEUP));
}

// A multi-line edit without horizontal scrolling wraps at its width (8
// pixels a character: 10 a line) where its word-break procedure says.
int g_breakAsked = 0;
// Accepts a break at whichever position it is asked about, and answers 0 to codes other than
// WB_LEFT, so no character counts as a delimiter. The counter proves that the edit really called
// it.
int breakEverywhere(char*, int current, int, int code) {
  ++g_breakAsked;
  return code == WB_LEFT ? current : 0;
}

TEST_F(ControlModelTest, MultiLineEditsWrapWhereTheWordBreakProcedureSays) {
  HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 80, 60, parent,
                              reinterpret_cast<HMENU>(40), nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  RECT client;
  GetClientRect(edit, &client);
  // The expected line starts depend on exactly ten characters per line, so any other client width
  // stops the test here.
  ASSERT_EQ(client.right, 80);
  struct Case {
    std::string text;
    bool ownBreaks;
    std::vector<int> starts;
  };
  std::string kanji = rkSjis("漢");
  // In the first text ten characters end inside "defghij", so the line breaks after the blank at 3
  // and the next starts at 4; the blank at 11 gives 12. In the fourth the double-byte character
  // fills bytes 9 and 10, so the limit of 10 would split it and the break moves back to 9. In the
  // last, CR and LF at 2 and 3 start a line at 4, which is full at 14.
  const Case cases[] = {
      {"abc defghij klm", false, {0, 4, 12}},               // after the last blank that fits
      {"abcdefghijklmnopqrstu", false, {0, 10, 20}},        // no blank: at the width
      {"abc defghij klm", true, {0, 10}},                   // the procedure breaks anywhere
      {"abcdefghi" + kanji + "z", true, {0, 9}},            // never inside a double-byte character
      {"ab\r\ncdefghijklmn", false, {0, 4, 14}},          // hard breaks first
  };
  for (const Case& c : cases) {
    g_breakAsked = 0;
    // A null procedure brings back the built-in breaking, so a case does not inherit the one
    // before it. It is set before the text so that the new text is wrapped by the right rule.
    SendMessageA(edit, EM_SETWORDBREAKPROC, 0, c.ownBreaks ? reinterpret_cast<LPARAM>(&breakEverywhere) : 0);
    SetWindowTextA(edit, c.text.c_str());
    std::vector<int> starts;
    int lines = static_cast<int>(SendMessageA(edit, EM_GETLINECOUNT, 0, 0));
    for (int i = 0; i < lines; ++i) starts.push_back(static_cast<int>(SendMessageA(edit, EM_LINEINDEX, i, 0)));
    EXPECT_EQ(starts, c.starts) << c.text;
    EXPECT_EQ(g_breakAsked > 0, c.ownBreaks) << c.text;
  }
  SendMessageA(edit, EM_SETWORDBREAKPROC, 0, 0);
  SetWindowTextA(edit, "abc defghij klm");
  // EM_LINELENGTH takes a character index, not a line number. Index 5 lies in the line starting at
  // 4, "defghij " with its blank, which has 8 characters.
  EXPECT_EQ(SendMessageA(edit, EM_LINELENGTH, 5, 0), 8) << "the second line without its break";
  EXPECT_EQ(SendMessageA(edit, EM_LINEFROMCHAR, 13, 0), 2);
}

}  // namespace
