// Texts evaluated as numeric expressions for typed values: integers stay
// integers under + - *, division and powers give reals, a pair is a
// vector, and anything that is no number (names, units, text, a zero
// divisor, an overflow, unbalanced or too deep parentheses) evaluates to
// nothing.
#include <gtest/gtest.h>

#include <string>

#include "RkMac32.h"
#include "RkPlatform.h"

namespace {

TEST(ScriptValues, NumericExpressionsEvaluate) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {
      {"1", 1},          {"-2.5;", -2.5},       {"1/(1/50);", 50}, {"2+3*4", 14},   {"(2+3)*4", 20},
      {"2^3^2", 512},    {"-2^2", -4},          {"2^-1", 0.5},     {".5e1", 5},     {" 1 - - 1 ", 2},
      {"7/2", 3.5},      {"1e-3*1000", 1},      {"5.", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double real = 0;
    ASSERT_EQ(tvsMacroGetScriptValueReal(c.text, &real), 1);
    EXPECT_DOUBLE_EQ(real, c.value);
  }
}

TEST(ScriptValues, IntegersStayIntegersAndRealsConvertTowardZero) {
  struct Case {
    const char* text;
    int ok;
    int32_t value;
  };
  const Case cases[] = {{"2147483647", 1, 2147483647}, {"-2147483648", 1, -2147483647 - 1}, {"7/2", 1, 3},
                        {"-7/2", 1, -3},              {"2147483647+1", 0, 0},            {"1e10", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t value = 0;
    EXPECT_EQ(tvsMacroGetScriptValueInt(c.text, &value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(ScriptValues, APairIsAVectorAndOnlyAVector) {
  Vector v{};
  ASSERT_EQ(tvsMacroGetScriptValueVect("1.5, -(2*2);", &v), 1);
  EXPECT_DOUBLE_EQ(v.x, 1.5);
  EXPECT_DOUBLE_EQ(v.y, -4);
  EXPECT_EQ(tvsMacroGetScriptValueVect("3", &v), 0);
  double d = 0;
  EXPECT_EQ(tvsMacroGetScriptValueReal("1, 2", &d), 0);
}

TEST(ScriptValues, AnythingElseEvaluatesToNothing) {
  std::string deep(300, '(');
  deep += "1";
  deep += std::string(300, ')');
  const std::string cases[] = {
      "",     ";",      "abc",  "10mm",   "1/0",   "1/(2-2)", "(1",    "1)",  "1 2",    "1;;", "1e999",
      "1e",   "..5",    "1,2,3", "+",     deep,    rkSjis("任意"), "1e308*10", "0x10",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    double d = 0;
    int32_t i = 0;
    Vector v{};
    EXPECT_EQ(tvsMacroGetScriptValueReal(text.c_str(), &d), 0);
    EXPECT_EQ(tvsMacroGetScriptValueInt(text.c_str(), &i), 0);
    EXPECT_EQ(tvsMacroGetScriptValueVect(text.c_str(), &v), 0);
  }
  EXPECT_EQ(tvsMacroGetScriptValueReal(nullptr, nullptr), 0);
}

}  // namespace
