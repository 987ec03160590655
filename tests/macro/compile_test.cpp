// Compiles of files and texts: the compile errors with their lines, what a
// failed compile leaves behind (nothing), script numbering and reuse, the
// argument lists of file compiles, and the symbols: member paths, extern
// sharing, names in any case and kernel command names.
#include <string>

#include "../kernel/command_fixture.h"
#include "macro_fixture.h"
#include "members.h"

namespace {

using macrotest::Outcome;
using macrotest::runText;
using macrotest::scriptFile;

// The error a text's compile reports, with its line (0 when it compiles).
struct Compiled {
  // Syntax errors carry the id 0 too, so for them the line and the text tell a failure from a
  // success.
  int id;
  int line;
  std::string text;
};

// Compiles the text without running it and gives the first thing to check after a failure: id,
// line and text. A script that compiles is destroyed at once, so the helper uses up no script
// number.
Compiled compileText(const std::string& text) {
  // Cleared first, so that an error of an earlier compile cannot be taken for this one's.
  mac::lastError() = mac::LastError{};
  ScriptHandle h = sysMacroCreateScriptString(text.c_str());
  if (h > 0) {
    tvsMacroDestroyScriptHandle(h);
    return Compiled{0, 0, ""};
  }
  return Compiled{mac::lastError().id, mac::lastError().line, mac::lastError().text};
}

TEST(MacroCompile, ErrorsAreReportedWithTheirLine) {
  // Each of these is 1025 characters long, and each kind of token has an error of its own: 1020
  // for a number, 1022 for a string and 1024 for a name.
  const std::string longName(1025, 'a');
  const std::string longNumber(1025, '1');
  const std::string longString = "\"" + std::string(1025, 's') + "\";";
  std::string full;
  for (int i = 0; i < 2700; ++i) full += "1;";
  struct Case {
    std::string text;
    int id;
    int line;
    const char* text_ = nullptr;  // the whole text, when checked
  };
  const Case cases[] = {
      {"extern int nosuchGlobal;", 1001, 1},
      {"local int here1;\nextern int here1;", 1001, 2},
      {"global int kindOfThis; extern real kindOfThis;", 1002, 1},
      {"local vector v; v.z;", 1003, 1},
      {"local vector v;\n\nundeclaredName + 1;", 1004, 3},
      {"lab: lab + 1;", 1010, 1},
      {"twice: 1; twice: 2;", 1011, 1},
      {longNumber + ";", 1020, 1},
      {"1.2.3;", 1021, 1},
      {longString, 1022, 1},
      {"\"open\n\";", 1023, 1},
      {longName + " = 1;", 1024, 1},
      {full, 2010, 1},
      {"1;\n2 +;", 0, 2, "parse error"},
      {"string s;", 0, 1, "parse error"},
      {"entity e[2];", 0, 1, "parse error"},
      {"while (1) { int i; }", 0, 1, "parse error"},  // declarations stand at the outer level only
      {std::string(10001, '(') + "1" + std::string(10001, ')') + ";", 0, 1, "parser stack overflow"},
      {std::string(10001, '{') + std::string(10001, '}'), 0, 1, "parser stack overflow"},
      {"local int a[70000];", 1021, 1},
  };
  for (const Case& c : cases) {
    // Some of the texts run to thousands of characters, so the trace shows the first sixty.
    SCOPED_TRACE(c.text.substr(0, 60));
    Compiled got = compileText(c.text);
    EXPECT_EQ(got.id, c.id);
    EXPECT_EQ(got.line, c.line);
    if (c.text_) {
      EXPECT_EQ(got.text, c.text_);
    }
  }
  // 9000 brackets compile where the 10001 in the table overflow, which puts the limit between the
  // two.
  EXPECT_EQ(runText(std::string(9000, '(') + "1" + std::string(9000, ')') + ";").integer, 1)
      << "deep nesting within the parser's stack compiles";
}

TEST(MacroCompile, ErrorLinesCountEveryLineOfALongSource) {
  std::string text;
  for (int i = 1; i < 6000; ++i) text += i % 2 ? "# comment\n" : "\n";
  Compiled compile = compileText(text + "nothingHere;");
  EXPECT_EQ(compile.id, 1004);
  EXPECT_EQ(compile.line, 6000);
  // The division compiles and fails when it runs, so this line number comes from the table kept
  // with the code and not from the parser's own counter.
  Outcome run = runText(text + "1/0;");
  EXPECT_EQ(run.error, 2001);
  EXPECT_EQ(run.line, 6000) << "the run finds the line beyond 5000 entries";
}

TEST(MacroCompile, FileErrorsAreShownWithTheFileAndLine) {
  std::string path = scriptFile("shown.maw", "1;\n\nfoo;\n");
  rk::clearShownBoxes();
  EXPECT_EQ(tvsMacroCreateScriptHandle(path.c_str()), 0);
  ASSERT_EQ(rk::shownBoxes().size(), 1u) << "one box for the first error";
  const std::string expected = path + "(3)" + rkSjis("変数が未定義です") + ", foo";
  // The box may hold more after the name, so its beginning alone is compared: path, line in
  // brackets, message and the name foo.
  EXPECT_EQ(rk::shownBoxes()[0].text.substr(0, expected.size()), expected);
  EXPECT_EQ(tvsMacroCreateScriptHandle((path + ".missing").c_str()), 0);
  EXPECT_EQ(rk::shownBoxes().size(), 1u) << "a file that cannot be opened shows nothing";
}

TEST(MacroCompile, AFailedCompileLeavesNoGlobalAndNoArgumentList) {
  // New globals go in at the head of the list, so the same head pointer after a failed compile
  // means that none was left behind.
  mac::MacroSymbol* before = mac::globalList();
  std::string bad = scriptFile("bad.maw", "global int failedA; real failedB;\n1 +;\n");
  EXPECT_EQ(tvsMacroCreateScriptHandle(bad.c_str()), 0);
  EXPECT_EQ(sysMacCheckReserveWord("failedA"), 0);
  EXPECT_EQ(mac::globalList(), before);
  // This counts the lists of the whole process, so every test that compiles a file must delete its
  // argument list as well as its script.
  EXPECT_EQ(mac::argumentLists().size(), 0u);
  EXPECT_EQ(sysMacroCreateScriptString("global int failedC; 1 +;"), 0);
  EXPECT_EQ(sysMacroRunScriptString("global int failedD; 1 +;", 0), 0);
  EXPECT_EQ(mac::globalList(), before) << "failed text compiles roll their globals back";
  EXPECT_EQ(sysMacroRunScriptString("global int keptE; keptE = 3;", 0), 1);
  // The check ignores case, and it finds keptE because the run succeeded; the failed runs above
  // lost theirs.
  EXPECT_EQ(sysMacCheckReserveWord("KEPTE"), 1) << "a text that ran keeps its globals";
}

TEST(MacroCompile, ScriptsAreNumberedAndNumbersReused) {
  std::string a = scriptFile("a.maw", "1;");
  std::string b = scriptFile("b.maw", "2;");
  ScriptHandle first = tvsMacroCreateScriptHandle(a.c_str());
  ScriptHandle second = tvsMacroCreateScriptHandle(b.c_str());
  ASSERT_GT(first, 0);
  // Two compiles in a row get neighbouring numbers, which the reuse check below builds on.
  EXPECT_EQ(second, first + 1);
  EXPECT_EQ(sysMacroGetScriptNo(), second) << "the newest script is the current one";
  EXPECT_EQ(tvsMacroDestroyScriptHandle(second), 1);
  EXPECT_EQ(tvsMacroDestroyScriptHandle(second), 0) << "gone";
  ScriptHandle third = tvsMacroCreateScriptHandle(a.c_str());
  EXPECT_EQ(third, second) << "the number is given again";
  EXPECT_EQ(sysMacroRunScriptString("1;", 0), 1);
  // A text run that had kept its script would have taken the next free number, third + 1.
  EXPECT_EQ(mac::findScript(third + 1), nullptr) << "a text run leaves no script";
  EXPECT_EQ(sysMacroSetScriptNo(42), 42);
  EXPECT_EQ(sysMacroGetScriptNo(), 42);
  for (ScriptHandle h : {first, third}) {
    EXPECT_EQ(tvsMacroDestroyScriptHandle(h), 1);
    // Destroying a script does not remove its argument list, so each takes a call of its own.
    EXPECT_EQ(sysDelMacroArgumentList(h), 1);
  }
  // A second delete finds nothing and answers 0, and so does a second destroy.
  EXPECT_EQ(sysDelMacroArgumentList(first), 0);
}

TEST(MacroCompile, AFilesGlobalsMakeItsArgumentListNewestFirst) {
  // Two of the four are declared without the word global, and still appear in the list: at the
  // outer level a plain declaration makes a global too.
  std::string path = scriptFile("globals.maw", "global int argFirst; real argSecond;\nglobal int p; int argLast;\n");
  ScriptHandle h = tvsMacroCreateScriptHandle(path.c_str());
  ASSERT_GT(h, 0);
  const mac::ArgumentList* list = mac::findArgumentList(h);
  ASSERT_NE(list, nullptr);
  // The records are copied into pairs so that names, kinds, order and count are compared in one
  // step.
  std::vector<std::pair<std::string, int>> records;
  for (const mac::ArgumentRecord& r : list->records) records.emplace_back(r.name, r.kind);
  EXPECT_EQ(records, (std::vector<std::pair<std::string, int>>{
                         {"argLast", mac::kKindInt}, {"p", mac::kKindInt}, {"argSecond", mac::kKindReal},
                         {"argFirst", mac::kKindInt}}))
      << "a global named p does not end the count";
  // The list outlives its script, so the delete that follows still finds it, once.
  EXPECT_EQ(tvsMacroDestroyScriptHandle(h), 1);
  EXPECT_EQ(sysDelMacroArgumentList(h), 1);
  EXPECT_EQ(sysDelMacroArgumentList(h), 0);
}

TEST(MacroSymbols, MemberPathsReachTheirFields) {
  struct Case {
    const char* text;
    // Since a negative number means an error id here, a row cannot expect a negative result.
    double value;  // or the error when negative
  };
  const Case cases[] = {
      {"local entity v; v.line.sPoint.x = 3; v.line.ePoint.y = 4; v.line.sPoint.x + v.LINE.EPOINT.Y;", 7},
      {"local entity v; v.line.r;", -1003},
      {"local entity v; v.entity = 12; v.entity;", 12},
      {"local entity v; v.diml.textFlag = 5; v.diml.textFlag;", 5},
      {"local entity v; v.atex.attr.dir.y = 0.5; v.atex.attr.heig = 2; v.atex.attr.dir.y * v.atex.attr.heig;", 1},
      {"local entity v; v.atex.attr.str = \"ab\"; v.atex.attr.str[1];", 'b'},
      {"local entity v; v.symb.fName = \"sym\"; v.symb.fName[2];", 'm'},
      {"local entity v; v.line;", -1003},
      {"local entity v; v.line.sPoint.x.y;", -1003},
      {"local strAttr s; s.dir.x = 0.25; s.dir.x;", 0.25},
      {"local strAttr s; s.heig.x;", -1003},
      {"local strAttr s; s.str = \"xyz\"; s.str[2];", 'z'},
      {"local strAttr s; s.heig[0];", -1003},
      {"local vector w; w.y = 2; w.y.x.y.x;", 2},       // five names: the rest is ignored
      {"local vector w; w.x.y.x.y.x.y;", -1003},        // six names
      {"local vector w; w.nosuch;", -1003},
      {"local attr a; a.layNo = 7; a.layNo;", 7},
      {"local subEntity s; s.earc.flag = 1; s.earc.flag;", 1},
      {"local subEntity s; s.atex.attr.heig;", -1003},  // beyond the sub-entity block
      {"local subEntity sa[2]; local entity e; sa[e].atex.lPoint;", -1003},  // read for another variable
      {"local vector va[3]; va[2].y = 9; va[2].y;", 9},
      {"local dlgCtrl d[2]; d[1].cy = 4; d[1].cy;", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Outcome o = runText(c.text);
    if (c.value < 0) {
      EXPECT_EQ(o.ok, 0);
      // The sign is turned back, so -1003 stands for the error 1003.
      EXPECT_EQ(o.error, static_cast<int>(-c.value));
    } else {
      ASSERT_EQ(o.ok, 1) << o.error;
      // An indexed character comes back as its code, so the row that expects 'b' compares with 98.
      // Integers and reals are both compared as doubles.
      EXPECT_EQ(o.tag == mac::kTagInt ? o.integer : o.real, c.value);
    }
  }
  // Fixes the size of the member table, so adding or removing a member name means changing this
  // number too.
  EXPECT_EQ(mac::memberNameCount(), 140);
  // The positions are byte offsets: 712 lies eight bytes before the end of the block.
  EXPECT_EQ(mac::entityMemberPosition(12, "textFlag"), 712) << "the last member of the 720-byte block";
  EXPECT_EQ(mac::entityMemberPosition(26, "point"), 272) << "a symbol's point after its 260-byte name";
}

TEST(MacroSymbols, TextsInBlocksAreCopied) {
  // Most rows change the source after the copy. If the blocks shared one text, the first row would
  // give "xyz" instead of "abc". The row with twenty digits shows that a name is cut to sixteen
  // characters.
  const struct {
    const char* text;
    const char* value;
  } cases[] = {
      {"local dlgCtrl d; local string s[10]; s = \"abc\"; d.str = s; s = \"xyz\"; d.str;", "abc"},
      {"local dlgCtrl a, b; a.str = \"one\"; b = a; a.str = \"two\"; b.str;", "one"},
      {"local dlgCtrl d; d.str;", ""},
      {"local propData a, b; a.name = \"n\"; a.attr = \"v\"; b = a; a.name = \"m\"; a.attr = \"w\"; b.name;", "n"},
      {"local propData a, b; a.attr = \"v\"; b = a; a.attr = \"w\"; b.attr;", "v"},
      {"local propData a; a.name = \"12345678901234567890\"; a.name;", "1234567890123456"},
      {"local propData pa[2]; pa[1].attr = \"x\"; pa[0] = pa[1]; pa[0].attr;", "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Outcome o = runText(c.text);
    ASSERT_EQ(o.ok, 1) << o.error;
    EXPECT_EQ(o.text, c.value);
  }
}

TEST(MacroSymbols, GlobalsAreSharedAndNamesMatchInAnyCase) {
  // A text that ran keeps its globals, so the runs below find sharedCount without declaring it
  // anew.
  ASSERT_EQ(runText("global int sharedCount; sharedCount = 41;").ok, 1);
  EXPECT_EQ(runText("extern int sharedcount; SHAREDCOUNT + 1;").integer, 42);
  // An extern must agree in kind with the global it names; int against real gives 1002.
  EXPECT_EQ(runText("extern real sharedCount;").error, 1002);
  EXPECT_EQ(runText("local int MiXed; mixed = 3; MIXED;").integer, 3);
  // The second declaration makes a new variable that starts at 0, so the 1 stored in the first is
  // out of reach.
  EXPECT_EQ(runText("local int shadow; shadow = 1; local int shadow; shadow;").integer, 0)
      << "a declaration hides the older symbol";
  EXPECT_EQ(sysMacCheckReserveWord("sharedCOUNT"), 1);
  EXPECT_EQ(sysMacCheckReserveWord("while"), 0) << "reserved words are no globals";
}

class MacroCommandNameTest : public commandtest::CommandTest {};

TEST_F(MacroCommandNameTest, AKernelCommandNameBecomesACommandSymbolOfTheScript) {
  int calls = 0;
  ASSERT_NE(add("Probe", 0, 0, [&](uint32_t m, WPARAM, LPARAM) -> uint32_t {
              // Counts message 6 alone, once for each time a script calls the command, and leaves
              // all messages to the default handling.
              if (m == 6) ++calls;
              return commandtest::kDefault;
            }),
            nullptr);
  // The two spellings differ in case but must lead to one symbol.
  ScriptHandle h = sysMacroCreateScriptString("Probe(1); probe(2);");
  ASSERT_GT(h, 0);
  int commands = 0;
  // The comparison adds 1 for each command symbol in the script's list and 0 for any other kind.
  for (mac::MacroSymbol* s = mac::findScript(h)->symbols; s; s = s->next) commands += s->kind == mac::kKindCommand;
  EXPECT_EQ(commands, 1) << "found again in the script's list";
  EXPECT_EQ(tvsMacroDestroyScriptHandle(h), 1);
  // A name that belongs to a kernel command cannot be declared as a variable.
  EXPECT_EQ(compileText("int probe;").id, 1005);
  // A file's script is a macro command's: it may name kernel commands.
  std::string path = scriptFile("calls.maw", "Probe(3);\n");
  ScriptHandle file = tvsMacroCreateScriptHandle(path.c_str());
  EXPECT_GT(file, 0);
  EXPECT_EQ(tvsMacroDestroyScriptHandle(file), 1);
  EXPECT_EQ(sysDelMacroArgumentList(file), 1);
  // The second argument decides: with 0 the command name is refused, with 1 the same text runs.
  EXPECT_EQ(runText("Probe(4); 1;", 0).ok, 0) << "a value typed or read from a file names no command";
  EXPECT_EQ(runText("Probe(4); 1;", 1).ok, 1);
  // Of all the scripts above, one alone got as far as calling the command: the others were
  // compiled and destroyed, or refused.
  EXPECT_EQ(calls, 1);
}

}  // namespace

namespace {

TEST(MacroCompile, ExhaustedMemoryAtAnyStepFailsCleanly) {
  // Every allocation of the kernel's allocator fails from the n-th on: the
  // compile and run either succeed or report error 1000 and leave nothing.
  std::string path = macrotest::scriptFile(
      "memory.maw", "global int memA; local string s[10]; s = \"abc\";\nlocal propData p; p.name = s;\n");
  // The head of the list before the first attempt, used both to check for leftovers and to free
  // the global of the attempt that succeeds.
  mac::MacroSymbol* before = mac::globalList();
  bool succeeded = false;
  // Raising n by one each time moves the failure to the next allocation, until the compile gets
  // through. The bound of 40 ends the loop if it does not.
  for (long n = 0; n < 40 && !succeeded; ++n) {
    SCOPED_TRACE(n);
    rk::clearShownBoxes();
    rkHeapFailAfter(nullptr, n);
    ScriptHandle h = tvsMacroCreateScriptHandle(path.c_str());
    // The count is not set anew before this run, so it goes on with whatever the file's compile
    // left of it.
    Outcome o = runText("local dlgCtrl d; d.str = \"copy\"; (1, 2);");
    // Switches the failures off before the checks and the clean-up, which use the kernel
    // themselves.
    rkHeapFailAfter(nullptr, -1);
    if (h > 0) {
      succeeded = true;
      EXPECT_EQ(tvsMacroDestroyScriptHandle(h), 1);
      EXPECT_EQ(sysDelMacroArgumentList(h), 1);
      // Destroying the script leaves its global memA in the list, so it is freed here to give
      // later tests the list they expect.
      mac::macroFreeGlobalsTo(before);
      continue;
    }
    EXPECT_EQ(mac::globalList(), before);
    // One box for two failing calls: the file's compile shows its error, the text run does not.
    ASSERT_EQ(rk::shownBoxes().size(), 1u);
    EXPECT_NE(rk::shownBoxes()[0].text.find(rkSjis("メモリーが足りません")), std::string::npos);
    // The run either fails or reaches its last statement, whose value is the vector (1, 2).
    EXPECT_TRUE(o.ok == 0 || o.tag == mac::kTagVector);
  }
  // Without this, a compile that fails at every n up to 39 would pass the test.
  EXPECT_TRUE(succeeded);
}

}  // namespace
