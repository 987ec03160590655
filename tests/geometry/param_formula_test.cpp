// Parameter formulas: which names a parameter string registers and reports,
// the macro text of its right-hand side and its value through the macro
// language, the refusals (bad numbers, names the table does not hold,
// overlong names and texts), the syntax check and that it leaves every
// value as it was, and the table's growth into a second block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../RkDB32/db_test_util.h"
#include "../kernel/kernel_fixture.h"
#include "RkDB32.h"
#include "RkEnti32.h"
#include "RkMac32/script_values.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "RkSys32/windows.h"

namespace {

using Slots = char[kRkParamNamesPerString][kRkParamNameSlotSize];

// A variable table from the kernel's heap, every block freed at the end.
class Table {
 public:
  // The readers below take an empty name as the end of the table, so a new block has to start out
  // with empty names.
  Table() { first_ = static_cast<ParamVarBlock*>(sysKrnlGlobalAllocPtr(66, sizeof(ParamVarBlock))); }
  ~Table() {
    while (first_) {
      // The link lies inside the block, so it is read before the block is freed. Blocks chained on
      // by the calls under test are released here too.
      ParamVarBlock* next = first_->next;
      sysKrnlGlobalFreePtr(first_);
      first_ = next;
    }
  }
  // A copy would hold the same chain, and both destructors would free it.
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;
  ParamVarBlock* get() { return first_; }
  // The names in use, in table order.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (ParamVarBlock* b = first_; b; b = b->next)
      for (const ParamVarEntry& e : b->entries) {
        // The first empty name ends the whole table, not just its block. A full block has no empty
        // name, so the loop runs on into the next one.
        if (!e.name[0]) return out;
        out.push_back(e.name);
      }
    return out;
  }
  double value(const std::string& name) const {
    for (ParamVarBlock* b = first_; b; b = b->next)
      for (const ParamVarEntry& e : b->entries)
        if (name == e.name) return e.value;
    // A missing name fails the test without stopping it; the -1 merely lets the caller's
    // comparison go on.
    ADD_FAILURE() << name << " is not in the table";
    return -1;
  }
  int blocks() const {
    int n = 0;
    for (ParamVarBlock* b = first_; b; b = b->next) ++n;
    return n;
  }

 private:
  ParamVarBlock* first_ = nullptr;
};

struct Registered {
  int result;
  std::vector<std::string> reported;
};

// Runs one registration and collects the names it reports. The count starts at 99, above what the
// call should write, so a call that leaves it untouched shows up as a full list of slots; the
// second loop condition keeps that case inside the array.
Registered registerString(const std::string& text, ParamVarBlock* table) {
  Slots slots{};
  uint16_t count = 99;
  int r = sysParamGetParamValue(rkSjis(text.c_str()), slots, &count, table);
  Registered out{r, {}};
  for (uint16_t i = 0; i < count && i < kRkParamNamesPerString; ++i) out.reported.push_back(slots[i]);
  return out;
}

class ParamFormula : public kerneltest::KernelTest {
 protected:
  // The drawing is created last, after the base fixture and start(), and TearDown deletes it
  // before the base is taken down.
  void SetUp() override {
    KernelTest::SetUp();
    start();
    drawing_ = tvsDbNewCreate();
    ASSERT_NE(drawing_, 0);
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped on a failed ASSERT; drawing_ is then still 0 and there
    // is nothing to delete.
    if (drawing_) tvsDbDelete(drawing_);
    KernelTest::TearDown();
  }
  // Registration evaluates new names in the active drawing window.
  void openWindow() { ASSERT_NE(tvsWndCreateWindow(drawing_, "d", nullptr), nullptr); }
  std::string formula(const std::string& text, ParamVarBlock* table, int* result = nullptr) {
    // The preset text tells two refusals apart: an output the call emptied comes back as "<>", an
    // untouched one as "<unset>". A success has no angle brackets.
    char out[kRkParamFormulaSize] = "unset";
    int r = sysParamGetFomulaString(drawing_, rkSjis(text.c_str()), out, table);
    if (result) *result = r;
    return r ? out : "<" + std::string(out) + ">";
  }
  DrawingId drawing_ = 0;
};

// ---------------------------------------------------------------- registration
TEST_F(ParamFormula, RegistrationReportsTheNewRightHandNames) {
  struct Step {
    const char* text;
    int result;
    // Only names new to the table are reported, each once: "X=L*L+M" reports M alone, since L is
    // already there. The left-hand name X is added but not reported.
    std::vector<std::string> reported;
    // Right-hand names go in before the left-hand one, so "W=L+H" on an empty table gives L, H, W.
    // Refused strings leave this list as the row before had it.
    std::vector<std::string> table;  // the table afterwards, in order
  };
  // Each row runs on the table the rows before it left.
  const Step steps[] = {
      {"W=L+H", 1, {"L", "H"}, {"L", "H", "W"}},
      {"W=L+H", 1, {}, {"L", "H", "W"}},
      {"X=L*L+M", 1, {"M"}, {"L", "H", "W", "M", "X"}},
      {"W=x1", 1, {"x1"}, {"L", "H", "W", "M", "X", "x1"}},
      {"W=1x", -1, {}, {"L", "H", "W", "M", "X", "x1"}},
      {"V=2.5", 0, {}, {"L", "H", "W", "M", "X", "x1", "V"}},
      {"A", 0, {"A"}, {"L", "H", "W", "M", "X", "x1", "V", "A"}},
      {"A", -2, {}, {"L", "H", "W", "M", "X", "x1", "V", "A"}},
      {"A+B", -1, {}, {"L", "H", "W", "M", "X", "x1", "V", "A"}},
      {"長さ=幅*2", 1, {"幅"}, {"L", "H", "W", "M", "X", "x1", "V", "A", "幅", "長さ"}},
      {"Z=(1)", 1, {}, {"L", "H", "W", "M", "X", "x1", "V", "A", "幅", "長さ", "Z"}},
  };
  // The table is declared outside the loop because the rows build on each other: the second "A"
  // gives -2 only because the first one registered it.
  Table t;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.text);
    Registered r = registerString(s.text, t.get());
    EXPECT_EQ(r.result, s.result);
    std::vector<std::string> reported, table;
    // The expected names go through the same conversion as the input, so the two sides compare
    // byte for byte, the Japanese names included.
    for (const std::string& n : s.reported) reported.push_back(rkSjis(n.c_str()));
    for (const std::string& n : s.table) table.push_back(rkSjis(n.c_str()));
    EXPECT_EQ(r.reported, reported);
    EXPECT_EQ(t.names(), table);
  }
}

TEST_F(ParamFormula, OverlongNamesAreRefusedNotCut) {
  // Forty characters are the longest name accepted, on its own or behind the equals sign; one more
  // gives -1 wherever the name stands.
  const std::string forty(40, 'n'), fortyOne(41, 'n');
  struct Case {
    std::string text;
    int result;
  } cases[] = {{"W=" + forty, 1},       {"W=" + fortyOne, -1}, {fortyOne + "=L", -1},
               {fortyOne, -1},          {forty, 0},            {"W=L+" + fortyOne + "*2", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Table t;
    EXPECT_EQ(registerString(c.text, t.get()).result, c.result);
    // In the last case L is a good name in front of the overlong one, yet it must not be
    // registered either: the string is refused as a whole.
    if (c.result == -1) {
      EXPECT_TRUE(t.names().empty()) << "a refused string registers nothing";
    }
  }
}

TEST_F(ParamFormula, OnlyTwentyRightHandNamesAreRegistered) {
  std::string text = "W=";
  // Builds W=v0+v1+...+v21, two names more than are taken. v20 and v21 are dropped without a
  // refusal, so the result is still 1 and the last reported name is v19.
  for (int i = 0; i < 22; ++i) text += (i ? "+v" : "v") + std::to_string(i);
  Table t;
  Registered r = registerString(text, t.get());
  EXPECT_EQ(r.result, 1);
  ASSERT_EQ(r.reported.size(), 20u);
  EXPECT_EQ(r.reported.back(), "v19");
  EXPECT_EQ(t.names().size(), 21u) << "twenty names and W";
}

TEST_F(ParamFormula, TheHundredAndFirstNameOpensASecondBlock) {
  Table t;
  // A bare name takes exactly one entry, so n0 to n99 fill the first block. The second block is
  // allocated only when the next name arrives.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(registerString("n" + std::to_string(i), t.get()).result, 0);
  EXPECT_EQ(t.blocks(), 1) << "the hundredth entry fills the block without a terminator";
  EXPECT_EQ(registerString("n100", t.get()).result, 0);
  ASSERT_EQ(t.blocks(), 2);
  EXPECT_STREQ(t.get()->next->entries[0].name, "n100");
  EXPECT_EQ(t.get()->next->prev, t.get());
  EXPECT_EQ(registerString("n100", t.get()).result, -2) << "found in the second block";
  EXPECT_EQ(sysParamSetPrmStrVal("n100", 4.0, t.get()), 1);
  EXPECT_EQ(t.value("n100"), 4.0);
}

TEST_F(ParamFormula, MemoryOutKeepsTheNamesRegisteredSoFar) {
  Table t;
  // Ninety-nine names leave one free entry. `a` takes it, `b` would need a second block, and W is
  // never reached, which makes a hundred names with `a` last.
  for (int i = 0; i < 99; ++i) ASSERT_EQ(registerString("n" + std::to_string(i), t.get()).result, 0);
  int r;
  {
    // The inner scope ends the forced failure right after this one call.
    dbtest::FailAllocationsAfter fail(0);
    r = registerString("W=a+b", t.get()).result;
  }
  EXPECT_EQ(r, 0);
  EXPECT_EQ(t.names().size(), 100u);
  EXPECT_EQ(t.names().back(), "a");
}

// A new name takes the value of the whole string in the active window's
// drawing; without a window it keeps 0.
TEST_F(ParamFormula, NewNamesTakeTheStringsValueInTheActiveDrawing) {
  {
    Table t;
    EXPECT_EQ(registerString("W=10", t.get()).result, 0);
    EXPECT_EQ(t.value("W"), 0.0) << "no drawing window";
  }
  openWindow();
  // A fresh table, because it is on registration that a name takes its value.
  Table t;
  Registered r = registerString("W=10", t.get());
  EXPECT_EQ(r.result, 0);
  EXPECT_TRUE(r.reported.empty());
  EXPECT_EQ(t.value("W"), 10.0);
  EXPECT_EQ(registerString("H=W/4", t.get()).result, 1);
  EXPECT_EQ(t.value("H"), 2.5);
}

// ---------------------------------------------------------------- macro text
TEST_F(ParamFormula, TheFormulaEvaluatesWithTheVariablesValues) {
  Table t;
  Registered r = registerString("W=L/2+5", t.get());
  EXPECT_EQ(r.reported, std::vector<std::string>{"L"});
  EXPECT_EQ(t.names(), (std::vector<std::string>{"L", "W"}));
  ASSERT_EQ(sysParamSetPrmStrVal("L", 10.0, t.get()), 1);
  std::string text = formula("W=L/2+5", t.get());
  // L is replaced by its value and the left-hand side is left out of the text. 10/2+5 gives 10, so
  // the value stored in W below happens to equal L.
  EXPECT_EQ(text, "10/2+5;");
  double value = 0;
  ASSERT_EQ(tvsMacroGetScriptValueReal(text.c_str(), &value), 1);
  EXPECT_EQ(value, 10.0);
  ASSERT_EQ(sysParamSetStrVal("W=L/2+5", value, t.get()), 1);
  EXPECT_EQ(t.value("W"), 10.0);

  ASSERT_EQ(sysParamSetPrmStrVal("L", -4.0, t.get()), 1);
  // The minus sign of the value meets the minus operator here. The test fixes only the result, 2 -
  // (-4) = 6, and not how the text keeps the two apart.
  text = formula("W=2-L", t.get());
  ASSERT_EQ(tvsMacroGetScriptValueReal(text.c_str(), &value), 1) << text;
  EXPECT_EQ(value, 6.0) << "a negative value subtracted";
}

TEST_F(ParamFormula, MacroTexts) {
  Table t;
  // Registers L, K and W. No drawing window is open, so K keeps 0 and appears as the 0 in
  // "(2+1)*2/0-3;"; that text is compared but not evaluated, so the division does no harm.
  registerString("W=L+K", t.get());
  struct Case {
    const char* why;
    double l;
    const char* text;
    const char* macro;  // null: refused
  } cases[] = {
      {"trailing zeros go", 3.0, "W=L", "3;"},
      {"a fraction keeps its digits", 2.5, "W=L", "2.5;"},
      {"six decimals at most", 1.23456789, "W=L", "1.234568;"},
      {"operators and brackets as they stand", 2, "W=(L+1)*2/K-3", "(2+1)*2/0-3;"},
      {"full-width digits and point", 0, "W=１．５", "1.5;"},
      {"ASCII digits", 0, "W=12.25*L", "12.25*0;"},
      {"nothing behind the equals sign", 0, "W=", ";"},
      {"a name the table does not hold", 2, "W=L+H", nullptr},
      {"a malformed number", 2, "W=1x+L", nullptr},
      {"a full-width digit then a letter", 2, "W=１x", nullptr},
      {"no equals sign", 2, "L", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_EQ(sysParamSetPrmStrVal("L", c.l, t.get()), 1);
    int result = -1;
    std::string text = formula(c.text, t.get(), &result);
    if (c.macro) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(text, c.macro);
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(text, "<>") << "the output is left empty";
    }
  }
  char out[kRkParamFormulaSize];
  EXPECT_EQ(sysParamGetFomulaString(static_cast<DrawingId>(drawing_ + 7), "W=L", out, t.get()), 0)
      << "no such drawing";
}

TEST_F(ParamFormula, AMacroTextOver255BytesIsRefused) {
  Table t;
  registerString("W=L", t.get());
  // Written out in plain decimals 1e100 has 101 digits. With the semicolon that is 102 bytes,
  // while three of them with two plus signs come to 306.
  ASSERT_EQ(sysParamSetPrmStrVal("L", 1e100, t.get()), 1);
  int result = -1;
  formula("W=L", t.get(), &result);
  EXPECT_EQ(result, 1) << "one long number fits";
  formula("W=L+L+L", t.get(), &result);
  EXPECT_EQ(result, 0);
  // 254 digits and the semicolon make exactly the 255 bytes allowed; the extra digit further down
  // makes 256.
  std::string ones = "W=" + std::string(254, '1');
  EXPECT_EQ(formula(ones, t.get(), &result), std::string(254, '1') + ";");
  EXPECT_EQ(result, 1) << "255 bytes with the semicolon";
  formula(ones + "1", t.get(), &result);
  EXPECT_EQ(result, 0);
}

TEST_F(ParamFormula, SettingValues) {
  Table t;
  registerString("W=L", t.get());
  EXPECT_EQ(sysParamSetPrmStrVal("L", 2.0, t.get()), 1);
  EXPECT_EQ(sysParamSetPrmStrVal("l", 2.0, t.get()), 0) << "names match with case";
  EXPECT_EQ(sysParamSetPrmStrVal("L", 2.0, nullptr), 0);
  // The right-hand side plays no part in setting a value: `anything` is not in the table and W is
  // set all the same.
  EXPECT_EQ(sysParamSetStrVal("W=anything", 7.0, t.get()), 1);
  EXPECT_EQ(t.value("W"), 7.0);
  EXPECT_EQ(sysParamSetStrVal("Q=L", 7.0, t.get()), 0);
  // The return value alone does not show that something was stored: this call gives 1 although W
  // keeps 7.
  EXPECT_EQ(sysParamSetStrVal("W", 9.0, t.get()), 1) << "no equals sign: nothing set";
  EXPECT_EQ(t.value("W"), 7.0);
  EXPECT_EQ(sysParamSetStrVal("W=L", 9.0, nullptr), 0);
  EXPECT_EQ(sysParamGetParamValue("W=L", nullptr, nullptr, nullptr), 0);
}

// ---------------------------------------------------------------- check
TEST_F(ParamFormula, TheCheck) {
  // The check is stricter than registration. A right-hand name may have 16 characters here but 40
  // there, while a left-hand name of 30 passes; "W=" is invalid although its macro text can be
  // built.
  struct Case {
    std::string text;
    int valid;
  } cases[] = {
      {"W=L*2", 1},
      {"1W=L", 0},
      {"１W=L", 0},
      {"W =L", 0},
      {"W=L　*2", 0},
      {"W=", 0},
      {"W=L*", 0},
      {"W=" + std::string(17, 'a'), 0},
      {"W=" + std::string(16, 'a'), 1},
      {std::string(30, 'w') + "=L", 1},
      {"W=1x", 0},
      {"W", 1},
      {"W=3", 1},
      {"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Table t;
    Slots slots{};
    EXPECT_EQ(sysParamCheckStrData(drawing_, rkSjis(c.text.c_str()), slots, 0, t.get()), c.valid);
  }
  Table t;
  EXPECT_EQ(sysParamCheckStrData(drawing_, "W=L", nullptr, 0, nullptr), 0);
}

TEST_F(ParamFormula, TheCheckTriesNewNamesAtFifteen) {
  Table t;
  // Leaves E and D at 0, as no window is open. That matters for the last case, where 1/D would
  // divide by zero.
  registerString("D=E", t.get());
  Slots slots{};
  // L is new and is tried at 15, so the divisor is 15 - 15 = 0. With N - 14 below it is 1, and the
  // string is valid.
  EXPECT_EQ(sysParamCheckStrData(drawing_, "W=1/(L-15)", slots, 0, t.get()), 0) << "1/0 does not evaluate";
  EXPECT_STREQ(slots[0], "L") << "the name is reported and stays registered";
  EXPECT_EQ(t.names(), (std::vector<std::string>{"E", "D", "L", "W"})) << "right-hand names first";
  EXPECT_EQ(sysParamCheckStrData(drawing_, "V=1/(N-14)", slots, 0, t.get()), 1);
  EXPECT_EQ(sysParamCheckStrData(drawing_, "U=1/D", slots, 0, t.get()), 1)
      << "no new name: valid without evaluating";
}

// The check zeroes the values while it works; every path restores them.
TEST_F(ParamFormula, TheCheckLeavesEveryValueAsItWas) {
  // With a window open registration does evaluate new names, so the zeros expected for them at the
  // end are not merely the result of a missing drawing.
  openWindow();
  // The strings take the check down its different ways out: valid, failing to evaluate at 15,
  // refused for a name or a number, and with new names or none on the right.
  const char* strings[] = {"W=L*2", "W=1/(N-15)", "W=" "aaaaaaaaaaaaaaaaa", "1W=L", "W=1x", "P=Q", "R=3"};
  for (const char* text : strings) {
    SCOPED_TRACE(text);
    Table t;
    // 101 names spill into a second block, so the values have to be restored across the whole
    // chain and not just in the first block.
    for (int i = 0; i < 101; ++i) registerString("n" + std::to_string(i), t.get());
    registerString("W=L+K", t.get());
    // Every entry gets its own non-zero value, so a value left at zero or put back into the wrong
    // entry is noticed.
    for (int i = 0; i < 101; ++i) sysParamSetPrmStrVal(("n" + std::to_string(i)).c_str(), i + 0.5, t.get());
    sysParamSetPrmStrVal("W", 8.0, t.get());
    sysParamSetPrmStrVal("L", 3.0, t.get());
    Slots slots{};
    sysParamCheckStrData(drawing_, text, slots, 0, t.get());
    for (int i = 0; i < 101; ++i) EXPECT_EQ(t.value("n" + std::to_string(i)), i + 0.5);
    EXPECT_EQ(t.value("W"), 8.0);
    EXPECT_EQ(t.value("L"), 3.0);
    EXPECT_EQ(t.value("K"), 0.0);
    for (const std::string& n : t.names()) {
      // Which of these exist depends on the string. The trial value 15 must not stay behind in
      // them.
      if (n == "N" || n == "P" || n == "Q" || n == "R") {
        EXPECT_EQ(t.value(n), 0.0) << n << " is new";
      }
    }
  }
}

}  // namespace
