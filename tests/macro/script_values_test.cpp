// Texts run as scripts for typed values: the value the run leaves, read as
// an integer (a real truncated toward zero), a real (an integer widened)
// or a vector; a text that does not compile or run, or leaves another
// kind, gives nothing.
#include <gtest/gtest.h>

#include <string>

#include "RkMac32.h"
#include "RkPlatform.h"
#include "machine.h"

namespace {

TEST(ScriptValues, RealsFollowTheLanguage) {
  struct Case {
    const char* text;
    double value;
  };
  // "^" binds looser than a prefix minus and groups to the left.
  const Case cases[] = {
      {"1;", 1},        {"-2.5;", -2.5},   {"1/(1/50);", 50}, {"2+3*4;", 14}, {"(2+3)*4;", 20},
      {"2^3^2;", 64},   {"-2^2;", 4},      {"7/2;", 3.5},     {"5;", 5},      {"0x10;", 16},
      {"1e-3*1000;", 1}, {"_pi;", 3.141592653589793},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    double real = 0;
    ASSERT_EQ(tvsMacroGetScriptValueReal(c.text, &real), 1);
    EXPECT_DOUBLE_EQ(real, c.value);
  }
}

TEST(ScriptValues, IntegersTakeRealsTowardZero) {
  struct Case {
    const char* text;
    int ok;
    int32_t value;
  };
  const Case cases[] = {{"2.9;", 1, 2},   {"-2.9;", 1, -2},          {"2147483647;", 1, 2147483647},
                        {"7/2;", 1, 3},   {"-7/2;", 1, -3},          {"1e10;", 0, 0},
                        {"-1e10;", 0, 0}, {"\"text\";", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t value = 0;
    EXPECT_EQ(tvsMacroGetScriptValueInt(c.text, &value), c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
    }
  }
}

TEST(ScriptValues, OnlyAVectorIsAVectorAndItsStorageIsFreed) {
  Vector v{};
  ASSERT_EQ(tvsMacroGetScriptValueVect("(1,2);", &v), 1);
  EXPECT_DOUBLE_EQ(v.x, 1);
  EXPECT_DOUBLE_EQ(v.y, 2);
  EXPECT_EQ(mac::resultCell().tag, 0);  // the copy's storage went with the cell
  EXPECT_EQ(tvsMacroGetScriptValueVect("3;", &v), 0);
  double d = 0;
  EXPECT_EQ(tvsMacroGetScriptValueReal("(1,2);", &d), 0);
  EXPECT_EQ(mac::resultCell().tag, 0);
}

TEST(ScriptValues, TextsThatDoNotRunGiveNothing) {
  const std::string cases[] = {"", "1", "abc;", "10mm;", "1/0;", "(1;", "1);", "1 2;", "+;", rkSjis("任意;")};
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    double d = 0;
    int32_t i = 0;
    Vector v{};
    EXPECT_EQ(tvsMacroGetScriptValueReal(text.c_str(), &d), 0);
    EXPECT_EQ(tvsMacroGetScriptValueInt(text.c_str(), &i), 0);
    EXPECT_EQ(tvsMacroGetScriptValueVect(text.c_str(), &v), 0);
  }
  double d = 0;
  EXPECT_EQ(tvsMacroGetScriptValueReal(nullptr, &d), 0);
  EXPECT_EQ(tvsMacroGetScriptValueReal("1;", nullptr), 0);
}

}  // namespace
