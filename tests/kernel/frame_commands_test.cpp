// The frame's share in the command machinery: command ids by range,
// closing and shutting down through Exit and PictFileCloseAll, the private
// messages of remote control, dropped files for _DropFileOpen and the
// auto-save tick on the virtual clock.
#include <cstring>

#include "command_fixture.h"

namespace {

using commandtest::CommandTest;
using commandtest::kDefault;
using Events = std::vector<std::string>;

// The remote-control messages are sent as offsets from this base, so kPrivate + 10 is WM_USER +
// 10.
constexpr UINT kPrivate = WM_USER;

// Counts the auto-save ticks that reach the frame.
int g_ticks = 0;
WNDPROC g_frameProc = nullptr;
// Counting comes first and every message is then passed on, so the frame still acts on the ticks
// counted here. g_frameProc must hold the procedure this one replaced before a message arrives.
// Other timers are forwarded uncounted.
LRESULT countingFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == 1000) ++g_ticks;
  return CallWindowProcA(g_frameProc, window, message, wParam, lParam);
}

// Records the command messages a drawing window gets.
std::vector<UINT> g_windowCommands;
WNDPROC g_childProc = nullptr;
// LOWORD keeps only the command id; the high word of WM_COMMAND's wParam carries a notification
// code.
LRESULT recordingChildProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) g_windowCommands.push_back(LOWORD(wParam));
  return CallWindowProcA(g_childProc, window, message, wParam, lParam);
}

// The window the last message 4 was handed.
DrawWindowRecord* g_handed = nullptr;
// A script receives the message and its two parameters but not the window, so the window is caught
// here before scriptedProc gives the scripted answer.
uint32_t windowRecordingProc(CommandRecord* c, uint32_t m, DrawWindowRecord* w, WPARAM wParam, LPARAM lParam) {
  if (m == 4) g_handed = w;
  return commandtest::scriptedProc(c, m, w, wParam, lParam);
}

class FrameCommandTest : public CommandTest {
 protected:
  // A scripted command whose message 4 also records its window.
  static CommandRecord* addRecordingWindow(const std::string& name,
                                           std::function<uint32_t(uint32_t, WPARAM, LPARAM)> answer) {
    CommandRecord* c = add(name, 0, 0, std::move(answer));
    if (c) c->procedure = windowRecordingProc;
    // The variable's own address is a non-null value that is no drawing window. A later nullptr in
    // g_handed therefore shows that message 4 arrived with no window, not that the message never
    // came.
    g_handed = reinterpret_cast<DrawWindowRecord*>(&g_handed);
    return c;
  }
  // The frame shown with a drawing window, which becomes the active one.
  DrawWindowRecord* showWithDrawing() {
    sysKrnlShowTopWindow(SW_SHOWNORMAL);
    DrawWindowRecord* w = tvsWndCreateWindow(1, "drawing", nullptr);
    EXPECT_NE(w, nullptr);
    EXPECT_EQ(tvsWndGetActiveWindow(), w);
    return w;
  }
  // SendMessageA returns only after the frame has handled the id, so the log can be compared
  // straight afterwards without pumping messages.
  LRESULT command(UINT id) { return SendMessageA(frame, WM_COMMAND, id, 0); }
};

// Walks up the id ranges and tries their edges: command ids up to 0xCFFF, the active drawing
// window for 0xD000 to 0xE1FF, verbs for 0xE200 to 0xE3FF, and the ids above them that start no
// command.
TEST_F(FrameCommandTest, CommandIdsReachTheirCommandsTheDrawingWindowAndTheVerbs) {
  CommandRecord* first = add("FirstCommand", 0, 0, [](uint32_t m, WPARAM, LPARAM) { return m == 3 ? 1u : kDefault; });
  // The literal ids below depend on this number: 59 must be the command just added, and 60 must
  // still be free.
  ASSERT_EQ(sysCmdGetCommandId(first), 59u);
  command(59);
  // Answering 1 to message 3 finishes the command at once, so message 5 follows in the same call.
  // The log gives each message as name and number, starting with message 0 at the first use.
  EXPECT_EQ(take(), (Events{"FirstCommand:0", "FirstCommand:3", "FirstCommand:5"}));
  command(60);
  command(0xCFFF);
  EXPECT_TRUE(take().empty()) << "ids without a command start nothing";

  command(0xD000);  // no drawing window: nothing, and no fault
  DrawWindowRecord* w = showWithDrawing();
  HWND child = sysWndConvTvsToWin(w);
  // The list is a global and outlives a single test, so it is emptied before the window is hooked.
  g_windowCommands.clear();
  g_childProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(child, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(recordingChildProc)));
  command(0xD000);
  command(0xE1FF);
  EXPECT_EQ(g_windowCommands, (std::vector<UINT>{0xD000, 0xE1FF}));

  std::vector<std::pair<WPARAM, DrawWindowRecord*>> verbs;
  addRecordingWindow("DoVerbObject", [&](uint32_t m, WPARAM wParam, LPARAM) {
    // The second half of the pair stays null because a script is not told the window; g_handed
    // carries that check instead.
    if (m == 4) verbs.emplace_back(wParam, nullptr);
    return m == 4 ? 1u : kDefault;
  });
  command(0xE200);
  EXPECT_EQ(g_handed, w) << "the active drawing window";
  command(0xE3FF);
  // The verb number is the id less 0xE200: 0xE200 gives 0 and 0xE3FF gives 0x1FF.
  EXPECT_EQ(verbs, (std::vector<std::pair<WPARAM, DrawWindowRecord*>>{{0, nullptr}, {0x1FF, nullptr}}));
  // Throws away what the verbs logged, so the emptiness check below speaks only for the last three
  // ids.
  take();
  command(0xE400);
  command(0xE5FF);
  command(0xE600);
  EXPECT_TRUE(take().empty()) << "kernel keys and an empty history start no command";
}

TEST_F(FrameCommandTest, ClosingAndShuttingDownGoThroughExitAndCloseAll) {
  // The script captures this by reference, so changing it later changes Exit's answer to message 2
  // without registering the command again.
  bool exitMayStart = true;
  // With kCmdFlagAskStart the command is asked by message 2 before message 3 starts it. That is
  // why its log has a 2 between 0 and 3, which the commands added without the flag lack.
  add("Exit", 0, kCmdFlagAskStart, [&](uint32_t m, WPARAM, LPARAM) {
    if (m == 2) return exitMayStart ? 1u : 0u;
    return m == 3 ? 1u : kDefault;
  });
  // This Exit only answers and destroys nothing. The frame must survive the close, because once an
  // Exit command exists the decision is left to it.
  SendMessageA(frame, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(frame)) << "Exit decides";
  EXPECT_EQ(take(), (Events{"Exit:0", "Exit:2", "Exit:3", "Exit:5"}));

  HMENU system = GetSystemMenu(frame, FALSE);
  // The high word TRUE marks the popup as the system menu. The frame sets the state of Close at
  // this moment, so the message has to be sent again after Exit's answer changes.
  SendMessageA(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system), MAKELPARAM(0, TRUE));
  EXPECT_EQ(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND), static_cast<UINT>(MF_ENABLED));
  exitMayStart = false;
  SendMessageA(frame, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(system), MAKELPARAM(0, TRUE));
  EXPECT_EQ(GetMenuState(system, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  take();

  EXPECT_EQ(SendMessageA(frame, WM_QUERYENDSESSION, 0, 0), 1) << "without PictFileCloseAll";
  add("PictFileCloseAll", 0, 0, [](uint32_t m, WPARAM, LPARAM) { return m == 3 ? 1u : kDefault; });
  EXPECT_EQ(SendMessageA(frame, WM_QUERYENDSESSION, 0, 0), 1) << "no drawing window stays; no document refuses";
  EXPECT_EQ(take(), (Events{"PictFileCloseAll:0", "PictFileCloseAll:3", "PictFileCloseAll:5"}));
  // The scripted PictFileCloseAll answers without closing a window, so the drawing window opened
  // here outlasts it and the query must be refused with 0.
  showWithDrawing();
  EXPECT_EQ(SendMessageA(frame, WM_QUERYENDSESSION, 0, 0), 0) << "a drawing window is still active";

  HWND box = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 1, 1, frame, nullptr, nullptr, nullptr);
  // A pushed dialog handle makes the program count as not idle. The log is emptied next, so an
  // empty log after the query proves that the refusal came before PictFileCloseAll was started.
  sysDlgPushWindowHandle(box);
  take();
  EXPECT_EQ(SendMessageA(frame, WM_QUERYENDSESSION, 0, 0), 0) << "not idle";
  EXPECT_TRUE(take().empty());
  sysDlgPopWindowHandle();

  // FALSE means that the session is not ending after all, so the frame has to stay; only TRUE
  // takes it down.
  SendMessageA(frame, WM_ENDSESSION, FALSE, 0);
  EXPECT_TRUE(IsWindow(frame));
  SendMessageA(frame, WM_ENDSESSION, TRUE, 0);
  EXPECT_FALSE(IsWindow(frame)) << "the server lets go, so the frame goes";
}

TEST_F(FrameCommandTest, PrivateMessagesAnswerAndRefuseWhenNotIdle) {
  // Answering 0x100 to message 3 keeps the command running, where 1 would end it. The test needs a
  // command that stays to be read, replaced and ended.
  CommandRecord* held = add("HeldCommand", 0, 0, [](uint32_t m, WPARAM, LPARAM) { return m == 3 ? 0x100u : kDefault; });
  tvsCmdSetIntrExecStatus(1);
  // +0 by the short name starts the same command as by its name.
  CommandTableEntry e{commandtest::kernelString("LongName"), commandtest::kernelString("ln"), 0, 0, 0, 0, 0, 0, 0, 0,
                      commandtest::scriptedProc};
  CommandRecord* named = tvsCmdRegisterCommand(nullptr, &e);
  // The entry was registered without add, so its script is tied to the new record by hand, before
  // a message to the frame can start it.
  commandtest::scripts()[named] = commandtest::Script{"LongName", [](uint32_t m, WPARAM, LPARAM) {
    return m == 3 ? 0x100u : kDefault;
  }};
  // The entry's short name is "ln"; sending "LN" shows that case does not matter.
  EXPECT_EQ(SendMessageA(frame, kPrivate + 0, 0, reinterpret_cast<LPARAM>("LN")), 1);
  EXPECT_EQ(sysCmdGetRunningCommand(0), named);
  EXPECT_EQ(SendMessageA(frame, kPrivate + 0, 0, reinterpret_cast<LPARAM>("nothing")), 0);
  EXPECT_EQ(SendMessageA(frame, kPrivate + 0, 0, 0), 0);
  // HeldCommand starts while the other command is running and takes its place as the running one.
  EXPECT_EQ(SendMessageA(frame, kPrivate + 0, 0, reinterpret_cast<LPARAM>("HeldCommand")), 1);
  EXPECT_EQ(sysCmdGetRunningCommand(0), held);

  char name[8];
  std::memset(name, 'x', sizeof name);
  // wParam is the size of the buffer. With 5, four letters of HeldCommand and the closing zero
  // fit, filling name[0] to name[4]. The buffer was filled with x beforehand, so an untouched
  // name[5] shows that nothing was written beyond the limit.
  EXPECT_EQ(SendMessageA(frame, kPrivate + 2, 5, reinterpret_cast<LPARAM>(name)), 1);
  EXPECT_STREQ(name, "Held") << "at most wParam - 1 bytes";
  EXPECT_EQ(name[5], 'x');
  // A size of 0 leaves no room even for the closing zero, and the next line has no buffer at all;
  // both are answered with 0.
  EXPECT_EQ(SendMessageA(frame, kPrivate + 2, 0, reinterpret_cast<LPARAM>(name)), 0);
  EXPECT_EQ(SendMessageA(frame, kPrivate + 2, 8, 0), 0);

  tvsCmdSetCommandState(77);
  EXPECT_EQ(SendMessageA(frame, kPrivate + 3, 0, 0), 77);
  EXPECT_EQ(SendMessageA(frame, kPrivate + 4, 0, 0), -1) << "no sub-command list";
  // This message takes a name as well, but it does not replace the running command: HeldCommand is
  // still the running one further down.
  EXPECT_EQ(SendMessageA(frame, kPrivate + 5, 0, reinterpret_cast<LPARAM>("ln")), 1);
  EXPECT_EQ(SendMessageA(frame, kPrivate + 6, 1, 0), 1);
  EXPECT_EQ(SendMessageA(frame, kPrivate + 6, 2, 0), 0);
  tvsCmdSetIntrExecStatus(0);
  EXPECT_EQ(SendMessageA(frame, kPrivate + 1, 0, 0), 1) << "the depth that locked interrupts";

  HWND box = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 1, 1, frame, nullptr, nullptr, nullptr);
  sysDlgPushWindowHandle(box);
  // These offsets would act on the program, so each must answer 0 while a dialog handle is pushed.
  // The name "ln" is a registered one, which leaves the open box, not an unknown name, as the
  // reason for offset 0 to refuse.
  for (UINT offset : {0u, 5u, 6u, 7u, 10u}) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(SendMessageA(frame, kPrivate + offset, 1, reinterpret_cast<LPARAM>("ln")), 0);
  }
  EXPECT_EQ(SendMessageA(frame, kPrivate + 3, 0, 0), 77) << "reading answers at any time";
  EXPECT_EQ(SendMessageA(frame, kPrivate + 1, 0, 0), 1);
  sysDlgPopWindowHandle();
  // Offset 7 was among the refused messages, so it must not have ended the command either.
  EXPECT_EQ(sysCmdGetRunningCommand(0), held);

  take();
  // With wParam 1 the text is run as a command line and LongName replaces HeldCommand. The same
  // text with 2 is refused.
  EXPECT_EQ(SendMessageA(frame, kPrivate + 10, 1, reinterpret_cast<LPARAM>("LongName")), 1) << "a command line";
  EXPECT_EQ(sysCmdGetRunningCommand(0), named);
  EXPECT_EQ(SendMessageA(frame, kPrivate + 10, 2, reinterpret_cast<LPARAM>("LongName")), 0);
  tvsCmdSetIntrExecStatus(0);
  EXPECT_EQ(SendMessageA(frame, kPrivate + 7, 0, 0), 0) << "ends the command, whose lock goes with it";
  // One ending message leaves nothing running, so the commands started earlier were replaced and
  // do not wait underneath.
  EXPECT_EQ(sysCmdGetRunningCommand(0), nullptr);
  EXPECT_EQ(SendMessageA(frame, kPrivate + 1, 0, 0), 0);
  EXPECT_EQ(SendMessageA(frame, kPrivate + 7, 1, 0), 0) << "nothing runs";
  EXPECT_EQ(SendMessageA(frame, kPrivate + 6, 0, 0), 0);
  EXPECT_EQ(SendMessageA(frame, kPrivate + 10, 1, reinterpret_cast<LPARAM>("LongName")), 0) << "needs a command";
}

TEST_F(FrameCommandTest, DroppedFilesGoToDropFileOpenWithTheWindowUnderThem) {
  std::vector<std::string> names;
  addRecordingWindow("_DropFileOpen", [&](uint32_t m, WPARAM count, LPARAM list) {
    if (m != 4) return kDefault;
    names.clear();
    auto** array = reinterpret_cast<char**>(list);
    // The names are copied into strings while message 4 is being handled, so the checks below do
    // not depend on how long the list lives.
    for (WPARAM i = 0; i < count; ++i) names.emplace_back(array[i]);
    return 1u;
  });
  DrawWindowRecord* w = showWithDrawing();
  HWND child = sysWndConvTvsToWin(w);
  RECT r;
  GetWindowRect(child, &r);
  take();
  // The point is the centre of the drawing window in screen coordinates, as GetWindowRect gives
  // them. The command's log and names are checked only after the queue has been pumped.
  ASSERT_TRUE(rk::wintest::dropFiles((r.left + r.right) / 2, (r.top + r.bottom) / 2, {"C:\\a.piw", "b.dxf"}));
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(names, (std::vector<std::string>{"C:\\a.piw", "b.dxf"}));
  EXPECT_EQ(g_handed, w);
  EXPECT_EQ(take(), (Events{"_DropFileOpen:0", "_DropFileOpen:4", "_DropFileOpen:5"}));

  RECT frameRect;
  GetWindowRect(frame, &frameRect);
  // Forty pixels in and three down from the frame's corner lies on the caption, outside the
  // drawing window. g_handed still holds w from the first drop, so it has to change to null.
  ASSERT_TRUE(rk::wintest::dropFiles(frameRect.left + 40, frameRect.top + 3, {"c.piw"}));
  rk::wintest::pumpUntilIdle();
  EXPECT_EQ(names, (std::vector<std::string>{"c.piw"}));
  EXPECT_EQ(g_handed, nullptr) << "on the caption: window 0";
  // Message 0 belongs to the first use only and is missing from the second drop.
  EXPECT_EQ(take(), (Events{"_DropFileOpen:4", "_DropFileOpen:5"}));
}

TEST_F(FrameCommandTest, OpeningAFileAndEndingTheApplicationAskTheCommandsAndTheWindows) {
  std::vector<std::string> names;
  WPARAM flags = 0;
  addRecordingWindow("_DropFileOpen", [&](uint32_t m, WPARAM wParam, LPARAM list) {
    if (m != 4) return kDefault;
    flags = wParam;
    // Takes exactly one pointer from the list, since a single file is opened.
    names.assign(reinterpret_cast<char**>(list), reinterpret_cast<char**>(list) + 1);
    return 1u;
  });
  EXPECT_EQ(sysKrnlOpenFile(0x2000, "C:\\drawings\\a.piw"), 1);
  // The number of files is combined with the caller's flags in wParam: 0x2000 and one file give
  // 0x2001.
  EXPECT_EQ(flags, 0x2001u) << "one file";
  EXPECT_EQ(names, (std::vector<std::string>{"C:\\drawings\\a.piw"}));
  EXPECT_EQ(g_handed, nullptr);

  showWithDrawing();
  EXPECT_EQ(sysKrnlExitTVorn(), 0) << "a drawing window is active";
  EXPECT_TRUE(IsWindow(frame));
}

// Sends the auto-save tick by hand at the present virtual time and tells
// whether it saved: a save restarts the timer, so the next tick comes a
// full minute later instead of at the phase of the last start.
bool tickSaves(HWND frame) {
  // The frame's procedure must already be replaced by countingFrameProc, or g_ticks stays 0. The
  // tick sent here is counted too, which is why the counter is cleared after it and not before.
  SendMessageA(frame, WM_TIMER, 1000, 0);
  g_ticks = 0;
  int seconds = 0;
  // Steps one second at a time. A save gives exactly 60 steps; without one the tick comes at the
  // old phase, after 30 steps if the timer was half way. The clock must therefore not stand on a
  // full minute of the old phase, and the limit of 61 ends the loop if no tick comes.
  while (g_ticks == 0 && seconds < 61) {
    rk::wintest::advanceClock(1000);
    ++seconds;
  }
  return seconds == 60;
}

TEST_F(FrameCommandTest, TheAutoSaveTickSavesAfterTheIntervalAcrossTheTickWrap) {
  setting("System Generation", "AutoSave", "2");
  // The setting has to be in place before the frame starts, so the running one is stopped and a
  // new one started at the chosen time.
  stop();
  // Thirty seconds before the 32-bit tick count wraps.
  constexpr int64_t kWrap = int64_t{1} << 32;
  rkClockSetVirtual(kWrap * 400 - 30000);
  frame = start();
  g_frameProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(countingFrameProc)));
  showWithDrawing();
  // These thirty seconds reach the wrap. The failed check then uses up another 30, and the 65
  // added below make 125 seconds, just past the interval of 120.
  rkClockAdvance(30000);
  EXPECT_FALSE(tickSaves(frame)) << "half a minute";
  rkClockAdvance(65000);
  EXPECT_TRUE(tickSaves(frame)) << "two minutes and five seconds, the tick count wrapped";

  uint32_t autoSaveAnswer = 0;
  int depth = 0;
  add("Drawing", 0, 0, [&](uint32_t m, WPARAM, LPARAM) {
    if (m == 3) return 0x100u;
    if (m == 39) return autoSaveAnswer;
    if (m == 22) {
      // The tick is sent from inside the command's own procedure. depth becomes 2 if it saved and
      // 1 if it did not, while 0 would mean that message 22 never arrived.
      depth = tickSaves(frame) ? 2 : 1;
      return 0x100u;
    }
    return kDefault;
  });
  ASSERT_EQ(sysKrnlDispatchCommand(tvsCmdGetCommandHandle("Drawing"), 3, nullptr, 0, 0), 1u);
  rkClockAdvance(65000);
  EXPECT_FALSE(tickSaves(frame)) << "message 39 answered 0";
  Vector p{0, 0};
  // The answer is switched to 1 before the nested tick, so a refusal there can only come from the
  // procedure being in progress, not from message 39.
  autoSaveAnswer = 1;
  // With a null command the message goes to the running one, Drawing.
  sysKrnlDispatchCommand(nullptr, 22, nullptr, 0, reinterpret_cast<LPARAM>(&p));
  EXPECT_EQ(depth, 1) << "a command procedure is being called";
  EXPECT_TRUE(tickSaves(frame)) << "message 39 answered 1";
  // 130 seconds exceed the two-minute interval, so only the disabling is left to hold the save
  // back.
  rkClockAdvance(130000);
  EXPECT_EQ(sysKrnlEnableAutoSave(0), 1);
  EXPECT_FALSE(tickSaves(frame)) << "disabled";
}

}  // namespace
