// A macro command's run as the kernel drives it through macroCommand: it
// starts, yields to a kernel command, takes each input message as a value
// on its stack and resumes; it ends with its code, with message 5 or with
// "exit" at the step prompt; the debugger's words edit the step count, the
// mode and the breakpoints. The output statements print their arguments.
#include <cstring>
#include <string>

#include "../kernel/command_fixture.h"
#include "RkMac32.h"
#include "RkPlatform.h"
#include "command_procedure.h"
#include "macro_fixture.h"

namespace {

using macrotest::runText;

// Drives macroCommand with scripts compiled from text. The run and the step state are shared by
// the whole process, so TearDown has to put both back.
class MacroCommandTest : public commandtest::CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    // The scripts name this kernel command to make the run yield, so it must be registered before
    // any of them is compiled.
    ASSERT_NE(add("Wait"), nullptr);
    rk::clearShownBoxes();
  }
  void TearDown() override {
    // Message 5 ends a run that a test left waiting. This comes before the scripts are destroyed,
    // since the waiting run still refers to its script's code.
    macroCommand(0, 5, nullptr, 0, 0);
    sysMacroSetStepMode(0);
    mac::stepState() = mac::StepState{};
    for (ScriptHandle h : handles) tvsMacroDestroyScriptHandle(h);
    CommandTest::TearDown();
  }
  // The handle is kept even when the expectation fails, so TearDown sees every compile. A helper
  // that returns a value cannot use the ASSERT macros.
  ScriptHandle compile(const std::string& text) {
    ScriptHandle h = sysMacroCreateScriptString(text.c_str());
    EXPECT_GT(h, 0) << text;
    handles.push_back(h);
    return h;
  }
  // The value that the latest statement dropped from the stack. The reference leads into the live
  // run, so its contents change with each further message.
  static const mac::MacroValueSlot& lastPopped() { return mac::commandRun().lastPopped; }
  std::vector<ScriptHandle> handles;
};

TEST_F(MacroCommandTest, InputMessagesBecomeValuesAndTheRunGoesOn) {
  std::string script = "Wait;\n";
  // Thirteen waits in all give every input below a statement to resume from, and the last "1;"
  // lets the code run to its end.
  for (int i = 0; i < 12; ++i) script += "Wait;\n";
  ScriptHandle h = compile(script + "1;");
  ASSERT_EQ(macroCommand(h, 3, nullptr, 0, 0), mac::kFlagYield) << "the script yields to the command";
  // Messages 20 and 21 carry the address of their value in lParam, so both variables must live as
  // long as the table that points to them.
  double real = 2.5;
  Vector point{3, 4};
  struct Case {
    uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
    uint32_t answer;
    uint16_t tag;
    double value;  // the number, or y of a vector
  };
  // Some values are derived from the message. Message 32 keeps the low 16 bits of lParam, so
  // 0x12345 becomes 0x2345; message 33 takes wParam; message 35 turns 1 into -1 and 1002 into 2.
  const Case cases[] = {
      {20, 0, reinterpret_cast<LPARAM>(&real), mac::kFlagYield, mac::kTagReal, 2.5},
      {19, 0, -7, mac::kFlagYield, mac::kTagInt, -7},
      {21, 0, reinterpret_cast<LPARAM>(&point), mac::kFlagYield, mac::kTagVector, 4},
      {32, 0, 0x12345, mac::kFlagYield, mac::kTagInt, 0x2345},
      {33, 9, 0, mac::kFlagYield, mac::kTagInt, 9},
      {34, 0, 77, 0, mac::kTagMemHndl, 77},
      {35, 1, 0, 0, mac::kTagInt, -1},
      {35, 1002, 0, 0, mac::kTagInt, 2},
      {10, 0, 0, mac::kFlagYield, mac::kTagNone, 0},
      {36, 0, 0, mac::kFlagYield, mac::kTagNone, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(macroCommand(h, c.message, nullptr, c.wParam, c.lParam), c.answer);
    const mac::MacroValueSlot& v = lastPopped();
    ASSERT_EQ(v.tag, c.tag) << "the statement after the wait dropped the input";
    // Starts as the expected number, so for an input without a value the comparison below passes
    // and the tag check alone decides.
    double got = c.value;
    if (c.tag == mac::kTagReal) got = v.value.real;
    if (c.tag == mac::kTagInt || c.tag == mac::kTagMemHndl) got = v.value.integer;
    // A vector slot holds a pointer to its two doubles, and index 1 is y: the point (3, 4) gives
    // 4.
    if (c.tag == mac::kTagVector) got = static_cast<const double*>(v.value.ptr)[1];
    EXPECT_EQ(got, c.value);
  }
  // A text entered outside the step prompt is a value too.
  EXPECT_EQ(macroCommand(h, 18, nullptr, 0, reinterpret_cast<LPARAM>("typed")), mac::kFlagYield);
  ASSERT_EQ(lastPopped().tag, mac::kTagText);
  EXPECT_STREQ(static_cast<const char*>(lastPopped().value.ptr), "typed");
  for (int i = 0; i < 2; ++i) macroCommand(h, 36, nullptr, 0, 0);
  EXPECT_EQ(macroCommand(h, 36, nullptr, 0, 0), 1u) << "the code ended";
  EXPECT_EQ(mac::commandRun().stackBase, nullptr) << "the run's stack went with it";
  EXPECT_EQ(macroCommand(h, 36, nullptr, 0, 0), 1u) << "nothing waits any more";
}

TEST_F(MacroCommandTest, APickAtAnEmptyPlaceGivesThePointAndMinusOne) {
  ScriptHandle h = compile("Wait;\nWait;");
  ASSERT_EQ(macroCommand(h, 3, nullptr, 0, 0), mac::kFlagYield);
  Vector at{10, 20};
  ASSERT_EQ(macroCommand(h, 22, nullptr, 0, reinterpret_cast<LPARAM>(&at)), mac::kFlagYield);
  // The statement's drop took the pick; the point lies under it.
  EXPECT_EQ(lastPopped().tag, mac::kTagInt);
  EXPECT_EQ(lastPopped().value.integer, -1);
  const mac::RunContext& r = mac::commandRun();
  bool point = false;
  // sp points one past the topmost slot, so the live values are those from stackBase up to but not
  // including sp.
  for (const mac::MacroValueSlot* s = r.stackBase; s < r.sp; ++s) {
    if (s->tag == mac::kTagVector && static_cast<const double*>(s->value.ptr)[1] == 20) point = true;
  }
  EXPECT_TRUE(point) << "the point stays on the stack";
}

TEST_F(MacroCommandTest, EndBackEmptyEnterAndOtherMessages) {
  // The numbers between the waits tell how far the run has come: 2 was dropped last at the second
  // wait and 4 at the third. The 6 is not reached, because message 5 ends the run there.
  ScriptHandle h = compile("Wait;\n2;\nWait;\n4;\nWait;\n6;\nWait;");
  EXPECT_EQ(macroCommand(h, 5, nullptr, 0, 0), 0u) << "nothing waits: only the state is reset";
  EXPECT_EQ(macroCommand(h, 41, nullptr, 77, 0), 77u) << "the default procedure answers the rest";
  EXPECT_EQ(macroCommand(h, 15, nullptr, 0, 0), tvsCmdDefCmdProc(nullptr, 15, nullptr, 0, 0));
  EXPECT_EQ(macroCommand(h, 8, nullptr, 1, 0), 1u) << "the selection is cleared";
  ASSERT_EQ(macroCommand(h, 3, nullptr, 0, 0), mac::kFlagYield);
  // Back and empty Enter preset the flag word for the operation that runs
  // again; one that takes no notice runs once and the run goes on.
  EXPECT_EQ(macroCommand(h, 11, nullptr, 0, 0), mac::kFlagYield);
  EXPECT_EQ(macrotest::lastValue(mac::commandRun()), 2);
  EXPECT_EQ(macroCommand(h, 12, nullptr, 0, 0), mac::kFlagYield);
  EXPECT_EQ(macrotest::lastValue(mac::commandRun()), 4);
  EXPECT_EQ(macroCommand(h, 5, nullptr, 0, 0), 0u) << "the waiting operation saw the end";
  EXPECT_EQ(mac::commandRun().stackBase, nullptr);
  EXPECT_EQ(mac::stepState().mode, 0);
  // With the run ended, a further input finds nothing to resume and gets the same 1 as a finished
  // run.
  EXPECT_EQ(macroCommand(h, 36, nullptr, 0, 0), 1u);
  EXPECT_EQ(macroCommand(0, 3, nullptr, 0, 0), 1u) << "no such script";
}

TEST_F(MacroCommandTest, AScriptValueLeavesTheWaitingRunAsItWas) {
  ScriptHandle h = compile("local int i;\ni = 41;\nWait;\ni + 1;\nWait;");
  ASSERT_EQ(macroCommand(h, 3, nullptr, 0, 0), mac::kFlagYield);
  // A copy, not a reference: commandRun gives the live context, which would be compared with
  // itself.
  const mac::RunContext before = mac::commandRun();
  double v = 0;
  // This compiles and runs a second script while the first one waits, so the evaluation must put
  // the shared context back when it is done.
  ASSERT_EQ(tvsMacroGetScriptValueReal("1/2;", &v), 1);
  EXPECT_EQ(v, 0.5);
  const mac::RunContext& after = mac::commandRun();
  EXPECT_EQ(after.sp, before.sp);
  EXPECT_EQ(after.pc, before.pc);
  EXPECT_EQ(after.state, before.state);
  EXPECT_EQ(after.lastPopped.tag, before.lastPopped.tag);
  ASSERT_EQ(macroCommand(h, 36, nullptr, 0, 0), mac::kFlagYield);
  // The 41 was stored before the wait and is read after it, so 42 proves that the local variable
  // survived as well.
  EXPECT_EQ(lastPopped().value.integer, 42) << "the run went on with its own values";
}

TEST_F(MacroCommandTest, TheDebuggerAtTheStepPrompt) {
  ScriptHandle h = compile("local entity v;\nv.line.sPoint = (1.5, 2);\n3;\n4;\n5;\n6;\n7;\n8;");
  tvsCmdSetPromptText("before");
  sysMacroSetStepMode(1);
  ASSERT_EQ(macroCommand(h, 3, nullptr, 0, 0), mac::kFlagStep);
  // At the step prompt, text sent with message 18 is read as a debugger's word, whereas a run
  // waiting on a command takes it as a value.
  auto say = [&](const char* text) { return macroCommand(h, 18, nullptr, 0, reinterpret_cast<LPARAM>(text)); };
  mac::StepState& st = mac::stepState();
  EXPECT_EQ(say("break 12"), mac::kFlagStep);
  EXPECT_EQ(say("BREAK 12"), mac::kFlagStep);
  ASSERT_EQ(st.breakpointCount, 1) << "a breakpoint already set is left alone";
  // The minus removes a number that is set. For one that is not set, as with -7 below, it is
  // ignored and 7 is added.
  EXPECT_EQ(say("break -12"), mac::kFlagStep);
  EXPECT_EQ(st.breakpointCount, 0);
  EXPECT_EQ(say("break -7"), mac::kFlagStep);
  ASSERT_EQ(st.breakpointCount, 1);
  EXPECT_EQ(st.breakpoints[0], 7) << "a new number is added whatever its sign";
  // Thirty numbers are offered while 7 already holds one place, so nineteen of them find room
  // before the count stops at 20.
  for (int line = 100; line < 130; ++line) say(("break " + std::to_string(line)).c_str());
  EXPECT_EQ(st.breakpointCount, 20) << "twenty at most";
  EXPECT_EQ(say("nonsense"), mac::kFlagStep);
  EXPECT_EQ(say("stepstepstep 1"), mac::kFlagStep) << "a word of more than nine characters is no command";
  EXPECT_EQ(say(std::string(5000, 'x').c_str()), mac::kFlagStep);

  EXPECT_EQ(say("STEP 3"), mac::kFlagStep) << "three lines on, the step prompt again";
  char prompt[64];
  tvsCmdGetPromptText(prompt, sizeof prompt);
  // The number in the prompt is the line the run stopped at.
  EXPECT_STREQ(prompt, rkSjis("マクロコマンド(5)"));
  rk::clearShownBoxes();
  EXPECT_EQ(say("print v.line.sPoint"), mac::kFlagStep);
  EXPECT_EQ(say("print nothing.here"), mac::kFlagStep);
  // Two prints but one box: a path that cannot be resolved shows nothing and leaves the step
  // prompt standing.
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(rk::shownBoxes()[0].text, "1.500000000, 2.000000000");
  EXPECT_EQ(say("exit"), 1u) << "the run ends";
  tvsCmdGetPromptText(prompt, sizeof prompt);
  EXPECT_STREQ(prompt, st.savedPrompt) << "the prompt the step prompt replaced";
  EXPECT_EQ(mac::commandRun().stackBase, nullptr);

  // The old breakpoints include 7, which is a line of this script, so "go" would stop there
  // without a fresh state. st refers to the live state, so the assignment resets it in place.
  st = mac::StepState{};
  sysMacroSetStepMode(1);
  ASSERT_EQ(macroCommand(h, 3, nullptr, 0, 0), mac::kFlagStep);
  EXPECT_EQ(say("go"), 1u) << "no breakpoint: the run goes to its end";
}

TEST_F(MacroCommandTest, PrintShowsItsArgumentsAsText) {
  struct Case {
    const char* script;
    std::string shown;
  };
  // Reals are printed with ten significant digits: 0.05 gets eleven decimals because its leading
  // zero does not count, and 12345678901.5 is rounded to 12345678900 with the point kept. Integers
  // print plainly, so -3 and -3.0 differ.
  const Case cases[] = {
      {"print(\"a\", 1, 2.5);", "a12.500000000"},
      {"print(0.05, \" \", 0.5, \" \", -3.0, \" \", -3);", "0.05000000000 0.5000000000 -3.000000000 -3"},
      {"print(1e9, \" \", 12345678901.5, \" \", 1e15);", "1000000000. 12345678900. 1000000000000000."},
      {"local string s[4]; s = \"abc\"; print(s[1]);", "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    rk::clearShownBoxes();
    runText(std::string(c.script) + " 1;");
    ASSERT_EQ(rk::shownBoxes().size(), 1u);
    EXPECT_EQ(rk::shownBoxes()[0].text, c.shown);
    EXPECT_EQ(rk::shownBoxes()[0].caption, "T-Vorn");
    EXPECT_EQ(rk::shownBoxes()[0].style, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
  }
  // The buffer holds 256 characters; each statement empties it.
  rk::clearShownBoxes();
  // The two arguments make 300 characters, so the second is cut after 56 of its 100.
  runText("print(\"" + std::string(200, 'a') + "\", \"" + std::string(100, 'b') + "\"); 1;");
  ASSERT_EQ(rk::shownBoxes().size(), 1u);
  EXPECT_EQ(rk::shownBoxes()[0].text, std::string(200, 'a') + std::string(56, 'b'));
  // Text left over from the full buffer would stand before "next" or leave it no room.
  runText("printPrompt(\"next\"); 1;");
  char prompt[64];
  tvsCmdGetPromptText(prompt, sizeof prompt);
  EXPECT_STREQ(prompt, "next") << "the buffer started empty again";
  rk::clearShownBoxes();
  // No print device is set up here: the output service says so and
  // starts no job.
  runText("lprint(\"paper\"); print(\"after\"); 1;");
  ASSERT_EQ(rk::shownBoxes().size(), 2u);
  EXPECT_NE(rk::shownBoxes()[0].text.find("TrueType"), std::string::npos) << "the refused job's message";
  EXPECT_EQ(rk::shownBoxes()[1].text, "after") << "a print job that cannot start still empties the buffer";
}

}  // namespace
