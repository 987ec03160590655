// The command bar driven as the user drives it: texts typed into the
// command line and entered for a running command under each accept flag
// (values taken, refused with the range or the invalid-value message),
// the history and the direct-macro mode on the keys, the sub-command
// controls and their slots, and the menu texts with their mnemonic group.
#include "RkDB32.h"
#include "RkWinTestInput.h"
#include "RkWinTestModal.h"
#include "RkSys32/sub_commands.h"
#include "command_fixture.h"

namespace {

using commandtest::CommandTest;
using commandtest::kDefault;
using commandtest::scripts;
using Events = std::vector<std::string>;

// The bar's controls are numbered from 0xD000: the prompt, this edit, Cancel and Dialog. The
// sub-command slots follow from 0xD004, 50 apart.
constexpr int kCommandLine = 0xD001;

// Keeps the handles of the bar and its edit from the frame made in SetUp. A test that restarts the
// frame gets new windows and must fetch those it uses again.
class CommandBarTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    bar = GetDlgItem(frame, 1100);
    ASSERT_NE(bar, nullptr);
    line = GetDlgItem(bar, kCommandLine);
    ASSERT_NE(line, nullptr);
    ShowWindow(frame, SW_SHOW);
    rk::wintest::pumpUntilIdle();
  }
  // Types the text into the command line and presses Enter.
  void enter(const std::string& text) {
    // The line is emptied after it gets the focus, so a value the command left there does not mix
    // with the typed text. An empty text makes this a bare Enter.
    SetFocus(line);
    SetWindowTextA(line, "");
    rk::wintest::typeText(text);
    rk::wintest::keyPress(VK_RETURN);
    rk::wintest::pumpUntilIdle();
  }
  std::string lineText() { return rk::wintest::windowText(line); }
  // Looks the prompt up at each call, so it follows a test that has replaced bar.
  std::string promptText() { return rk::wintest::windowText(GetDlgItem(bar, 0xD000)); }
  HWND bar = nullptr;
  HWND line = nullptr;
};

TEST_F(CommandBarTest, TheBarHoldsItsControlsAndIsShownByDefault) {
  EXPECT_EQ(sysKrnlIsCommandBarVisible(), 1);
  EXPECT_TRUE(GetWindowLongPtrA(bar, GWL_STYLE) & WS_VISIBLE);
  HWND cancel = GetDlgItem(bar, 0xD002);
  HWND dialog = GetDlgItem(bar, 0xD003);
  ASSERT_NE(cancel, nullptr);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(rk::wintest::windowText(cancel), rkSjis("中止")) << "the caption without its mnemonic group";
  EXPECT_EQ(rk::wintest::windowText(dialog), rkSjis("ダイアログボックス"));
  EXPECT_FALSE(IsWindowEnabled(cancel)) << "nothing runs";
  EXPECT_EQ(promptText(), " > ");
  // Height: a border, twice the top margin and the controls' height.
  RECT r;
  GetWindowRect(bar, &r);
  RECT c;
  GetWindowRect(cancel, &c);
  const int controls = c.bottom - c.top;
  POINT top{c.left, c.top};
  ScreenToClient(bar, &top);
  // The margin is measured at the Cancel button: its top in the bar's client area counts twice,
  // above and below the controls.
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYBORDER) + 2 * top.y + controls);
  EXPECT_GE(top.y, 3);
}

TEST_F(CommandBarTest, ThePositionSettingHidesTheBarAndIsWrittenBack) {
  stop();
  setting("CommandBar", "Position", "0");
  frame = start();
  EXPECT_EQ(sysKrnlIsCommandBarVisible(), 0);
  EXPECT_EQ(sysKrnlShowCommandBar(1), 0);
  DestroyWindow(frame);
  // Destroying the frame writes the setting, so the 1 records the call above and not the 0 the
  // frame started with.
  EXPECT_EQ(settingOf("CommandBar", "Position"), "1");
}

// Every typed value under the running command's accept flags.
TEST_F(CommandBarTest, TypedValuesReachTheCommandOrAreRefusedWithTheirMessage) {
  struct Case {
    const char* why;
    uint32_t accept;
    const char* text;
    std::string message;  // what the command gets, empty for nothing
    std::string box;      // part of the message box's text, empty for none
    std::string shownAfter;
  };
  const std::string range = rkSjis("数値の入力範囲は");
  const std::string invalid = rkSjis("無効な入力値です。");
  // The accept flag picks what a typed text becomes: 0x10 the text (message 18), 0x20 an integer
  // (19), 0x40 a real (20), while a bare Enter under 0x4 gives 12. The integer range 0 to 10
  // includes its ends, so 10 arrives and 11 is refused. The real range 1 to 5 excludes them, so 1
  // is refused and 1.5 arrives.
  const Case cases[] = {
      {"empty Enter", 0x4 | 0x10, "", "12", "", ""},
      {"a text", 0x10, "hello", "18:hello", "", ""},
      {"integer at the maximum", 0x20, "10", "19:10", "", ""},
      {"integer above the maximum", 0x20, "11", "", range + " 0 " + rkSjis("≦ x ≦") + " 10", "5"},
      {"not a number", 0x20, "abc", "", invalid, "5"},
      {"an expression", 0x20, "2*3", "19:6", "", ""},
      {"real at the exclusive minimum", 0x40, "1", "", rkSjis("＜ x ＜"), "2"},
      {"real inside the exclusive range", 0x40, "1.5", "20:1.5", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    rk::clearShownBoxes();
    std::vector<std::string> got;
    // The case's index makes the name unique, since the commands of the earlier cases stay
    // registered.
    CommandRecord* cmd = add(std::string("Ask") + std::to_string(&c - cases), 0, 0,
                             [&](uint32_t m, WPARAM, LPARAM l) -> uint32_t {
                               // Message 3 starts the command. The ranges and stored values are
                               // set here, before the returned flags open the command line for
                               // input.
                               if (m == 3) {
                                 tvsCmdSetCommandLineIntRange(0, 10);
                                 tvsCmdSetCommandLineIntValue(5);
                                 tvsCmdSetCommandLineRealRange(1, 5);
                                 tvsCmdSetCommandLineRealValue(2, 0x20);
                                 return c.accept;
                               }
                               if (m == 12) got.push_back("12");
                               // What lParam holds depends on the message: a pointer to the text
                               // for 18, the integer itself for 19, a pointer to a double for 20.
                               // The pointed-to values are copied at once.
                               if (m == 18) got.push_back(std::string("18:") + reinterpret_cast<const char*>(l));
                               if (m == 19) got.push_back("19:" + std::to_string(static_cast<int32_t>(l)));
                               if (m == 20) {
                                 char v[32];
                                 std::snprintf(v, sizeof v, "20:%g", *reinterpret_cast<const double*>(l));
                                 got.push_back(v);
                               }
                               // Answering with the same flags keeps the command asking; other
                               // messages get the default treatment.
                               return m >= 12 && m <= 20 ? c.accept : kDefault;
                             });
    ASSERT_EQ(sysKrnlDispatchCommand(cmd, 3, nullptr, 0, 0), 1u);
    enter(c.text);
    // A refused value must not reach the command at all, not even as a message with a corrected
    // number.
    EXPECT_EQ(got, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    if (c.box.empty()) {
      EXPECT_TRUE(rk::shownBoxes().empty());
    } else {
      ASSERT_EQ(rk::shownBoxes().size(), 1u);
      EXPECT_NE(rk::shownBoxes()[0].text.find(c.box), std::string::npos) << rk::sjisToUtf8(rk::shownBoxes()[0].text);
      // The stored value, 5 or 2, replaces the refused text.
      EXPECT_EQ(lineText(), c.shownAfter) << "the value is shown again";
    }
    // Ends the command of this case, so the next one starts with nothing running.
    sysKrnlResetAllCommand();
  }
}

// Adds a drawing with a window to the command bar, for input that needs one: typed points take
// their unit from it and clicks land in it.
class CommandBarPointTest : public CommandBarTest {
 protected:
  void SetUp() override {
    CommandBarTest::SetUp();
    drawing = tvsDbNewCreate();
    ASSERT_NE(drawing, 0);
    window = tvsWndCreateWindow(drawing, "d", nullptr);
    ASSERT_NE(window, nullptr);
  }
  void TearDown() override {
    // The drawing goes while the frame still stands, because the base TearDown follows.
    tvsDbDelete(drawing);
    CommandBarTest::TearDown();
  }
  DrawingId drawing = 0;
  DrawWindowRecord* window = nullptr;
};

TEST_F(CommandBarPointTest, ATypedPointIsInTheLengthUnitAndBecomesTheLastPoint) {
  EnvUnit metre{1, 0};
  ASSERT_TRUE(tvsDbSetEnvUnit(drawing, &metre));
  std::vector<Vector> got;
  CommandRecord* cmd = add("Point", 0, 0, [&](uint32_t m, WPARAM, LPARAM l) -> uint32_t {
    if (m == 21) got.push_back(*reinterpret_cast<const Vector*>(l));
    // 0x80 asks for a point, and giving it again for message 21 leaves the command ready for the
    // second entry below.
    return m == 3 || m == 21 ? 0x80u : kDefault;
  });
  ASSERT_EQ(sysKrnlDispatchCommand(cmd, 3, nullptr, 0, 0), 1u);
  enter("1,2");
  ASSERT_EQ(got.size(), 1u);
  // The drawing's unit is the metre while the command gets millimetres: 1 and 2 arrive as 1000 and
  // 2000.
  EXPECT_DOUBLE_EQ(got[0].x, 1000);
  EXPECT_DOUBLE_EQ(got[0].y, 2000);
  Vector last{};
  ASSERT_TRUE(sysDbGetLastPoint(drawing, &last));
  EXPECT_DOUBLE_EQ(last.x, 1000);
  // Beyond the coordinate bound: the range message, nothing delivered.
  rk::clearShownBoxes();
  // 2e147 is still a valid double, so the text can be read as a number and it is the range that
  // refuses it.
  enter("2e147,0");
  EXPECT_EQ(got.size(), 1u);
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_NE(rk::shownBoxes()[0].text.find(rkSjis("数値の入力範囲は")), std::string::npos);
}

TEST_F(CommandBarTest, TheHistoryKeepsTenEntriesNewestFirstWithoutDuplicates) {
  CommandRecord* cmd = add("Texts", 0, 0, [](uint32_t m, WPARAM, LPARAM) { return m == 3 || m == 18 ? 0x10u : kDefault; });
  ASSERT_EQ(sysKrnlDispatchCommand(cmd, 3, nullptr, 0, 0), 1u);
  // Up with nothing typed and nothing kept shows nothing.
  SetFocus(line);
  rk::wintest::keyPress(VK_UP);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(lineText(), "");
  // Eleven texts for ten places: t0 falls out and t10 to t1 remain. Entering t5 once more moves it
  // to the front without pushing t1 out.
  for (int i = 0; i < 11; ++i) enter("t" + std::to_string(i));
  enter("t5");  // a duplicate moves to the front
  auto up = [&] {
    rk::wintest::keyPress(VK_UP);
    rk::wintest::pumpUntilIdle();
    return lineText();
  };
  auto down = [&] {
    rk::wintest::keyPress(VK_DOWN);
    rk::wintest::pumpUntilIdle();
    return lineText();
  };
  SetFocus(line);
  std::vector<std::string> seen;
  // Each Up goes one entry further back, so ten of them list the whole history.
  for (int i = 0; i < 10; ++i) seen.push_back(up());
  EXPECT_EQ(seen, (std::vector<std::string>{"t5", "t10", "t9", "t8", "t7", "t6", "t4", "t3", "t2", "t1"}))
      << "the duplicate is the newest and t0 was dropped";
  EXPECT_EQ(up(), "t1") << "the oldest entry stays shown";
  // The modify flag is what tells typed text from a value the command had shown, so a text fetched
  // from the history needs it too.
  EXPECT_TRUE(SendMessageA(line, EM_GETMODIFY, 0, 0)) << "a shown entry counts as typed";
  // Down goes back towards the newer entries: from t1, the oldest, to t2.
  EXPECT_EQ(down(), "t2");
  // A key held down (repeat count 2) goes to the edit: no history step.
  rk::wintest::keyDown(VK_UP, 2);
  rk::wintest::keyUp(VK_UP);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(lineText(), "t2");
}

TEST_F(CommandBarTest, UpStoresTheTypedTextAndDownStaysAtTheNewest) {
  CommandRecord* cmd = add("Texts", 0, 0, [](uint32_t m, WPARAM, LPARAM) { return m == 3 || m == 18 ? 0x10u : kDefault; });
  ASSERT_EQ(sysKrnlDispatchCommand(cmd, 3, nullptr, 0, 0), 1u);
  SetFocus(line);
  rk::wintest::typeText("abc");
  // Up first stores the typed text as the newest entry, so Down finds nothing newer and abc stays.
  rk::wintest::keyPress(VK_UP);
  rk::wintest::keyPress(VK_DOWN);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(lineText(), "abc");
  // Now "next" is entry 0 and abc entry 1; the first Up shows "next" and the second abc.
  enter("next");
  SetFocus(line);
  rk::wintest::keyPress(VK_UP);
  rk::wintest::keyPress(VK_UP);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(lineText(), "abc") << "the stored text is entry 1 now";
}

TEST_F(CommandBarTest, F3SavesTheCommandLineAndEscEndsTheDirectMacroMode) {
  int backs = 0;
  // Message 11 asks the command to step back. It answers with the same flags as at the start, so
  // it stays alive and backs counts the steps.
  CommandRecord* cmd = add("Asking", 0, 0, [&](uint32_t m, WPARAM, LPARAM) -> uint32_t {
    if (m == 11) ++backs;
    return m == 3 || m == 11 ? 0x20u | 0x2u : kDefault;
  });
  SetFocus(line);
  rk::wintest::keyPress(VK_F3);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(promptText(), " > ") << "F3 without a running command does nothing";
  ASSERT_EQ(sysKrnlDispatchCommand(cmd, 3, nullptr, 0, 0), 1u);
  tvsCmdSetPromptText("Count");
  // A limit of the command's own, to show that the mode puts it aside and brings it back.
  sysCmdSetCommandLineLimitText(7);
  SetFocus(line);
  rk::wintest::typeText("12");
  // F3 puts away the text, the prompt and the limit, and opens an empty line with the prompt " >>
  // " and a limit of 1024.
  rk::wintest::keyPress(VK_F3);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(promptText(), " >> ");
  EXPECT_EQ(lineText(), "");
  EXPECT_EQ(SendMessageA(line, EM_GETLIMITTEXT, 0, 0), 1024);
  rk::wintest::keyPress(VK_ESCAPE);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(backs, 0) << "Esc only ends the mode";
  EXPECT_EQ(promptText(), "Count > ");
  EXPECT_EQ(lineText(), "12");
  // The flag returns with the text, so 12 still counts as typed by the user.
  EXPECT_TRUE(SendMessageA(line, EM_GETMODIFY, 0, 0));
  EXPECT_EQ(SendMessageA(line, EM_GETLIMITTEXT, 0, 0), 7);
  rk::wintest::keyPress(VK_ESCAPE);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(backs, 1) << "outside the mode Esc steps back";
  // Ctrl+Tab never reaches the edit.
  rk::wintest::keyDown(VK_CONTROL);
  rk::wintest::keyPress(VK_TAB);
  rk::wintest::keyUp(VK_CONTROL);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(GetFocus(), line);
}

// A text that outgrows the command line is typed on in the text-entry box
// laid over it: confirmed, it is entered; cancelled, the line is empty.
TEST_F(CommandBarTest, ATextOutgrowingTheCommandLineIsTypedOnInTheEntryBox) {
  // Far wider than the edit, so that typing it makes the line overflow.
  const std::string longText(300, 'w');
  for (bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "confirmed" : "cancelled");
    std::vector<std::string> got;
    CommandRecord* cmd = add(confirm ? "Say" : "Mute", 0, 0, [&](uint32_t m, WPARAM, LPARAM l) -> uint32_t {
      if (m == 18) got.push_back(reinterpret_cast<const char*>(l));
      return m == 3 || m == 18 ? 0x10u : kDefault;
    });
    ASSERT_EQ(sysKrnlDispatchCommand(cmd, 3, nullptr, 0, 0), 1u);
    std::string handed;
    int boxLeft = -1, boxes = 0;
    // Runs while the box is open and stands in for the user: it reads what was handed over,
    // replaces it and closes the box with OK or Cancel.
    rk::wintest::setModalResponder([&](HWND box, int) {
      ++boxes;
      HWND inner = GetDlgItem(box, 110);
      handed = rk::wintest::windowText(inner);
      RECT r;
      GetWindowRect(inner, &r);
      boxLeft = r.left;
      SetWindowTextA(inner, "short");
      SendMessageA(box, WM_COMMAND, MAKEWPARAM(confirm ? IDOK : IDCANCEL, BN_CLICKED), 0);
      return true;
    });
    SetFocus(line);
    SetWindowTextA(line, "");
    rk::wintest::typeText(longText);
    rk::wintest::pumpUntilIdle();
    // The responder refers to locals of this round of the loop, so it is taken away before they go
    // out of scope.
    rk::wintest::setModalResponder(nullptr);
    EXPECT_EQ(boxes, 1) << "once, after the last typed key";
    // The box opens after the waiting keys are handled, so it receives all 300 characters and not
    // just those that fitted.
    EXPECT_EQ(handed, longText);
    RECT lineRect;
    GetWindowRect(line, &lineRect);
    EXPECT_EQ(boxLeft, lineRect.left) << "the box's edit starts where the command line starts";
    if (confirm) {
      EXPECT_EQ(got, (std::vector<std::string>{"short"})) << "entered as by Enter";
    } else {
      EXPECT_TRUE(got.empty());
      EXPECT_EQ(lineText(), "");
      // An empty line marked as modified counts as typed, so the line is not taken for untouched.
      EXPECT_TRUE(SendMessageA(line, EM_GETMODIFY, 0, 0));
    }
    sysKrnlResetAllCommand();
  }
}

// The popup of the kernel key at the mouse while a command runs: Cancel,
// Dialog, then the sub-commands numbered "&1 ".."&9 ", "&0 " for the tenth
// and blanks beyond, a list as a submenu or, with CascadeSubMenu 0, as a run
// of items with the list's own number.
TEST_F(CommandBarTest, ThePopupAtTheMouseNumbersTheSubCommands) {
  std::string list;
  for (int k = 1; k <= 12; ++k) {
    std::string number = k <= 9 ? "&" + std::to_string(k) + " " : k == 10 ? "&0 " : "   ";
    // The list sits in slot 1, whose number is 0xD004 + 50 = 0xD036. Its items count up from
    // there: item 1 has 0xD036 and item 12 has 0xD036 + 11. Item 2 is checked because index 1 is
    // selected below. The two leading blanks show the submenu's depth.
    list += "  " + number + "i" + std::to_string(k) + " #" + std::to_string(0xD036 + k - 1) + (k == 2 ? " checked" : "") + "\n";
  }
  // Without the submenu the items stand in the popup itself, and each carries the list's own
  // number 2 in place of one of its own.
  std::string flat;
  for (int k = 1; k <= 12; ++k)
    flat += "&2 i" + std::to_string(k) + " #" + std::to_string(0xD036 + k - 1) + (k == 2 ? " checked" : "") + "\n";
  const std::string head = std::string(rkSjis("同グループ")) + "(\x1EG\x1F\xB8)\n   #59\n-\n" + rkSjis("中止") +
                           "(\x1ER\x1F\xD8) #53250\n-\n" + rkSjis("ダイアログボックス") +
                           "(\x1E" "D\x1F\xC0) #53251\n-\n&1 one #53252\n";
  // Buttons keep their slot's number: slot 2 is 53252 + 2 * 50 = 53352 and slot 3 is 53402. The
  // list counts as one entry, so they are numbered 3 and 4.
  const std::string tail = "-\n&3 two #53352\n&4 three #53402\n";
  struct Case {
    const char* cascade;
    std::string expected;
  };
  const Case cases[] = {
      {"1", head + "&2 pick\n" + list + tail},
      {"0", head + "-\n" + flat + tail},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("CascadeSubMenu ") + c.cascade);
    // The frame is restarted for each value, with the setting made while it is down.
    stop();
    setting("System Generation", "CascadeSubMenu", c.cascade);
    frame = start();
    CommandRecord* cmd = add("Opts", 0, 0, [](uint32_t m, WPARAM, LPARAM) { return m == 3 ? 0x18u : kDefault; });
    ASSERT_EQ(sysKrnlDispatchCommand(cmd, 3, nullptr, 0, 0), 1u);
    ASSERT_EQ(tvsCmdCreateSubCommandButton(3, "one"), 0);
    // The list is made between the buttons, so it gets slot 1; later calls name it by that number.
    ASSERT_EQ(tvsCmdCreateSubCommandMenu(3, 4, "pick"), 1);
    for (int k = 1; k <= 12; ++k) tvsCmdAddSubCommandMenuString(1, ("i" + std::to_string(k)).c_str());
    tvsCmdSetSubCommandMenuCurrSel(1, 1);
    ASSERT_EQ(tvsCmdCreateSubCommandButton(3, "two"), 2);
    ASSERT_EQ(tvsCmdCreateSubCommandButton(3, "three"), 3);
    rk::wintest::clearTrackedPopups();
    // The frame's command 0xE403 opens the popup. The harness records its items as text, which is
    // compared whole.
    SendMessageA(frame, WM_COMMAND, 0xE403, 0);
    auto shown = rk::wintest::trackedPopups();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].items, c.expected) << rk::sjisToUtf8(shown[0].items);
  }
}

// Without a running command the popup offers the recent commands (as many
// as HistoryMenu says, newest first) and the selection commands.
TEST_F(CommandBarTest, WithoutARunningCommandThePopupOffersHistoryAndSelection) {
  stop();
  setting("System Generation", "HistoryMenu", "2");
  frame = start();
  // Registers a command by its table entry, because the popup shows the menu text, here the name
  // with " item" behind it. The entry in scripts has no handler of its own.
  auto withMenuText = [](const char* name) {
    CommandTableEntry e{commandtest::kernelString(name), 0, commandtest::kernelString(std::string(name) + " item"),
                        0, 0, 0, 0, 0, 0, 0, commandtest::scriptedProc};
    CommandRecord* c = tvsCmdRegisterCommand(nullptr, &e);
    if (c) scripts()[c] = commandtest::Script{name, nullptr};
    return c;
  };
  // Registered before the popup is asked for: the lower part shows their menu texts, under the
  // fixed numbers 5, 7 and 8.
  for (const char* name : {"Select", "SelectRelease", "ClipEnt"}) ASSERT_NE(withMenuText(name), nullptr);
  CommandRecord* a = withMenuText("Alpha");
  CommandRecord* b = withMenuText("Beta");
  CommandRecord* g = withMenuText("Gamma");
  // Run in this order, the newest is Gamma. With HistoryMenu 2 the popup lists Gamma and Beta, and
  // Alpha drops out.
  for (CommandRecord* c : {a, b, g}) sysKrnlDispatchCommand(c, 3, nullptr, 0, 0);
  // Each command has ended by itself. A running one would bring up the other popup, with Cancel
  // and the sub-commands.
  ASSERT_EQ(sysCmdGetRunningCommand(0), nullptr);
  rk::wintest::clearTrackedPopups();
  SendMessageA(frame, WM_COMMAND, 0xE403, 0);
  auto shown = rk::wintest::trackedPopups();
  ASSERT_EQ(shown.size(), 1u);
  const std::string expected = std::string(rkSjis("ヒストリー")) + "(\x1EH\x1F\xCB)\n  Gamma item #" +
                               std::to_string(sysCmdGetCommandId(g)) + "\n  Beta item #" +
                               std::to_string(sysCmdGetCommandId(b)) +
                               "\n-\nSelect item #5\nSelectRelease item #7\nClipEnt item #8\n";
  EXPECT_EQ(shown[0].items, expected) << rk::sjisToUtf8(shown[0].items);
}

TEST_F(CommandBarTest, ThePromptShowsTheCommandNameWhenAskedAndIsCut) {
  stop();
  setting("System Generation", "CommandName", "1");
  frame = start();
  // The restart made a new bar, and promptText reads from this handle.
  bar = GetDlgItem(frame, 1100);
  CommandRecord* cmd = add(std::string(60, 'N'), 0, 0, [](uint32_t m, WPARAM, LPARAM) { return m == 3 ? 0x10u : kDefault; });
  ASSERT_EQ(sysKrnlDispatchCommand(cmd, 3, nullptr, 0, 0), 1u);
  tvsCmdSetPromptText(std::string(60, 'p').c_str());
  std::string shown = promptText();
  // 60 characters of name, 40 of prompt and the closing " > " would make at least 103, so the
  // shown text has to be cut, yet it keeps its ending.
  EXPECT_LE(shown.size(), 86u);
  EXPECT_EQ(shown.substr(shown.size() - 3), " > ");
  char prompt[64];
  EXPECT_EQ(tvsCmdGetPromptText(prompt, sizeof prompt), 40) << "the prompt keeps 40 characters";
  // In Shift-JIS 0xF6 opens a two-byte character while 0xFF does not. The lone lead byte at the
  // end is dropped, and one byte is left.
  tvsCmdSetPromptText("\xff\xf6");
  EXPECT_EQ(tvsCmdGetPromptText(prompt, sizeof prompt), 1) << "a lead byte without its second byte goes";
  EXPECT_EQ(promptText().substr(promptText().size() - 4), "\xff > ");
}

TEST_F(CommandBarTest, SubCommandSlotsFillToTenAndCloseUpWhenOneGoes) {
  std::vector<std::string> got;
  CommandRecord* cmd = add("Options", 0, 0, [&](uint32_t m, WPARAM w, LPARAM l) -> uint32_t {
    // A pressed button sends 33 with its slot in wParam. A pick in a list sends 32 with the slot
    // in wParam and the item's index in lParam.
    if (m == 33) got.push_back("33/" + std::to_string(w));
    if (m == 32) got.push_back("32/" + std::to_string(w) + "/" + std::to_string(l));
    return m == 3 || m == 32 || m == 33 ? 0x10u : kDefault;
  });
  ASSERT_EQ(sysKrnlDispatchCommand(cmd, 3, nullptr, 0, 0), 1u);
  EXPECT_EQ(tvsCmdCreateSubCommandButton(-1, "x"), -1) << "a width below 0";
  EXPECT_EQ(tvsCmdCreateSubCommandButton(3, nullptr), -1) << "a button needs its caption";
  EXPECT_EQ(tvsCmdCreateSubCommandMenu(3, 0, nullptr), -1) << "a list shows at least one line";
  // Slots are handed out in order, and the return value is the slot's number, 0 to 9. Ten fill the
  // bar, and the next call gets -1 as for wrong arguments.
  for (int s = 0; s < 10; ++s) EXPECT_EQ(tvsCmdCreateSubCommandButton(3, ("b" + std::to_string(s)).c_str()), s);
  EXPECT_EQ(tvsCmdCreateSubCommandButton(3, "b10"), -1) << "the eleventh";
  tvsCmdResetSubCommand();
  EXPECT_EQ(GetDlgItem(bar, 0xD004), nullptr);

  ASSERT_EQ(tvsCmdCreateSubCommandButton(3, "first"), 0);
  ASSERT_EQ(tvsCmdCreateSubCommandButton(3, "second"), 1);
  // Slot 1's control has the id 0xD004 + 50.
  HWND second = GetDlgItem(bar, 0xD004 + 50);
  RECT before;
  GetWindowRect(second, &before);
  EXPECT_EQ(tvsCmdDestroySubCommand(0), 1);
  EXPECT_EQ(tvsCmdDestroySubCommand(1), 0) << "only one slot is left";
  // The control itself survives: the same window moves left and gets the lower slot's id, so a
  // caller's old slot numbers are out of date after a destruction.
  EXPECT_EQ(GetDlgItem(bar, 0xD004), second) << "the remaining control takes slot 0's id";
  RECT after;
  GetWindowRect(second, &after);
  EXPECT_LT(after.left, before.left);
  rk::wintest::clickCentre(second);
  rk::wintest::pumpUntilIdle();
  // The press reports the slot the button has now, 0, not the 1 it was created with.
  EXPECT_EQ(got, (std::vector<std::string>{"33/0"}));
  EXPECT_EQ(GetFocus(), line) << "a press gives the focus back to the command line";

  // A list: its items, a pick sends 32, digit keys beyond the count do nothing.
  got.clear();
  int list = tvsCmdCreateSubCommandMenu(5, 3, "Mode");
  ASSERT_EQ(list, 1);
  for (const char* item : {"one", "two", "three"}) tvsCmdAddSubCommandMenuString(list, item);
  EXPECT_EQ(tvsCmdGetSubCommandMenuCount(list), 3);
  EXPECT_EQ(tvsCmdGetSubCommandMenuCount(0), -1) << "slot 0 is a button";
  // Three bytes hold two characters and the terminating zero, so "three" comes back as "th" with
  // the length 2.
  char text[3];
  EXPECT_EQ(tvsCmdGetSubCommandMenuString(list, 2, text, sizeof text), 2);
  EXPECT_STREQ(text, "th");
  EXPECT_EQ(tvsCmdSetSubCommandMenuCurrSel(list, 0), 1);
  EXPECT_TRUE(got.empty()) << "setting the selection sends nothing";
  HWND combo = GetDlgItem(bar, 0xD004 + 50);
  // A pick made as by the user does send its message, unlike the selection set by the call above.
  ASSERT_TRUE(rk::wintest::comboPick(combo, 1));
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(got, (std::vector<std::string>{"32/1/1"}));
  got.clear();
  // The digits are pressed with the list open and focused.
  SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
  SetFocus(combo);
  rk::wintest::keyPress('5');
  rk::wintest::pumpUntilIdle();
  EXPECT_TRUE(got.empty());
  // Digits count from 1 and indexes from 0, so the key 3 picks index 2, which also closes the
  // list.
  rk::wintest::keyPress('3');
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(got, (std::vector<std::string>{"32/1/2"}));
  EXPECT_EQ(tvsCmdGetSubCommandMenuCurrSel(list), 2);
  EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(CommandBarTest, TheCancelButtonEndsTheRunningCommand) {
  CommandRecord* cmd = add("Long", 0, 0, [](uint32_t m, WPARAM, LPARAM) { return m == 3 ? 0x10u : kDefault; });
  ASSERT_EQ(sysKrnlDispatchCommand(cmd, 3, nullptr, 0, 0), 1u);
  HWND cancel = GetDlgItem(bar, 0xD002);
  EXPECT_TRUE(IsWindowEnabled(cancel));
  rk::wintest::clickCentre(cancel);
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(sysCmdGetRunningCommand(0), nullptr);
  EXPECT_FALSE(IsWindowEnabled(cancel));
}

TEST(MenuItemText, TheMnemonicGroupIsAddedBeforeTheEllipsisAndRemovedAgain) {
  struct Case {
    const char* text;
    uint8_t letter;
    uint8_t katakana;
    int size;
    std::string made;
    int result;
  };
  // The group is six bytes: a bracket, 0x1E, the letter, 0x1F, the katakana and a bracket. "Open"
  // with it needs 11 bytes with the terminating zero, so a size of 10 fails and leaves the plain
  // text. A katakana of 0x05 gives the form "(&O)", and a letter of 0x05 adds no group but still
  // succeeds.
  const Case cases[] = {
      {"Open", 'O', 0xB5, 41, std::string("Open(\x1EO\x1F\xB5)"), 1},
      {"Open...", 'O', 0xB5, 41, std::string("Open(\x1EO\x1F\xB5)..."), 1},
      {"Open", 'O', 0x05, 41, "Open(&O)", 1},
      {"Open", 0x05, 0xB5, 41, "Open", 1},
      {"Open", 'O', 0xB5, 10, "Open", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.made);
    char out[64];
    EXPECT_EQ(sysKrnlMakeMenuItemText(c.text, c.letter, c.katakana, out, c.size), c.result);
    EXPECT_EQ(std::string(out), c.made);
    // Just the results with the 0x1E group are taken back to the original text.
    if (c.result && c.made.find('\x1E') != std::string::npos) {
      char back[64];
      EXPECT_EQ(sysKrnlRemoveMnemonic(out, back, sizeof back), 1);
      EXPECT_STREQ(back, c.text);
    }
  }
  char back[64];
  EXPECT_EQ(sysKrnlRemoveMnemonic("abcdefgh", back, sizeof back), 1);
  EXPECT_STREQ(back, "abcdefgh") << "six ordinary bytes are no group";
}

}  // namespace

namespace {

// Left clicks in a drawing window as points, or as the command line's value.
TEST_F(CommandBarPointTest, AClickBecomesAPointOrTheStoredValue) {
  HWND child = window->window;
  ASSERT_NE(child, nullptr);
  ShowWindow(GetDlgItem(frame, 1000), SW_SHOW);
  rk::wintest::setAppActive(true, frame);
  rk::wintest::pumpUntilIdle();
  RECT client;
  GetClientRect(child, &client);
  const POINT centre{client.right / 2, client.bottom / 2};
  Vector at{};
  ASSERT_TRUE(tvsWndConvDevToLog(window, centre, &at));
  // Clicks the middle of the drawing window, with Control held if asked. Emptying the queue at the
  // end lets the command get its message before the checks.
  auto clickWith = [&](bool control) {
    rk::wintest::advanceClock(1000);  // no double click
    if (control) rk::wintest::keyDown(VK_CONTROL);
    rk::wintest::click(child, centre.x, centre.y);
    if (control) rk::wintest::keyUp(VK_CONTROL);
    rk::wintest::pumpUntilIdle();
  };
  std::vector<Vector> points;
  std::vector<int32_t> integers;
  // The handler refers to this variable, so changing it later changes what the command answers
  // from then on.
  uint32_t accept = 0x80 | (1u << 25);
  CommandRecord* cmd = add("Clicks", 0, 0, [&](uint32_t m, WPARAM, LPARAM l) -> uint32_t {
    if (m == 21) points.push_back(*reinterpret_cast<const Vector*>(l));
    if (m == 19) integers.push_back(static_cast<int32_t>(l));
    return m == 3 || m == 19 || m == 21 ? accept : kDefault;
  });
  ASSERT_EQ(sysKrnlDispatchCommand(cmd, 3, nullptr, 0, 0), 1u);
  // Control held, 10 to the right and 3 up of the last point: level with it.
  Vector last{at.x - 10 * window->unitsX, at.y - 3 * window->unitsY};
  ASSERT_TRUE(sysDbSetLastPoint(drawing, &last));
  clickWith(true);
  ASSERT_EQ(points.size(), 1u);
  EXPECT_DOUBLE_EQ(points[0].x, at.x);
  EXPECT_DOUBLE_EQ(points[0].y, last.y);
  // Without Control the point itself (nothing to snap to, mode 5 falls back).
  clickWith(false);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_DOUBLE_EQ(points[1].y, at.y);
  Vector now{};
  sysDbGetLastPoint(drawing, &now);
  EXPECT_DOUBLE_EQ(now.y, at.y) << "the click is the last point now";
  // Bound to another drawing's windows: the click does nothing.
  DrawingId other = tvsDbNewCreate();
  DrawWindowRecord* otherWindow = tvsWndCreateWindow(other, "o", nullptr);
  ASSERT_NE(otherWindow, nullptr);
  tvsCmdSetWindowMaskEx(2, otherWindow);
  // Creating the other window may have made it the active one; the first is put in front so that
  // the mask alone decides.
  tvsWndSetActiveWindow(window);
  rk::wintest::pumpUntilIdle();
  clickWith(false);
  EXPECT_EQ(points.size(), 2u);
  // Lifts the binding again, or the clicks below would be ignored too.
  tvsCmdSetWindowMaskEx(0, nullptr);
  // An integer asked: an untouched command line gives the stored value, a
  // typed one gives nothing (Enter takes it).
  accept = 0x20;
  // The new flags take effect once the command returns them, so it is sent a point by hand. This
  // adds to points, which is not looked at again.
  sysKrnlDispatchCommand(nullptr, 21, window, 0, reinterpret_cast<LPARAM>(&at));
  tvsCmdSetCommandLineIntValue(7);
  clickWith(false);
  EXPECT_EQ(integers, (std::vector<int32_t>{7}));
  SetFocus(line);
  rk::wintest::typeText("9");
  rk::wintest::pumpUntilIdle();
  clickWith(false);
  // The list still holds the single 7: the click neither delivered the typed 9 nor repeated the
  // stored value.
  EXPECT_EQ(integers, (std::vector<int32_t>{7}));
  tvsDbDelete(other);
}

}  // namespace

namespace {

TEST_F(CommandBarTest, AListDestroyedWhileItSendsIsParkedUntilTheNextDestruction) {
  HWND list = nullptr;
  bool destroyedInside = false;
  CommandRecord* cmd = add("Parks", 0, 0, [&](uint32_t m, WPARAM w, LPARAM) -> uint32_t {
    if (m == 32) {
      // The command removes the list from within the message the list's pick is sending.
      // Destroying the window at that moment would pull it away from under its own handler, so it
      // has to outlive the call.
      destroyedInside = tvsCmdDestroySubCommand(static_cast<int>(w)) == 1;
      EXPECT_TRUE(IsWindow(list)) << "still inside its own message";
    }
    return m == 3 || m == 32 ? 0x10u : kDefault;
  });
  ASSERT_EQ(sysKrnlDispatchCommand(cmd, 3, nullptr, 0, 0), 1u);
  ASSERT_EQ(tvsCmdCreateSubCommandMenu(4, 2, nullptr), 0);
  tvsCmdAddSubCommandMenuString(0, "a");
  tvsCmdAddSubCommandMenuString(0, "b");
  list = GetDlgItem(bar, 0xD004);
  ASSERT_TRUE(rk::wintest::comboPick(list, 1));
  rk::wintest::pumpUntilIdle();
  EXPECT_TRUE(destroyedInside);
  EXPECT_TRUE(IsWindow(list));
  // A parked list is hidden and has given up its id and its slot, so to the bar and the command it
  // is gone although the window still exists.
  EXPECT_FALSE(GetWindowLongPtrA(list, GWL_STYLE) & WS_VISIBLE);
  EXPECT_EQ(GetDlgItem(bar, 0xD004), nullptr) << "its id is cleared";
  EXPECT_EQ(tvsCmdGetSubCommandMenuCount(0), -1);
  // The new button takes slot 0, free since the list was parked; destroying it also clears away
  // the waiting window.
  ASSERT_EQ(tvsCmdCreateSubCommandButton(2, "next"), 0);
  EXPECT_EQ(tvsCmdDestroySubCommand(0), 1);
  EXPECT_FALSE(IsWindow(list)) << "the next destruction takes the parked list";
}

TEST_F(CommandBarTest, AnInterruptingCommandHasASubCommandLevelOfItsOwn) {
  CommandRecord* below = add("Below", 0, 0, [](uint32_t m, WPARAM, LPARAM) { return m == 3 ? 0x10u : kDefault; });
  // Registered with 2 where the other has 0, which lets it start above a running command. It takes
  // the step back (message 11) as its end by answering 0x1.
  CommandRecord* view = add("View", 2, 0, [](uint32_t m, WPARAM, LPARAM) -> uint32_t {
    if (m == 3) return 0x2u | 0x10u;
    return m == 11 ? 0x1u : kDefault;
  });
  ASSERT_EQ(sysKrnlDispatchCommand(below, 3, nullptr, 0, 0), 1u);
  ASSERT_EQ(tvsCmdCreateSubCommandButton(3, "mine"), 0);
  HWND mine = GetDlgItem(bar, 0xD004);
  ASSERT_EQ(sysKrnlDispatchCommand(view, 3, nullptr, 0, 0), 1u);
  EXPECT_FALSE(GetWindowLongPtrA(mine, GWL_STYLE) & WS_VISIBLE) << "the level below is hidden";
  ASSERT_EQ(tvsCmdCreateSubCommandButton(3, "view's"), 0) << "a fresh level starts at slot 0";
  HWND theirs = nullptr;
  // Found by its caption: both levels have a slot 0, so the id alone would not tell whose control
  // it is.
  for (HWND c = GetWindow(bar, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (rk::wintest::windowText(c) == "view's") theirs = c;
  ASSERT_NE(theirs, nullptr);
  // Without a named command the message goes to the one running on top, View, and Below runs again
  // after it.
  ASSERT_EQ(sysKrnlDispatchCommand(nullptr, 11, nullptr, 0, 0), 1u);
  EXPECT_EQ(sysCmdGetRunningCommand(0), below);
  EXPECT_FALSE(IsWindow(theirs)) << "leaving the level destroys its controls";
  EXPECT_TRUE(GetWindowLongPtrA(mine, GWL_STYLE) & WS_VISIBLE);
  // The lower level's button was hidden and not destroyed: the same window is visible again under
  // slot 0's id.
  EXPECT_EQ(GetDlgItem(bar, 0xD004), mine);
}

}  // namespace
