// Control flow of the stack machine: nested loops, break and continue and
// their errors, gotos and labels, routines with their argument counts and
// the loop depth each caller keeps, the line of a run-time error, and a
// macro command's run that yields to a kernel command or stops at a step
// and resumes where it stopped.
#include <string>

#include "../kernel/command_fixture.h"
#include "macro_fixture.h"

namespace {

using macrotest::CommandRun;
using macrotest::Outcome;
using macrotest::runText;

// n loops nested inside one another, each running its body once.
std::string nestedLoops(int n) {
  std::string text = "local int c[" + std::to_string(n) + "], done;\n";
  // The counters are never set to 0 first: the loops rely on local integers starting at 0. Each
  // condition is then true once, the body raises its own counter to 1, and the next check ends the
  // loop.
  for (int i = 0; i < n; ++i) {
    std::string c = "c[" + std::to_string(i) + "]";
    text += "while (" + c + " < 1) { " + c + " = " + c + " + 1;\n";
  }
  text += "done += 1;\n";
  // One closing brace for each opened loop, then done as the last statement, so that its value is
  // the result: 1, because the innermost body runs once in all.
  text += std::string(n, '}') + "\ndone;";
  return text;
}

TEST(MacroControlFlow, LoopsNestSixteenDeep) {
  Outcome sixteen = runText(nestedLoops(16));
  ASSERT_EQ(sixteen.ok, 1) << sixteen.error;
  EXPECT_EQ(sixteen.integer, 1);
  Outcome seventeen = runText(nestedLoops(17));
  EXPECT_EQ(seventeen.ok, 0);
  EXPECT_EQ(seventeen.error, 2022) << "the seventeenth loop has no room on the loop stack";
  EXPECT_EQ(seventeen.line, 18);
}

TEST(MacroControlFlow, BreakContinueGotoAndLabels) {
  // A value of 0 or more is the integer the text must leave. A negative one is the negated error
  // id, so -2050 stands for error 2050. The exception is -1, for a run that ends without a value
  // and without an error. The line is compared only for negative rows.
  struct Case {
    const char* text;
    int value;  // or the error when negative
    int line;
  };
  // In the two rows with if and else, i starts at 0. In the nested one, binding else to the outer
  // if would leave i at 0, so the expected 2 tells the two readings apart. The skip row gives 0
  // because the jump passes over i = 5, and the again row counts 1, 2, 3, 4 by jumping backwards.
  const Case cases[] = {
      {"local int i; while (1) { i += 1; if (i == 3) break; } i;", 3, 0},
      {"1;\n\nbreak;", -2050, 3},
      {"1;\ncontinue;", -2051, 2},
      {"local int i; goto skip; i = 5; skip: i;", 0, 0},
      {"local int i; again: i += 1; if (i < 4) goto again; i;", 4, 0},
      {"1;\ngoto nowhere;", -2040, 2},
      {"here: here: 1;", -1011, 1},
      {"local int i; while (i < 5) { i += 1; goto out; } out: i;", 1, 0},
      {"local int i; if (i) i = 1; else i = 2; i;", 2, 0},
      {"local int i; if (1) if (0) i = 1; else i = 2; i;", 2, 0},  // else of the nearest if
      {"local int i; end; i = 9;", -1, 0},                            // end stops: no value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Outcome o = runText(c.text);
    if (c.value >= 0) {
      ASSERT_EQ(o.ok, 1) << o.error;
      EXPECT_EQ(o.integer, c.value);
    } else {
      EXPECT_EQ(o.ok, 0);
      // A run stopped by end reports ok as 0 but error as 0 too, so -1 must not be turned into an
      // error id of 1.
      EXPECT_EQ(o.error, c.value == -1 ? 0 : -c.value);
      EXPECT_EQ(o.line, c.line);
    }
  }
}

TEST(MacroControlFlow, RoutinesCheckTheirArgumentsAndKeepEachCallersLoops) {
  const char* routine = "sum(int a, int b) { return a + b; }\n";
  EXPECT_EQ(runText(std::string(routine) + "sum(2, 3);").integer, 5);
  Outcome few = runText(std::string(routine) + "sum(2);");
  EXPECT_EQ(few.error, 2060);
  EXPECT_EQ(few.line, 2);
  EXPECT_EQ(runText(std::string(routine) + "sum(1, 2, 3);").error, 2061);
  EXPECT_EQ(runText("noValue() { 1; }\nnoValue();").integer, 1) << "a plain return gives 1";
  // Each level loops and breaks out of its own loop after the inner call.
  Outcome nested = runText(
      "local int calls;\n"
      "down(int n) { while (1) { calls += 1; if (n > 0) down(n - 1); break; } return 0; }\n"
      "down(5); while (1) { break; } calls;");
  ASSERT_EQ(nested.ok, 1) << nested.error;
  EXPECT_EQ(nested.integer, 6);
  // n runs from 253 down to 0, which makes 254 calls. The last condition needs n and 0 on the
  // stack as well, and 254 + 2 = 256 entries.
  EXPECT_EQ(runText("deep(int n) { if (n > 0) return deep(n - 1); return 7; }\ndeep(253);").integer, 7)
      << "254 nested calls: their frames and the innermost condition fill the value stack";
}

TEST(MacroControlFlow, ParametersHoldComputedNumbersAndReferToVariables) {
  // A number passed as an argument can be changed inside the routine like a variable: inc(5)
  // assigns to n and returns 6. When a variable is passed, the assignment reaches it, so add(x)
  // turns x from 1 into 11. In the last row each addition reads n after the inner call has brought
  // it to 0; separate parameters for each call would give 4 + 3 + 2 + 1 = 10.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"inc(int n) { n = n + 1; return n; }\ninc(5);", 6},
      {"inc(int n) { n += 1; return n; }\ninc(2 * 3);", 7},
      {"local int x; x = 1; add(int n) { n += 10; return 0; }\nadd(x); x;", 11},
      {"twice(real r) { r *= 2; return r; }\ntwice(1.5);", 3},
      {"local real y; set(real r) { r = 4; return 0; }\nset(y); y;", 4},
      // Parameters are shared by all calls: the inner calls leave n at 0.
      {"self(int n) { if (n > 0) return self(n - 1) + n; return 0; }\nself(4);", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Outcome o = runText(c.text);
    ASSERT_EQ(o.ok, 1) << o.error;
    // Both branches become double here, so one expected column serves integer and real results.
    EXPECT_EQ(o.tag == mac::kTagInt ? o.integer : o.real, c.value);
  }
  EXPECT_EQ(runText("put(string t) { t = \"xyz\"; return 1; }\nput(\"abc\");").error, 2032)
      << "a constant text is not written";
  // The same routine that fails on a constant text succeeds with a string variable, because the
  // parameter then refers to writable storage.
  EXPECT_EQ(runText("local string s[8]; put(string t) { t = \"xyz\"; return 1; }\nput(s); s;").text, "xyz");
  EXPECT_EQ(runText("vx(vector v) { return v.x; }\nvx((3, 4));").real, 3);
  EXPECT_EQ(runText("vx(vector v) { return v.x; }\nvx(5);").error, 2031) << "a number is no vector";
}

// Step mode outlives a single run, so it is switched off before the base teardown. A failed ASSERT
// leaves a test early and would otherwise carry the mode into later tests.
class MacroCommandRunTest : public commandtest::CommandTest {
 protected:
  void TearDown() override {
    sysMacroSetStepMode(0);
    CommandTest::TearDown();
  }
};

TEST_F(MacroCommandRunTest, AYieldInsideAConditionResumesFromTheSavedCounter) {
  CommandRecord* probe = add("Probe");
  ASSERT_NE(probe, nullptr);
  // Both operands of && are evaluated even when the left one is false. With i = 1, 2 and 3 the sum
  // s becomes 6; at i = 4 the loop ends, but CALL has run a fourth time. The if makes the fifth
  // call and adds 100, giving 106. A resume that restarted the condition would repeat i += 1 and
  // change the sum.
  const std::string body =
      "local int i, s;\n"
      "f() { Probe; return 1; }\n"
      "g() { return 1; }\n"
      "while ((i += 1) <= 3 && CALL()) s += i;\n"
      "if (CALL()) s += 100;\n"
      "s;";
  auto withCall = [&](const char* call) {
    std::string text = body;
    // The loop ends because neither replacement name contains CALL.
    for (size_t at; (at = text.find("CALL")) != std::string::npos;) text.replace(at, 4, call);
    return text;
  };
  // The run needs the command flag although g never yields: the text still contains f, and its
  // Probe is recognised as a command only with that flag.
  Outcome plain = runText(withCall("g"), 1);
  ASSERT_EQ(plain.ok, 1) << plain.error;
  EXPECT_EQ(plain.integer, 106);

  ScriptHandle h = sysMacroCreateScriptString(withCall("f").c_str());
  ASSERT_GT(h, 0);
  {
    CommandRun run(h);
    int yields = 0;
    bool ok = run.step();
    // Taking the flags after each step tells a yield from the end of the run; the loop goes on
    // only while the step succeeded and asked for a kernel command.
    while (ok && run.takeFlags() == mac::kFlagYield) {
      ++yields;
      EXPECT_EQ(sysKrnlSetMacroCommand(nullptr), probe) << "the command to run next";
      ok = run.step();
    }
    ASSERT_TRUE(ok) << mac::lastError().text;
    EXPECT_EQ(yields, 5) << "four loop conditions and one if";
    EXPECT_EQ(macrotest::lastValue(run.context()), 106) << "as the run without the yields";
    EXPECT_EQ(run.context().sp, run.context().stackBase) << "nothing left on the stack";
  }
  EXPECT_EQ(tvsMacroDestroyScriptHandle(h), 1);
}

TEST_F(MacroCommandRunTest, StepModeStopsBeforeEachNewLine) {
  ScriptHandle h = sysMacroCreateScriptString("1;\n2;\n3;");
  ASSERT_GT(h, 0);
  tvsCmdSetPromptText("waiting");
  ASSERT_EQ(sysMacroSetStepMode(1), 1);
  {
    CommandRun run(h);
    std::vector<std::string> prompts;
    bool ok = run.step();
    while (ok && run.takeFlags() == mac::kFlagStep) {
      char prompt[64];
      tvsCmdGetPromptText(prompt, sizeof prompt);
      prompts.push_back(prompt);
      ok = run.step();
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(prompts, (std::vector<std::string>{rkSjis("マクロコマンド(2)"), rkSjis("マクロコマンド(3)")}));
    EXPECT_STREQ(mac::stepState().savedPrompt, rkSjis("マクロコマンド(2)"))
        << "each stop saves the prompt it replaces";
    EXPECT_EQ(macrotest::lastValue(run.context()), 3);
  }
  // The call returns the mode in force afterwards: 1 here, since 7 is refused, and 0 once stepping
  // is switched off.
  EXPECT_EQ(sysMacroSetStepMode(7), 1) << "an unknown mode changes nothing";
  EXPECT_EQ(sysMacroSetStepMode(0), 0);
  EXPECT_EQ(tvsMacroDestroyScriptHandle(h), 1);
}

TEST_F(MacroCommandRunTest, KernelCommandsTakeTheirArgumentsByHandle) {
  // Handles count from 1, so 0 and n + 1 are probed as the neighbours just outside the valid
  // range; -1 records that there is no slot.
  std::vector<std::vector<int>> seen;  // tags of handles 0 .. n + 1 during each call
  CommandRecord* probe = add("Probe", 0, 0, [&](uint32_t m, WPARAM w, LPARAM) -> uint32_t {
    // Only message 6 carries the call, with the number of arguments in w; other messages go to the
    // default handling.
    if (m != 6) return commandtest::kDefault;
    std::vector<int> tags;
    for (int k = 0; k <= static_cast<int>(w) + 1; ++k) {
      mac::MacroValueSlot* s = mac::argumentSlot(k);
      tags.push_back(s ? s->tag : -1);
    }
    seen.push_back(tags);
    return 1;
  });
  ASSERT_NE(probe, nullptr);
  Outcome o = runText("local real r; Probe(1, r, \"x\"); Probe(); 1;", 1);
  ASSERT_EQ(o.ok, 1) << o.error;
  EXPECT_EQ(runText("Probe();", 1).ok, 0) << "a command that sets no result leaves no value";
  ASSERT_EQ(seen.size(), 3u);
  // The literal 1 arrives with the same reference tag as an integer variable would, while the
  // constant text keeps its plain text tag.
  EXPECT_EQ(seen[0], (std::vector<int>{-1, mac::kTagIntRef, mac::kTagRealRef, mac::kTagText, -1}));
  EXPECT_EQ(seen[1], (std::vector<int>{-1, -1}));
  EXPECT_EQ(mac::argumentSlot(1), nullptr) << "no call in progress";
  EXPECT_EQ(runText("Probe(1);", 0).ok, 0) << "outside a macro command no command is named";
  EXPECT_EQ(seen.size(), 3u);
  // Without parentheses the command is a yield and not a call. The text run fails, yet Probe is
  // left as the command to run next, and the handler has not been entered again.
  EXPECT_EQ(runText("Probe;", 1).ok, 0) << "a text run cannot yield";
  EXPECT_EQ(sysKrnlSetMacroCommand(nullptr), probe);
}

}  // namespace
