// The language as script texts run for their value: literals and units,
// operators on typed values with their precedence, conversions on
// assignment, texts, arrays and vectors, and the errors of each, as one
// table of texts with the value and tag they leave or the error and line
// they end with.
#include <cmath>
#include <string>

#include "../kernel/kernel_fixture.h"
#include "RkDB32.h"
#include "macro_fixture.h"

namespace {

using macrotest::Outcome;
using macrotest::runText;

// One number column serves both outcomes, with tag choosing its meaning. Rows expecting a text
// must fill textValue, because check compares against it and ignores value.
struct Case {
  const char* text;
  uint16_t tag;       // 0: the run fails
  double value;       // a number, or the error id when the run fails
  const char* textValue = nullptr;
  int line = 1;       // of an error
};

// The tag is compared as well as the value, so 4 as an integer and 4 as a real are different
// results. This is what pins down which operators and conversions keep integers.
void check(const Case& c) {
  SCOPED_TRACE(c.text);
  Outcome o = runText(c.text);
  // A failed run must also leave no result behind, even if earlier statements had produced values;
  // error and line are compared only here.
  if (c.tag == 0) {
    EXPECT_EQ(o.ok, 0);
    EXPECT_EQ(o.tag, mac::kTagNone) << "no result is left";
    EXPECT_EQ(o.error, static_cast<int>(c.value));
    EXPECT_EQ(o.line, c.line);
    return;
  }
  ASSERT_EQ(o.ok, 1) << o.error;
  EXPECT_EQ(o.tag, c.tag);
  if (c.tag == mac::kTagReal) {
    EXPECT_DOUBLE_EQ(o.real, c.value);
  } else if (c.tag == mac::kTagInt) {
    EXPECT_EQ(o.integer, static_cast<int32_t>(c.value));
  } else {
    EXPECT_EQ(o.text, c.textValue);
  }
}

constexpr uint16_t kReal = mac::kTagReal;
constexpr uint16_t kInt = mac::kTagInt;
constexpr uint16_t kText = mac::kTagText;
constexpr uint16_t kFails = 0;

TEST(MacroLanguage, TextsLeaveTheirValueOrEndWithTheirError) {
  // Assignment to an integer rounds halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
  // Plain division gives a real, 7/2 being 3.5, while i /= 2 on an integer drops the fraction and
  // gives 3. With i /= 2.6 the divisor becomes 3 first, and 7 / 3 gives 2. Powers group from the
  // left, so 2 ^ 3 ^ 2 is 8 ^ 2 = 64 and not 2 ^ 9. A leading 0 means octal, so 0x10 + 010 is 16 +
  // 8. An empty text counts as false and "x" as true.
  const Case cases[] = {
      {"7/2;", kReal, 3.5},
      {"7%2;", kInt, 1},
      {"7.0%2;", kFails, 2032},
      {"-7 % 2;", kInt, -1},
      {"1/(4);", kReal, 0.25},
      {"local int i; i = 2.5; i;", kInt, 2},
      {"local int i; i = 3.5; i;", kInt, 4},
      {"local real r; r = 3; r;", kReal, 3},
      {"1:1;", kReal, 45.0},
      {"3 + 1 | 4 + 1;", kInt, 8},  // 3 + (1 | (4 + 1))
      {"6 & 3 + 1;", kInt, 4},      // 6 & (3 + 1)
      {"2 * 3 + 4 * 5 - 1;", kInt, 25},
      {"2 ^ 3 ^ 2;", kReal, 64},    // left to right
      {"- 2 ^ 2;", kReal, 4},       // the prefix binds tighter
      {"1 <> 2;", kInt, 1},
      {"1 >< 1;", kInt, 0},
      {"1 =< 2;", kInt, 1},
      {"3 => 2;", kInt, 1},
      {"2 == 2.0;", kInt, 1},
      {"1 + 2 < 4 && 5;", kInt, 1},
      {"0 || \"\";", kInt, 0},
      {"\"x\" && 1;", kInt, 1},
      {"!0;", kInt, 1},
      {"!0.0;", kReal, 1},
      {"1234567890;", kReal, 1234567890},  // ten digits
      {"123456789;", kInt, 123456789},
      {"0x10 + 010;", kInt, 24},
      {"0xFFFFFFFF;", kReal, 4294967295.0},
      {"1.5e3 + 2d1;", kReal, 1520},
      {"1.2.3;", kFails, 1021},
      {"1e999;", kFails, 1021},
      {"1e5.5;", kFails, 1021},
      {"\"a\" == \"a\";", kFails, 2032},
      {"1 + \"a\";", kFails, 2034},
      {"\"a\" + 1;", kFails, 2032},
      {"-\"a\";", kFails, 2030},
      {"(1, \"a\");", kFails, 2030},
      {"\"abc\";", kText, 0, "abc"},
      {"\"a\\b\";", kText, 0, "a\\b"},  // no escapes
      {"local string s[5]; s = \"abcdefgh\"; s;", kText, 0, "abcde"},
      {"local string s[80]; s = \"abc\"; s;", kText, 0, "abc"},
      {"local string s[5]; s = 5;", kFails, 2033},
      {"local vector v; v = (3, 4); v.x * 10 + v.y;", kReal, 34},
      {"local vector v; v = 1;", kFails, 2033},
      {"local int a[3]; a[1] = 5.4; a[1] + a[0];", kInt, 5},
      {"local int a[3]; a[3];", kFails, 2071},
      {"local int a[3]; a[-1];", kFails, 2071},
      {"local int a[3]; a[1.0];", kFails, 2070},
      {"local real a[2]; a[1] = 2; a[1];", kReal, 2},
      {"local string s[3]; s = \"ab\"; s[1] = 67; s;", kText, 0, "aC"},
      {"local string s[3]; s = \"abc\"; s[3] = 67;", kFails, 2071},  // the terminator stays
      {"local string s[3]; s = \"abc\"; s[3] + 0;", kInt, 0},         // and reads as 0
      {"local int i; i += 2; i *= 3; i -= 1; i;", kInt, 5},
      {"local int i; i = 7; i /= 2; i;", kInt, 3},
      {"local int i; i = 7; i /= 2.6; i;", kInt, 2},  // the value is rounded first
      {"local int i; i = 7; i %= 4; i;", kInt, 3},
      {"local real r; r = 7; r /= 2; r;", kReal, 3.5},
      {"local real r; r = 7; r %= 2.0;", kFails, 2034},
      {"5 += 1;", kFails, 0},  // a literal is no target: "parse error"
      {"_pi;", kReal, 3.141592653589793},
      {"_DEG * _PI;", kReal, 180},
      {"WS_BORDER | WS_VSCROLL;", kInt, 0x00A00000},
      {"LBS_STANDARD;", kInt, 0x00A00002},
      {"# a comment\n// another\n5;", kInt, 5},
      {"x;", kFails, 1004},
      {"1;\n\n2 +;", kFails, 0, nullptr, 3},
      {"1;\n# comment\n1/0;", kFails, 2001, nullptr, 3},
      {"return 7; 8;", kInt, 7},
      {"1; return; 2;", kInt, 1},
      {";", kFails, 0, nullptr, 0},  // no value at all
  };
  for (const Case& c : cases) check(c);
}

TEST(MacroLanguage, DivisionByZeroIsSilentAndLeavesNoResult) {
  // Boxes shown by earlier tests would still be listed, so the list is emptied before the run
  // whose silence is checked.
  rk::clearShownBoxes();
  Outcome o = runText("1/0;");
  EXPECT_EQ(o.ok, 0);
  EXPECT_EQ(o.error, 2001);
  EXPECT_EQ(o.tag, mac::kTagNone);
  EXPECT_TRUE(rk::shownBoxes().empty()) << "errors of texts are not shown";
}

TEST(MacroLanguage, VectorValuesAreFreedOnceUsed) {
  // LeakSanitizer checks that every vector value made here is freed.
  Outcome pair = runText("(3, 4);");
  ASSERT_EQ(pair.ok, 1);
  EXPECT_EQ(pair.tag, mac::kTagVector);
  EXPECT_EQ(pair.x, 3);
  EXPECT_EQ(pair.y, 4);
  // This run drops vectors in several ways: v is overwritten while it holds (3, 4), and (1, 2) is
  // a statement value that the next one replaces. The result 5 shows that v keeps its own
  // components after those values are gone.
  Outcome kept = runText("local vector v; v = (3, 4); v = (5, 6); (1, 2); 7, 8; v.x;");
  ASSERT_EQ(kept.ok, 1);
  EXPECT_EQ(kept.real, 5);
  Outcome assigned = runText("local vector v; v = (3, 4);");
  ASSERT_EQ(assigned.ok, 1) << "the assignment's value is the vector";
  EXPECT_EQ(assigned.tag, mac::kTagVector);
  EXPECT_EQ(assigned.y, 4);
  // The addition fails while the vector and the number are both on the stack, so the error path
  // has to release the vector.
  EXPECT_EQ(runText("(1, 2) + 1;").error, 2032) << "an error frees what the stack holds";
}

TEST(MacroLanguage, StatementsCompileToTheirCode) {
  // The for loop with empty first and third parts produces no code for them.
  ScriptHandle h = sysMacroCreateScriptString("for (;;) break;");
  ASSERT_GT(h, 0);
  // The reference points into the script itself and is valid only until the handle is destroyed
  // below.
  const std::vector<uint32_t>& code = mac::findScript(h)->code;
  // Operands are indexes into this list. The loop's 6 is the body, here the break, and its 9 is
  // the code after the loop. The operation at 3 closes the empty condition. At 4 stands the place
  // of the third part, which holds only the jump back to 0; the body ends with a jump to 4. A
  // change in the size of any operation shifts these numbers.
  const std::vector<uint32_t> expected = {mac::kOpFor, 6, 9, mac::kOpEnd, mac::kOpJump, 0, mac::kOpBreak,
                                          mac::kOpJump, 4, mac::kOpEnd};
  EXPECT_EQ(code, expected);
  EXPECT_EQ(tvsMacroDestroyScriptHandle(h), 1);
  EXPECT_EQ(runText("local int i; for (;;) { i += 1; if (i == 4) break; } i;").integer, 4);
  // s counts the passes for i = 0, 1 and 2, then i becomes 4 and continue tests 4 < 5 directly, so
  // a fourth pass runs. Had continue performed i += 1, i would be 5 and s would stay 3.
  EXPECT_EQ(runText("local int i, s; for (i = 0; i < 5; i += 1) { s += 1; if (i == 2) { i = 4; continue; } } s;")
                .integer,
            4)
      << "continue goes back to the condition without the third part";
}

class MacroUnitTest : public kerneltest::KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    start();
  }
  void TearDown() override {
    // The drawing has to go before the base teardown; 0 means that the test opened none.
    if (drawing_) tvsDbDelete(drawing_);
    KernelTest::TearDown();
  }
  // A length with a unit needs a drawing that has a window, so creating the drawing alone is not
  // enough. The ASSERT checks in here leave only this helper, and the calling test goes on after a
  // failure.
  void openDrawing(uint8_t unit) {
    drawing_ = tvsDbNewCreate();
    ASSERT_NE(drawing_, 0);
    ASSERT_NE(tvsWndCreateWindow(drawing_, "d", nullptr), nullptr);
    EnvUnit u{unit, 0};
    ASSERT_EQ(tvsDbSetEnvUnit(drawing_, &u), 1);
  }
  DrawingId drawing_ = 0;
};

TEST_F(MacroUnitTest, LengthsWithAUnitBecomeTheActiveDrawingsUnit) {
  // This must run before the first openDrawing, while there is still no active drawing.
  EXPECT_EQ(runText("5mm;").error, 1021) << "no drawing window";
  struct UnitCase {
    uint8_t unit;
    const char* text;
    uint16_t tag;
    double value;
  };
  // The rows show unit 0 as millimetres, 1 as metres, 2 as kilometres and 3 as inches. A length
  // already in the drawing's unit keeps its integer type, as 5mm does with unit 0; a converted one
  // is real even when whole, as 2m giving 2000.
  const UnitCase cases[] = {
      {0, "5mm;", mac::kTagInt, 5},      {0, "5 MM;", mac::kTagInt, 5},      {1, "5mm;", mac::kTagReal, 0.005},
      {0, "2m;", mac::kTagReal, 2000},   {0, "1in;", mac::kTagReal, 25.4},  {0, "3 cm;", mac::kTagReal, 30},
      {2, "4000m;", mac::kTagReal, 4},     {3, "25.4mm;", mac::kTagReal, 1},  {0, "1.5m + 1;", mac::kTagReal, 1501},
  };
  for (const UnitCase& c : cases) {
    SCOPED_TRACE(c.text);
    // The previous row's drawing is removed first, so the new one is the only drawing this test
    // has open and its unit applies.
    if (drawing_) tvsDbDelete(drawing_);
    openDrawing(c.unit);
    Outcome o = runText(c.text);
    ASSERT_EQ(o.ok, 1) << o.error;
    EXPECT_EQ(o.tag, c.tag);
    EXPECT_NEAR(c.tag == mac::kTagInt ? o.integer : o.real, c.value, 1e-12);
  }
  // The last row's drawing is still open, so error 1021 comes from the incomplete unit here and
  // not from a missing window, which reports the same id.
  for (const char* bad : {"5 k;", "5 i;", "5 c;"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(runText(bad).error, 1021);
  }
}

}  // namespace
