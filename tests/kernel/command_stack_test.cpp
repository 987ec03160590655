// The command stack driven by scripted commands that record every message:
// replacing at the same level, interrupting (suspend and resume with
// message 15), point extraction handing its point down, the fifth frame,
// the interrupt lock, a macro at the base, the executor refusing to be
// entered again, the start checks of each flag, the answers that end,
// restart, unwind or start follow-up commands, and the idle command.
#include "RkDB32.h"
#include "command_fixture.h"

namespace {

using commandtest::CommandTest;
using commandtest::kDefault;
using commandtest::scripts;
using Events = std::vector<std::string>;

// A script that answers its start (3, 4 or 7) with the flags and the rest
// by default.
std::function<uint32_t(uint32_t, WPARAM, LPARAM)> staying(uint32_t onStart = 0x100) {
  // One script covers the three start messages, so the same command can be started through run()
  // with 3 or with 7. The flags are captured by value because the returned function lives on after
  // this call.
  return [onStart](uint32_t m, WPARAM, LPARAM) { return m == 3 || m == 4 || m == 7 ? onStart : kDefault; };
}

// A script that finishes its start at once.
std::function<uint32_t(uint32_t, WPARAM, LPARAM)> finishing() {
  // Answering 0x1 to message 3 ends the command in the same dispatch. Message 7 is not covered, so
  // a selection start would fall through to kDefault.
  return [](uint32_t m, WPARAM, LPARAM) { return m == 3 ? 0x1u : kDefault; };
}

// Returns the executor's own answer: 1 when the start was accepted, 0 when refused. A command that
// finishes at once also gives 1, so tests ask sysCmdGetRunningCommand(0) to learn who is left
// running.
uint32_t run(CommandRecord* c, uint32_t message = 3) { return sysKrnlDispatchCommand(c, message, nullptr, 0, 0); }

// The two commands are of types 0 and 1, and the second still takes the first one's frame: it is
// ended, not suspended, and the frame index stays 0.
TEST_F(CommandTest, AnOrdinaryCommandReplacesTheOrdinaryOneRunning) {
  CommandRecord* a = add("OrdA", 0, 0, staying());
  CommandRecord* b = add("OrdB", 1, 0, staying());
  ASSERT_EQ(run(a), 1u);
  // take() also empties the record, so each later expectation lists only the messages sent since
  // the previous one.
  EXPECT_EQ(take(), (Events{"OrdA:0", "OrdA:3"}));
  EXPECT_EQ(sysCmdGetRunningCommand(0), a);
  ASSERT_EQ(run(b), 1u);
  // The order matters: the old command gets its end message 5 before the new one sees even message
  // 0.
  EXPECT_EQ(take(), (Events{"OrdA:5", "OrdB:0", "OrdB:3"}));
  EXPECT_EQ(sysCmdGetRunningCommand(0), b);
  EXPECT_EQ(sysKrnlGetCommandExecuted(), 0) << "still the base frame";
}

TEST_F(CommandTest, AViewCommandInterruptsAndTheCommandBelowResumes) {
  CommandRecord* a = add("Drawing", 0, 0, staying());
  // The start answer 0x2 is what sets this command apart from the drawing command's 0x100: message
  // 11 reaches the first and is turned away from the second at the end of the test.
  CommandRecord* view = add("View", 2, 0, staying(0x2));
  run(a);
  take();
  ASSERT_EQ(run(view), 1u);
  // The suspend, 15 with 1, reaches the command below before the interrupting one gets any
  // message.
  EXPECT_EQ(take(), (Events{"Drawing:15/1", "View:0", "View:3"}));
  EXPECT_EQ(sysKrnlGetCommandExecuted(), 1);
  EXPECT_EQ(sysCmdGetLowLevelCommand(), a);
  // The view command finishes on its back message.
  scripts()[view].answer = [](uint32_t m, WPARAM, LPARAM) { return m == 11 ? 0x1u : kDefault; };
  // A null command addresses whatever is on top of the stack. The answer 0x1 ends it, which gives
  // message 5 and then the resume, 15 with 0, one frame down.
  ASSERT_EQ(sysKrnlDispatchCommand(nullptr, 11, nullptr, 0, 0), 1u);
  EXPECT_EQ(take(), (Events{"View:11", "View:5", "Drawing:15/0"}));
  EXPECT_EQ(sysCmdGetRunningCommand(0), a);
  EXPECT_EQ(sysKrnlGetCommandExecuted(), 0);
  EXPECT_EQ(sysKrnlDispatchCommand(nullptr, 11, nullptr, 0, 0), 0u) << "the drawing command takes no back message";
}

// Adds a drawing with an active window to the command fixture, because the last point is kept per
// drawing.
class PointExtractionTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    drawing = tvsDbNewCreate();
    ASSERT_NE(drawing, 0);
    window = tvsWndCreateWindow(drawing, "d", nullptr);
    ASSERT_NE(window, nullptr);
    // Creating the window is expected to activate it; nothing here activates it explicitly.
    ASSERT_EQ(tvsWndGetActiveWindow(), window);
  }
  void TearDown() override {
    // The drawing goes first and the base class set-up after it, the reverse of SetUp().
    tvsDbDelete(drawing);
    CommandTest::TearDown();
  }
  DrawingId drawing = 0;
  DrawWindowRecord* window = nullptr;
};

// The command below tells through its start answer how it takes points. With 0x80 alone the last
// point moves from (1, 1) to (12.5, -3); with 1 in the top byte as well, 0x01000080, it stays at
// (1, 1).
TEST_F(PointExtractionTest, TheExtractedPointGoesDownAsMessage21AndBecomesTheLastPointUnlessFree) {
  struct Case {
    const char* why;
    uint32_t belowAnswer;
    bool lastPointSet;
  };
  const Case cases[] = {{"takes points with the last point", 0x80, true},
                        {"a free point keeps the last point", 0x80 | (1u << 24), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Vector start0{1, 1};
    // Set anew in each pass, since the first case moves the last point and the second would
    // otherwise start from 12.5.
    sysDbSetLastPoint(drawing, &start0);
    Vector received{};
    // This script refers to locals of the loop body, so the command has to be off the stack before
    // the pass ends. The reset at the bottom sees to that.
    CommandRecord* below = add("Below", 0, 0, [&](uint32_t m, WPARAM, LPARAM l) {
      if (m == 3) return c.belowAnswer;
      // Message 21 carries the address of the point in its last parameter. The value is copied
      // here so it can be compared after the dispatch has returned.
      if (m == 21) received = *reinterpret_cast<const Vector*>(l);
      return m == 21 ? c.belowAnswer : kDefault;
    });
    // Type 63 stores its point first and then answers 0x80000. That answer ends the command and
    // makes the executor pass the stored point to the frame below.
    CommandRecord* extract = add("Extract", 63, 0, [](uint32_t m, WPARAM, LPARAM) {
      if (m != 3) return kDefault;
      Vector p{12.5, -3};
      sysCmdSetExtractedPoint(&p);
      return 0x80000u;
    });
    run(below);
    take();
    ASSERT_EQ(run(extract), 1u);
    // Type 63 neither suspends nor resumes the command below. It gets its own end message 5 first,
    // and only then does the point travel down.
    EXPECT_EQ(take(), (Events{"Extract:0", "Extract:3", "Extract:5", "Below:21"})) << "no message 15";
    EXPECT_EQ(received.x, 12.5);
    EXPECT_EQ(received.y, -3);
    Vector last;
    sysDbGetLastPoint(drawing, &last);
    EXPECT_EQ(last.x, c.lastPointSet ? 12.5 : 1.0);
    EXPECT_EQ(sysCmdGetRunningCommand(0), below);
    sysKrnlResetAllCommand();
    take();
  }
}

// Types 0, 6, 2 and 45 each open a frame above the one before, which fills all four frames. The
// fifth start fails for want of a frame, and the fourth command stays on top.
TEST_F(PointExtractionTest, AFifthNestedStartIsRefused) {
  CommandRecord* base = add("Base", 0, 0, staying());
  CommandRecord* four = add("Four", 6, 0, staying());
  CommandRecord* five = add("Five", 2, 0, staying());
  CommandRecord* six = add("Six", 45, 0, staying());
  CommandRecord* seven = add("Seven", 63, 0, staying());
  for (CommandRecord* c : {base, four, five, six}) ASSERT_EQ(run(c), 1u);
  // The index counts from 0, so 3 means that four frames are in use.
  EXPECT_EQ(sysKrnlGetCommandExecuted(), 3);
  EXPECT_EQ(run(seven), 0u);
  EXPECT_EQ(sysCmdGetRunningCommand(0), six);
  Events e = take();
  // Only the start message is looked for, so the test holds whether or not the refused command was
  // asked something beforehand.
  EXPECT_EQ(std::count(e.begin(), e.end(), "Seven:3"), 0);
}

TEST_F(CommandTest, WithInterruptsLockedAViewCommandCannotStartButAnOrdinaryOneReplaces) {
  // The lock is set from inside the command's own start message, so it belongs to this command and
  // goes when the command ends.
  CommandRecord* locking = add("Locking", 0, 0, [](uint32_t m, WPARAM, LPARAM) {
    if (m == 3) tvsCmdSetIntrExecStatus(0);
    return m == 3 ? 0x100u : kDefault;
  });
  CommandRecord* view = add("ViewL", 2, 0, staying());
  CommandRecord* other = add("OtherL", 0, 0, staying());
  run(locking);
  EXPECT_EQ(tvsCmdGetIntrExecStatus(), 0);
  // The query by command id has to agree with the real dispatch that follows; both refuse the view
  // command.
  EXPECT_EQ(sysKrnlCanStartCommand(sysCmdGetCommandId(view), 3, 0), 0);
  EXPECT_EQ(run(view), 0u);
  // Replacing needs no new frame, so the interrupt lock does not stand in the way. It also ends
  // the locking command, after which the view command may start.
  EXPECT_EQ(run(other), 1u);
  EXPECT_EQ(tvsCmdGetIntrExecStatus(), 1) << "the ended command's lock is lifted";
  EXPECT_EQ(run(view), 1u);
}

// The level of a start depends on the command type and on the message: the same kind of type 0
// command is refused with message 3 and accepted with message 7.
TEST_F(CommandTest, AMacroAtTheBaseTakesOnlyInterruptsAndTheCommandsItAsksFor) {
  CommandRecord* asked = add("Asked", 0, 0, finishing());
  // Messages 3 and 10 are both answered 0x100 to stay running. Message 10 arrives once the command
  // the macro asked for has ended.
  CommandRecord* macro = add("MacroBase", 48, 0, [asked](uint32_t m, WPARAM, LPARAM) {
    if (m == 3 || m == 10) return 0x100u;
    if (m == 22) {
      // Two steps are needed to start a command from a macro: record it here, then answer 0x400 so
      // that the executor picks it up after this message returns.
      sysKrnlSetMacroCommand(asked);
      return 0x400u;
    }
    return kDefault;
  });
  CommandRecord* ordinary = add("Ordinary", 0, 0, staying());
  CommandRecord* selection = add("Selection", 0, 0, staying());
  CommandRecord* another = add("AnotherMacro", 48, 0, staying());
  ASSERT_EQ(run(macro), 1u);
  EXPECT_EQ(run(ordinary), 0u) << "level 2 over a macro";
  EXPECT_EQ(run(another), 0u) << "level 1 over a macro";
  ASSERT_EQ(run(selection, 7), 1u) << "level 3 opens a frame";
  EXPECT_EQ(sysKrnlGetCommandExecuted(), -1) << "above a macro base the index is negated";
  // Ends only the selection command on top; the macro in the base frame must survive for the rest
  // of the test.
  sysKrnlResetCurCommand();
  EXPECT_EQ(sysCmdGetRunningCommand(0), macro);
  take();
  Vector p{0, 0};
  ASSERT_EQ(sysKrnlDispatchCommand(nullptr, 22, nullptr, 0, reinterpret_cast<LPARAM>(&p)), 1u);
  // The macro is suspended while its command runs and resumed afterwards, and message 10 comes
  // last. The asked command finishes at its start, so the whole round trip fits into one dispatch.
  EXPECT_EQ(take(), (Events{"MacroBase:22", "MacroBase:15/1", "Asked:0", "Asked:3", "Asked:5", "MacroBase:15/0",
                            "MacroBase:10"}));
  // The setter returns the command recorded before. Null shows the record was cleared when it was
  // used, so a later 0x400 cannot start the same command again.
  EXPECT_EQ(sysKrnlSetMacroCommand(nullptr), nullptr) << "the executor took the recorded command";
}

TEST_F(CommandTest, TheExecutorRefusesToBeEnteredFromACommandItCalls) {
  // Starts at a value that is neither of the executor's answers, so a script that never ran cannot
  // pass for a refusal.
  uint32_t inner = 99;
  CommandRecord* other = add("Inner", 0, 0, staying());
  CommandRecord* outer = add("Outer", 0, 0, [&](uint32_t m, WPARAM, LPARAM) {
    // At this moment the outer dispatch is still on the call stack. The nested one must give 0 and
    // leave the stack alone, and the outer start then completes as usual.
    if (m == 3) inner = sysKrnlDispatchCommand(other, 3, nullptr, 0, 0);
    return m == 3 ? 0x100u : kDefault;
  });
  ASSERT_EQ(run(outer), 1u);
  EXPECT_EQ(inner, 0u);
  EXPECT_EQ(sysCmdGetRunningCommand(0), outer);
  // Named messages need a command; 23 goes to nobody through command 0.
  EXPECT_EQ(sysKrnlSendMessage(nullptr, 23, nullptr, 0, 0), 0u);
  EXPECT_EQ(sysKrnlSendMessage(nullptr, 12, nullptr, 0, 0), 0u) << "delivered: 12 answers 0 by default";
  // An answer of 0 looks the same whether a message was delivered or dropped. The record settles
  // it: the running command did get message 12.
  EXPECT_EQ(take().back(), "Outer:12");
  EXPECT_EQ(sysKrnlDispatchCommand(nullptr, 24, nullptr, 0, 0), 0u) << "not an executor message";
  EXPECT_EQ(sysKrnlDispatchCommand(nullptr, 21, nullptr, 0, 0), 0u) << "points with the last point are not taken";
}

// Each row checks one command with an empty stack. The flags are tried with and without the window
// state they depend on, and the check alone and the full query by id must give the same verdict.
TEST_F(CommandTest, TheStartChecksFollowTheFlags) {
  DrawingId drawing = tvsDbNewCreate();
  struct Case {
    const char* why;
    uint32_t flags;
    uint32_t message;
    bool window;
    bool minimised;
    uint32_t askAnswer;
    int expected;
  };
  // askAnswer matters only to the rows with flag 0x2, where message 2 puts the question to the
  // command: 0 refuses the start and 1 allows it. The other rows leave it at 1.
  const Case cases[] = {
      {"plain", 0, 3, false, false, 1, 1},
      {"0x200 refused while SelectMode is set", 0x200, 3, false, false, 1, 0},
      {"0x200 by a selection interrupt", 0x200, 7, false, false, 1, 1},
      {"0x100 while SelectMode is set", 0x100, 3, false, false, 1, 1},
      {"0x4 without a window", 0x4, 3, false, false, 1, 0},
      {"0x4 with a window", 0x4, 3, true, false, 1, 1},
      {"0x4 with a minimised window", 0x4, 3, true, true, 1, 0},
      {"0x10 with a drawing", 0x10, 3, true, false, 1, 1},
      {"0x10 without a window", 0x10, 3, false, false, 1, 0},
      {"0x40 without a selection", 0x40, 3, true, false, 1, 0},
      {"0x2 answered 0", 0x2, 3, false, false, 0, 0},
      {"0x2 answered 1", 0x2, 3, false, false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    DrawWindowRecord* w = nullptr;
    if (c.window) {
      WndCreateParam p{0, 0, 300, 200, c.minimised ? 1 : 0, 1};
      w = tvsWndCreateWindow(drawing, "w", &p);
      ASSERT_NE(w, nullptr);
      tvsWndSetActiveWindow(w);
      // The minimised state is set last, after the activation, so it is the state the check meets.
      if (c.minimised) tvsWndSetWindowState(w, 1);
    }
    uint32_t ask = c.askAnswer;
    CommandRecord* command = add("Checked", 0, c.flags, [ask](uint32_t m, WPARAM, LPARAM) {
      return m == 2 ? ask : m == 3 ? 0x100u : kDefault;
    });
    EXPECT_EQ(sysCmdCheckStartFlags(command, c.message), c.expected);
    EXPECT_EQ(sysKrnlCanStartCommand(sysCmdGetCommandId(command), c.message, 0), c.expected);
    // Command and window both go before the next row, which adds \"Checked\" again. A window left
    // over would let the rows without a window pass the 0x4 and 0x10 checks.
    tvsCmdUnregisterCommand(command);
    if (w) tvsWndDestroyWindow(w);
  }
  tvsDbDelete(drawing);
}

TEST_F(CommandTest, InterruptAnswersResumeTheCommandBelowWithMessage8) {
  // 0x300 is 0x100 together with the selection request 0x200. This test adds no Select command, so
  // the request starts nothing and the command simply stays in the base frame.
  CommandRecord* a = add("Asking", 0, 0, [](uint32_t m, WPARAM, LPARAM) {
    return m == 3 ? 0x300u : m == 8 ? 0x100u : kDefault;
  });
  CommandRecord* view = add("Interrupt", 2, 0, staying(0x2));
  run(a);
  run(view);
  take();
  // 0x2000 ends the interrupting command just as 0x1 does, with 5 and then the resume below, but
  // the command below is also sent message 8 with the value 1.
  scripts()[view].answer = [](uint32_t m, WPARAM, LPARAM) { return m == 11 ? 0x2000u : kDefault; };
  ASSERT_EQ(sysKrnlDispatchCommand(nullptr, 11, nullptr, 0, 0), 1u);
  EXPECT_EQ(take(), (Events{"Interrupt:11", "Interrupt:5", "Asking:15/0", "Asking:8/1"}));
}

// The request is bit 0x200, and the top byte picks the command by its fixed name. For topByte 1
// the answer is 0x01000200 and SelectOutLine starts.
TEST_F(CommandTest, ASelectionRequestStartsTheCommandOfItsTopByteAndAnUnknownOneNothing) {
  CommandRecord* select = add("Select", 0, 0, staying());
  CommandRecord* outline = add("SelectOutLine", 0, 0, staying());
  struct Case {
    uint32_t topByte;
    CommandRecord* started;
  };
  const Case cases[] = {{0, select}, {1, outline}, {2, nullptr}, {3, nullptr}, {0xFF, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topByte);
    uint32_t answer = 0x200 | (c.topByte << 24);
    CommandRecord* asking = add("Requester", 0, 0, [answer](uint32_t m, WPARAM, LPARAM) {
      return m == 3 ? answer : kDefault;
    });
    // The start counts as accepted even when the requested command does not exist; the requester
    // then just keeps running.
    EXPECT_EQ(run(asking), 1u);
    EXPECT_EQ(sysCmdGetRunningCommand(0), c.started ? c.started : asking) << "ClipEnt is not registered";
    if (c.started) {
      EXPECT_EQ(sysKrnlGetCommandExecuted(), 1) << "started above as an interrupt";
    }
    // The stack is emptied before the requester is unregistered, so no frame still holds its
    // record when the next case adds a new one under the same name.
    sysKrnlResetAllCommand();
    tvsCmdUnregisterCommand(asking);
  }
}

TEST_F(CommandTest, FollowUpAnswersRestartEndAllAndStartTheExecCommand) {
  int starts = 0;
  // Counts its starts so that only the first answers 0x800, the restart. A script giving that
  // answer each time would ask for a restart after every start.
  CommandRecord* restarting = add("Restarting", 0, 0, [&](uint32_t m, WPARAM, LPARAM) {
    if (m != 3) return kDefault;
    return ++starts == 1 ? 0x800u : 0x100u;
  });
  ASSERT_EQ(run(restarting), 1u);
  // A restart repeats message 3 alone; message 0 is not sent a second time.
  EXPECT_EQ(take(), (Events{"Restarting:0", "Restarting:3", "Restarting:3"}));
  CommandRecord* exec = add("Execd", 0, 0, staying());
  // The setter returns the command set before, and null means there was none.
  EXPECT_EQ(sysCmdSetExecCommand(exec), nullptr);
  // The answer 0x20000 starts the stored command in place of the one that gave it. The trace
  // further down shows this: AsksExec gets no message there, and the stack is empty once Execd has
  // ended.
  CommandRecord* asking = add("AsksExec", 0, 0, staying(0x20000));
  ASSERT_EQ(run(asking), 1u);
  EXPECT_EQ(sysCmdGetRunningCommand(0), exec);
  CommandRecord* view = add("ViewEnd", 2, 0, [](uint32_t m, WPARAM, LPARAM) { return m == 3 ? 0x4000u : kDefault; });
  take();
  ASSERT_EQ(run(view), 1u);
  // 0x4000 ends the command that answers it and then those below. The lower one is resumed before
  // it gets its end message 5.
  EXPECT_EQ(take(), (Events{"Execd:15/1", "ViewEnd:0", "ViewEnd:3", "ViewEnd:5", "Execd:15/0", "Execd:5"}));
  EXPECT_EQ(sysCmdGetRunningCommand(0), nullptr);
}

// A command with flag 0x8 that finishes at its start takes no frame: it gets no message 5, and the
// running command is not suspended. That one only learns of it through message 16.
TEST_F(CommandTest, UndoFinishingBesideTheStackTellsTheRunningCommand) {
  CommandRecord* drawing = add("Drawer", 0, 0, staying());
  CommandRecord* undo = add("Undo", 0, 0x8, finishing());
  run(drawing);
  take();
  ASSERT_EQ(run(undo), 1u);
  EXPECT_EQ(take(), (Events{"Undo:0", "Undo:3", "Drawer:16"}));
  EXPECT_EQ(sysCmdGetRunningCommand(0), drawing) << "nothing was ended";
}

TEST_F(CommandTest, ExitAnswerUnwindsAndClosesTheApplication) {
  CommandRecord* a = add("Running", 0, 0, staying());
  // The answer 0x40000 comes from an interrupting command, so the unwinding has to end the
  // suspended command below as well before the frame window closes.
  CommandRecord* exit = add("Quit", 2, 0, [](uint32_t m, WPARAM, LPARAM) { return m == 3 ? 0x40000u : kDefault; });
  run(a);
  ASSERT_EQ(run(exit), 1u);
  EXPECT_EQ(sysCmdGetRunningCommand(0), nullptr);
  EXPECT_FALSE(IsWindow(frame)) << "no drawing window: the frame goes";
}

TEST_F(CommandTest, TheIdleCommandStartsWheneverTheStackEmpties) {
  // The program is stopped and started around the setting so that the new value is in force. The
  // commands are added afterwards, to the fresh start.
  stop();
  setting("System Generation", "IdleSelect", "1");
  frame = start();
  CommandRecord* select = add("Select", 0, 0, staying());
  CommandRecord* once = add("Once", 0, 0, finishing());
  ASSERT_EQ(run(once), 1u);
  // Nobody dispatches Select here. It is started by name as soon as the frame of the finished
  // command is free, still within the same run() call.
  EXPECT_EQ(take(), (Events{"Once:0", "Once:3", "Once:5", "Select:0", "Select:3"}));
  EXPECT_EQ(sysCmdGetRunningCommand(0), select);
}

TEST_F(CommandTest, CallsFromAMacroAndCommandLineTexts) {
  // The call arrives as message 6 with the argument in the first parameter: 5 comes back as 105. A
  // delivered -1 would wrap round to 99, so the 0 expected below shows that a negative argument is
  // refused without asking the command.
  CommandRecord* called = add("Called", 0, 0, [](uint32_t m, WPARAM w, LPARAM) {
    return m == 6 ? static_cast<uint32_t>(w) + 100 : kDefault;
  });
  EXPECT_EQ(sysKrnlCallCommand(called, 5), 105u);
  EXPECT_EQ(sysKrnlCallCommand(called, -1), 0u);
  EXPECT_EQ(sysKrnlCallCommand(nullptr, 1), 0u);
  EXPECT_EQ(sysCmdGetRunningCommand(0), nullptr) << "no frame is taken";
  CommandRecord* named = add("ByName", 0, 0, staying());
  // The name is found although the case differs from the one it was registered with.
  EXPECT_EQ(sysKrnlExecCommandLine("byname"), 1);
  EXPECT_EQ(sysCmdGetRunningCommand(0), named);
  // A text that names no command would go to the command _DirectMacro, which is added only after
  // this check; until then the text is refused.
  EXPECT_EQ(sysKrnlExecCommandLine("1 + 2"), 0) << "no direct macro";
  add("_DirectMacro", 0, 0, staying());
  EXPECT_EQ(sysKrnlExecCommandLine("_directmacro"), 0) << "its own name is refused";
  EXPECT_EQ(sysKrnlQueryExecCommandLine(), 1);
}

}  // namespace

namespace {

// Creating a window activates it. Message 13 carries the window that was active before, and
// message 14 packs the old drawing into the high word and the new one into the low word: going
// from drawing 1 to 2 gives 0x10002.
TEST_F(CommandTest, ActivatingDrawingWindowsTellsTheRunningCommandWithTheOldOnes) {
  std::vector<std::pair<uint32_t, LPARAM>> seen;
  CommandRecord* listener = add("Listener", 0, 0, [&](uint32_t m, WPARAM, LPARAM l) {
    if (m == 13 || m == 14) seen.emplace_back(m, l);
    return m == 3 ? 0x100u : kDefault;
  });
  ASSERT_EQ(run(listener), 1u);
  DrawWindowRecord* a = tvsWndCreateWindow(1, "a", nullptr);
  DrawWindowRecord* b = tvsWndCreateWindow(2, "b", nullptr);
  DrawWindowRecord* c = tvsWndCreateWindow(2, "c", nullptr);
  using Seen = std::vector<std::pair<uint32_t, LPARAM>>;
  EXPECT_EQ(seen, (Seen{{13, 0}, {14, 1}, {13, reinterpret_cast<LPARAM>(a)}, {14, (1 << 16) | 2},
                        {13, reinterpret_cast<LPARAM>(b)}}))
      << "the same drawing sends no 14";
  seen.clear();
  EXPECT_EQ(tvsWndSetActiveWindow(c), nullptr) << "already active: nothing sent";
  EXPECT_TRUE(seen.empty());
  // A real change returns the window that was active, while activating the active one returns
  // null. Callers cannot tell that null from having had no window at all.
  EXPECT_EQ(tvsWndSetActiveWindow(a), c);
  EXPECT_EQ(seen, (Seen{{13, reinterpret_cast<LPARAM>(c)}, {14, (2 << 16) | 1}}));
  seen.clear();
  // Destroying windows moves the activation on, so more messages may come in between. Only the
  // last one is fixed: old drawing 2, new drawing 0.
  for (DrawWindowRecord* w : {a, b, c}) tvsWndDestroyWindow(w);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), (std::pair<uint32_t, LPARAM>{14, (2 << 16) | 0})) << "the last one leaves no drawing";
}

}  // namespace
