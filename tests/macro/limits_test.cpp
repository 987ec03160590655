// The bounds of a run: the loop, call and value stacks, zero divisors and
// numbers beyond an integer, the bounded number of operations of a script
// text, runs nested inside commands, and scripts destroyed while they run.
#include <string>

#include "../kernel/command_fixture.h"
#include "macro_fixture.h"

namespace {

using macrotest::Outcome;
using macrotest::runText;

TEST(MacroLimits, StacksEndWithTheirErrors) {
  const char* routine = "deep(int n) { if (n > 0) return deep(n - 1); return 7; }\n";
  // The call with n = 256 is the first frame and the one with n = 1 the 256th; its condition finds
  // the value stack full before a 257th call is tried.
  EXPECT_EQ(runText(std::string(routine) + "deep(256);").error, 2021)
      << "256 frames leave no room for the innermost condition";
  // This routine has no argument and no condition, so nothing but the frames themselves uses the
  // stack and the limit on calls is reached first.
  Outcome calls = runText("f() { return f(); }\nf();");
  EXPECT_EQ(calls.error, 2023) << "the 257th nested call";
  EXPECT_EQ(calls.line, 1);
  // Arguments are pushed before their number is compared with the routine's. That is why 257
  // values end with the stack error, while 255 get as far as the error for too many arguments.
  std::string args = "take(int a) { return a; }\ntake(";
  for (int i = 0; i < 257; ++i) args += i ? ",1" : "1";
  EXPECT_EQ(runText(args + ");").error, 2021) << "257 values pushed";
  std::string fewer = "take(int a) { return a; }\ntake(";
  for (int i = 0; i < 255; ++i) fewer += i ? ",1" : "1";
  EXPECT_EQ(runText(fewer + ");").error, 2061) << "255 values fit";
  std::string left;
  for (int i = 0; i < 17; ++i) left += "while (1) goto out" + std::to_string(i) + "; out" + std::to_string(i) + ":\n";
  Outcome loops = runText(left + "1;");
  EXPECT_EQ(loops.error, 2022) << "loops left by goto fill the loop stack";
  EXPECT_EQ(loops.line, 17);
}

TEST(MacroLimits, ZeroDivisorsAndIntegerOverflowAreFloatingPointErrors) {
  // The smallest integer is written as -2147483647 - 1 because 2147483648 has ten digits and would
  // be read as a real. Dividing it by -1 gives 2147483648, one more than an integer holds. 10 ^
  // 400 exceeds the range of a double, a negative base has no real square root, and 0 : 0 has no
  // direction.
  const char* cases[] = {
      "7 / 0;",
      "7 % 0;",
      "local int i; i = 7; i %= 0;",
      "local int i; i = 7; i /= 0;",
      "local int i; i = 7; i /= 0.4;",  // rounds to 0
      "local real r; r = 1; r /= 0;",
      "local real r; r = 1; r %= 0;",
      "local int i; i = -2147483647 - 1; i /= -1;",
      "0x7FFFFFFF + 1;",
      "local int i; i = 1e10;",
      "10 ^ 400;",
      "(0 - 8) ^ 0.5;",
      "0 : 0;",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    Outcome o = runText(text);
    EXPECT_EQ(o.ok, 0);
    EXPECT_EQ(o.error, 2001);
  }
  // The quotient would overflow as in the division above, but the remainder is 0 and is delivered
  // without an error.
  EXPECT_EQ(runText("local int i; i = -2147483647 - 1; i % -1;").integer, 0);
  EXPECT_EQ(runText("0 : 5;").real, 90) << "a vertical direction";
  EXPECT_EQ(runText("1 / 4; 2 ^ 0.5; 1;").ok, 1) << "an inexact result is no exception";
}

class MacroBoundTest : public kerneltest::KernelTest {};

TEST_F(MacroBoundTest, AScriptTextRunStopsAfterItsBoundOfOperations) {
  // The bound is changed between runs within this test, so each run must pick up the current
  // setting. 100000 operations are enough for the 1000 passes below, whose sum 0 + 1 + ... + 999
  // is 499500.
  setting("Macro", "ScriptTextOperations", "100000");
  Outcome forever = runText("while (1) {}");
  EXPECT_EQ(forever.ok, 0);
  EXPECT_EQ(forever.error, 2024);
  Outcome routine = runText("again() { return again(); }\nlocal int i; i = 1; agn: goto agn;");
  EXPECT_EQ(routine.error, 2024);
  EXPECT_EQ(runText("local int i, s; for (i = 0; i < 1000; i += 1) s += i; s;").integer, 499500);
  setting("Macro", "ScriptTextOperations", "0");
  // If 0 were taken literally, the run would stop before its 10000 passes were done.
  EXPECT_EQ(runText("local int i; while (i < 10000) i += 1; i;").integer, 10000) << "0 means the default bound";
}

class MacroNestingTest : public commandtest::CommandTest {};

TEST_F(MacroNestingTest, TextRunsNestInsideCommandsUpToABound) {
  int depth = 0, deepest = 0;
  // The handler runs a text that calls the same command again, so depth counts the handlers active
  // at once. The outer text is the first run, so handler number k sits inside run number k, and
  // the deepest handler equals the number of runs allowed. The refused run's result is ignored, so
  // every level still returns 1 and the outer text succeeds.
  ASSERT_NE(add("Nest", 0, 0, [&](uint32_t m, WPARAM, LPARAM) -> uint32_t {
              if (m != 6) return commandtest::kDefault;
              ++depth;
              deepest = std::max(deepest, depth);
              sysMacroRunScriptString("Nest(1); 1;", 1);
              --depth;
              return 1;
            }),
            nullptr);
  EXPECT_EQ(runText("Nest(1); 1;", 1).ok, 1);
  EXPECT_EQ(deepest, mac::kRunNestingMax) << "the innermost run is refused";
  // A text evaluated inside a command leaves the command's run as it was.
  ASSERT_NE(add("Probe", 0, 0, [&](uint32_t m, WPARAM, LPARAM) -> uint32_t {
              if (m != 6) return commandtest::kDefault;
              // The inner text replaces the shared result with 4 but must leave the outer call's
              // arguments in reach. It runs without the command flag, and the caller's own flag is
              // checked after the step.
              EXPECT_EQ(sysMacroRunScriptString("2 + 2;", 0), 1);
              EXPECT_EQ(mac::resultCell().value.integer, 4);
              EXPECT_NE(mac::argumentSlot(1), nullptr) << "the call's arguments are still there";
              return 1;
            }),
            nullptr);
  ScriptHandle h = sysMacroCreateScriptString("local int i; i = 5; Probe(i); i;");
  ASSERT_GT(h, 0);
  {
    macrotest::CommandRun run(h);
    EXPECT_TRUE(run.step());
    EXPECT_EQ(macrotest::lastValue(run.context()), 5);
    EXPECT_EQ(run.context().commandContext, 1) << "the caller's flag is kept";
  }
  EXPECT_EQ(tvsMacroDestroyScriptHandle(h), 1);
}

TEST_F(MacroNestingTest, AScriptDestroyedWhileItRunsIsFreedAfterTheRun) {
  // The handler captures h by reference, because the script can be created only after Kill exists
  // as a command and its handle is not known before that.
  ScriptHandle h = 0;
  ASSERT_NE(add("Kill", 0, 0, [&](uint32_t m, WPARAM, LPARAM) -> uint32_t {
              if (m == 6) {
                EXPECT_EQ(tvsMacroDestroyScriptHandle(h), 1);
              }
              return m == 6 ? 1u : commandtest::kDefault;
            }),
            nullptr);
  h = sysMacroCreateScriptString("local int i; Kill(); i = 3; i;");
  ASSERT_GT(h, 0) << mac::lastError().text;
  {
    // The handle is gone at once, as the failed lookup shows, but the code stays alive for the run
    // in progress, so i = 3 is still carried out. The second destroy returns 0 because the handle
    // no longer names a script.
    macrotest::CommandRun run(h);
    EXPECT_TRUE(run.step()) << "the run goes on with its code";
    EXPECT_EQ(macrotest::lastValue(run.context()), 3);
    EXPECT_EQ(mac::findScript(h), nullptr);
  }
  EXPECT_EQ(tvsMacroDestroyScriptHandle(h), 0);
}

}  // namespace
