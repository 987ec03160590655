// The running command's state: locks by command depth (undo, interrupts,
// command types), the cursor parameters by id range, the command's own
// heap, and the command-line values with their ranges, a value the user
// typed over being evaluated from the text.
#include "command_fixture.h"

namespace {

using commandtest::CommandTest;
using commandtest::kDefault;

// Only message 3 counts as a start here, because these tests start their commands with no other
// message.
std::function<uint32_t(uint32_t, WPARAM, LPARAM)> staying(uint32_t onStart = 0x100) {
  return [onStart](uint32_t m, WPARAM, LPARAM) { return m == 3 ? onStart : kDefault; };
}

// Gives each test two depths to work with: base runs at depth 1, and view, being of type 2,
// interrupts it at depth 2. Neither is started in SetUp(), so tests can also check what happens
// with no command.
class StateTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    base = add("StateBase", 0, 0, staying(0x100 | 0x20 | 0x40));
    view = add("StateView", 2, 0, staying(0x2));
  }
  static uint32_t run(CommandRecord* c) { return sysKrnlDispatchCommand(c, 3, nullptr, 0, 0); }
  // Ends the view command (depth 2), back at depth 1.
  static void endView() { sysKrnlResetCurCommand(); }
  // The command line is control 0xD001 inside child 1100 of the frame. It is looked up anew on
  // each call, so no window handle is kept.
  HWND commandLine() const { return GetDlgItem(GetDlgItem(frame, 1100), 0xD001); }
  // The user types over the command line.
  void type(const char* text) {
    SetWindowTextA(commandLine(), text);
    // Setting the text from code does not count as user input, so the modified flag is raised by
    // hand. It marks the text as typed over, which makes the getters evaluate it.
    SendMessageA(commandLine(), EM_SETMODIFY, TRUE, 0);
  }
  CommandRecord* base = nullptr;
  CommandRecord* view = nullptr;
};

// A setter returns the status that holds afterwards, not whether the call succeeded. That is why
// set(0) expects 0, and a refused set(1) at depth 2 expects 0 too.
TEST_F(StateTest, ALockSetAtOneDepthIsLiftedOnlyThereOrAbove) {
  struct Lock {
    const char* what;
    std::function<int()> get;
    std::function<int(int)> set;
  };
  // Type 12 belongs to neither command used here (they are 0 and 2), so this lock can be held
  // while the view command starts.
  const Lock locks[] = {
      {"undo", [] { return tvsCmdGetUndoExecStatus(); }, [](int a) { return tvsCmdSetUndoExecStatus(a); }},
      {"type 12", [] { return tvsCmdGetCommandExecMask(12); }, [](int a) { return tvsCmdSetCommandExecMask(12, a); }},
  };
  for (const Lock& l : locks) {
    SCOPED_TRACE(l.what);
    ASSERT_EQ(run(base), 1u);
    EXPECT_EQ(l.set(0), 0) << "disallowed: the new status";
    EXPECT_EQ(l.get(), 0);
    ASSERT_EQ(run(view), 1u);
    EXPECT_EQ(l.set(1), 0) << "depth 2 may not lift a lock of depth 1";
    EXPECT_EQ(l.get(), 0);
    endView();
    // The same call that failed at depth 2 works now, because ending the view command brought the
    // depth back to that of the lock.
    EXPECT_EQ(l.set(1), 1);
    EXPECT_EQ(l.get(), 1);
    sysKrnlResetAllCommand();
  }
  // The interrupt lock keeps the view command out until it is lifted.
  ASSERT_EQ(run(base), 1u);
  EXPECT_EQ(tvsCmdSetIntrExecStatus(0), 0);
  EXPECT_EQ(run(view), 0u);
  EXPECT_EQ(tvsCmdSetIntrExecStatus(1), 1);
  EXPECT_EQ(run(view), 1u);
  EXPECT_EQ(tvsCmdSetIntrExecStatus(0), 0) << "set at depth 2";
  // The lock was set at depth 2, and ending the whole stack releases it without an explicit call.
  sysKrnlResetAllCommand();
  EXPECT_EQ(tvsCmdGetIntrExecStatus(), 1) << "ending the commands lifts their locks";
  EXPECT_EQ(tvsCmdSetUndoExecStatus(0), 1) << "without a command the lock holds depth 0: allowed";
  EXPECT_EQ(tvsCmdGetCommandExecMask(66), 0) << "a type out of range";
  EXPECT_EQ(tvsCmdSetCommandExecMask(-1, 1), 0);
}

TEST_F(StateTest, AMaskedTypeCannotStart) {
  ASSERT_EQ(run(base), 1u);
  // Masks the type the view command was added with. The mask is checked at the start, and setting
  // all types back to 1 lets the same command in.
  EXPECT_EQ(tvsCmdSetCommandExecMask(2, 0), 0);
  EXPECT_EQ(run(view), 0u);
  EXPECT_EQ(tvsCmdSetAllCommandExecMask(1), 1);
  EXPECT_EQ(run(view), 1u);
}

// Each kind of parameter has a range of 100 ids: integers from 0, reals from 10000, vectors from
// 20000, pointers from 30000. An id outside its range gives 0.
TEST_F(StateTest, CursorParametersAnswerWithinTheirIdRanges) {
  int32_t i = 0;
  EXPECT_EQ(tvsCmdSetCursorIntParam(0, 5), 0) << "no command runs";
  ASSERT_EQ(run(base), 1u);
  struct Case {
    int id;
    int accepted;
  };
  const Case ints[] = {{0, 1}, {99, 1}, {100, 0}, {-1, 0}};
  for (const Case& c : ints) {
    SCOPED_TRACE(c.id);
    // The stored value depends on the id, 7 for id 0 and 106 for id 99, so two ids sharing a slot
    // would show.
    EXPECT_EQ(tvsCmdSetCursorIntParam(c.id, c.id + 7), c.accepted);
    EXPECT_EQ(tvsCmdGetCursorIntParam(c.id, &i), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(i, c.id + 7);
    }
  }
  double r = 0;
  EXPECT_EQ(tvsCmdSetCursorRealParam(10099, 2.5), 1);
  EXPECT_EQ(tvsCmdGetCursorRealParam(10099, &r), 1);
  EXPECT_EQ(r, 2.5);
  EXPECT_EQ(tvsCmdGetCursorRealParam(10100, &r), 0);
  EXPECT_EQ(tvsCmdGetCursorRealParam(9999, &r), 0);
  EXPECT_EQ(tvsCmdGetCursorRealParam(10000, nullptr), 0);
  Vector v{1, 2}, back{};
  EXPECT_EQ(tvsCmdSetCursorVectParam(20000, &v), 1);
  EXPECT_EQ(tvsCmdGetCursorVectParam(20000, &back), 1);
  EXPECT_EQ(back.y, 2);
  EXPECT_EQ(tvsCmdSetCursorVectParam(20000, nullptr), 0);
  void* p = nullptr;
  EXPECT_EQ(tvsCmdSetCursorPntrParam(30099, &v), 1);
  EXPECT_EQ(tvsCmdGetCursorPntrParam(30099, &p), 1);
  // The address itself is stored, not a copy of what it points to, so the object has to outlive
  // the command's use of it.
  EXPECT_EQ(p, &v);
  EXPECT_EQ(tvsCmdGetCursorPntrParam(30100, &p), 0);
  // The setters of state and cursor type return the former value, here the zero of a fresh frame.
  EXPECT_EQ(tvsCmdSetCommandState(9), 0u);
  EXPECT_EQ(tvsCmdGetCommandState(), 9u);
  EXPECT_EQ(tvsCmdSetCursorType(3), 0u);
  EXPECT_EQ(tvsCmdGetCursorType(), 3u);
  // Each command has its own frame: the interrupt starts from zero.
  ASSERT_EQ(run(view), 1u);
  EXPECT_EQ(tvsCmdGetCommandState(), 0u);
  EXPECT_EQ(tvsCmdGetCursorIntParam(0, &i), 1);
  EXPECT_EQ(i, 0);
  endView();
  // The interrupt worked on its own frame, so the 9 set by the command below is back untouched.
  EXPECT_EQ(tvsCmdGetCommandState(), 9u);
}

TEST_F(StateTest, TheCommandsHeapIsMadeOnFirstUseAndGoesWithIt) {
  EXPECT_EQ(tvsCmdLocalAllocPtr(0x40, 16), nullptr) << "no command runs";
  ASSERT_EQ(run(base), 1u);
  auto* block = static_cast<uint8_t*>(tvsCmdLocalAllocPtr(0x40, 32));
  ASSERT_NE(block, nullptr);
  // Flag 0x40 asks for zeroed memory. The last byte is checked, here and again at index 63 after
  // growing, where the added part must be zeroed too.
  EXPECT_EQ(block[31], 0);
  block = static_cast<uint8_t*>(tvsCmdLocalReAllocPtr(block, 64, 0x40));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block[63], 0);
  // 70 KB is 71680 bytes, more than the 65536 of the heap. The heap does not grow, so the request
  // fails and the earlier block stays valid.
  EXPECT_EQ(tvsCmdLocalAllocPtr(0, 70 * 1024), nullptr) << "a fixed 64 KB heap";
  EXPECT_EQ(tvsCmdLocalFreePtr(block), 1);
  EXPECT_EQ(tvsCmdLocalFreePtr(nullptr), 0);
  sysKrnlResetAllCommand();
  EXPECT_EQ(tvsCmdLocalFreePtr(block), 0);
}

TEST_F(StateTest, CommandLineValuesKeepTheirRangesAndTypedTextIsEvaluated) {
  ASSERT_EQ(run(base), 1u);
  int32_t i = 0;
  EXPECT_EQ(tvsCmdSetCommandLineIntRange(5, 4), 0);
  EXPECT_EQ(tvsCmdSetCommandLineIntRange(5, 5), 1) << "equal bounds";
  // The range is now just 5 to 5, so 6 is refused and 5, a bound itself, is accepted: integer
  // bounds are inclusive.
  EXPECT_EQ(tvsCmdSetCommandLineIntValue(6), 0);
  EXPECT_EQ(tvsCmdSetCommandLineIntValue(5), 1);
  EXPECT_EQ(rk::wintest::windowText(commandLine()), "5");
  EXPECT_EQ(tvsCmdGetCommandLineIntValue(&i), 1);
  EXPECT_EQ(i, 5);
  tvsCmdSetCommandLineIntRange(0, 100);
  type("6*7");
  EXPECT_EQ(tvsCmdGetCommandLineIntValue(&i), 1);
  EXPECT_EQ(i, 42) << "the typed text, not the stored value";
  type("6*70");
  // The result is written even though the call answers 0, so callers must look at the return value
  // and not only at the number.
  EXPECT_EQ(tvsCmdGetCommandLineIntValue(&i), 0) << "outside the range";
  EXPECT_EQ(i, 420);
  type("six");
  EXPECT_EQ(tvsCmdGetCommandLineIntValue(&i), 0) << "no value";

  double r = 0;
  EXPECT_EQ(tvsCmdSetCommandLineRealRange(1.0, 0.5), 0);
  EXPECT_EQ(tvsCmdSetCommandLineRealRange(0.5, 2.0), 1);
  struct Case {
    double value;
    uint32_t flags;
    int accepted;
  };
  // Flag 0x20 shuts out both bounds: 0.5 passes without it and fails with it. The only value
  // accepted with 0x20 is 1.0.
  const Case cases[] = {{0.5, 0, 1}, {0.5, 0x20, 0}, {2.0, 0x20, 0}, {1.0, 0x20, 1}, {2.5, 0, 0}, {0.4, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(tvsCmdSetCommandLineRealValue(c.value, c.flags), c.accepted);
  }
  // The rows 2.5 and 0.4 came later but were refused, so they changed neither the value nor its
  // flags. That is why the typed 0.5 below still meets exclusive bounds.
  EXPECT_EQ(tvsCmdGetCommandLineRealValue(&r), 1);
  EXPECT_EQ(r, 1.0);
  type("0.5");
  EXPECT_EQ(tvsCmdGetCommandLineRealValue(&r), 0) << "the bound itself, exclusive since the last value's flags";
  EXPECT_EQ(r, 0.5);
  ASSERT_EQ(tvsCmdSetCommandLineTextValue("plain text", 0), 1);
  EXPECT_EQ(rk::wintest::windowText(commandLine()), "plain text");
  char text[32];
  ASSERT_EQ(tvsCmdGetCommandLineTextValue(text, sizeof text), 1);
  EXPECT_STREQ(text, "plain text");
  sysKrnlResetAllCommand();
  EXPECT_EQ(tvsCmdGetCommandLineTextValue(text, sizeof text), 0) << "no command runs";
  EXPECT_EQ(tvsCmdSetCommandLineIntRange(0, 1), 0);
}

}  // namespace
