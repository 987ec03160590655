// The kernel's settings access: the integer-field reader over every kind of
// field text, and the four profile forwarders through the settings store.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "RkSys32.h"

namespace {

TEST(StringIntValue, ReadsTheNthBlankSeparatedField) {
  struct Case {
    const char* text;
    int n;
    int expected;
  };
  const Case cases[] = {
      {"100 200 300", 1, 100},
      {"100 200 300", 2, 200},
      {"100 200 300", 3, 300},
      {"100 200 300", 4, -1},     // no such field
      {"", 1, -1},                // empty text
      {"100 200 300", 0, -1},     // n below 1 runs out of blanks
      {"100 200 300", -3, -1},
      {"100 ", 2, -1},            // nothing behind the last blank
      {"100  300", 2, 300},       // the empty field's value skips white space
      {"100  300", 3, 300},
      {"  42", 1, 42},            // leading white space
      {"\t-7 8", 1, -7},
      {"+5", 1, 5},
      {"12abc 9", 1, 12},         // digits up to the first other byte
      {"abc 9", 1, 0},            // no digits
      {"- 9", 1, 0},
      {"1\t2", 2, -1},            // only blanks separate fields
      {"99999999999", 1, INT_MAX},  // clamped, never overflowing
      {"-99999999999", 1, INT_MIN},
      {"2147483647 -2147483648", 2, INT_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" n=" << c.n);
    EXPECT_EQ(sysKrnlGetStringIntValue(c.text, c.n, -1), c.expected);
  }
  EXPECT_EQ(sysKrnlGetStringIntValue(nullptr, 1, 17), 17);
}

std::string profileString(const char* section, const char* key, const char* fallback, int size = 260) {
  std::string buffer(static_cast<size_t>(size), '\x7F');
  int length = sysKrnlGetProfileString(section, key, fallback, buffer.data(), size);
  EXPECT_GE(length, 0);
  return buffer.substr(0, static_cast<size_t>(length));
}

TEST(ProfileForwarders, WrittenValuesReadBack) {
  ASSERT_NE(sysKrnlWriteProfileString("System Generation", "DefFileName", "C:\\RAKFEL\\RAKFEL.DEF"), 0);
  EXPECT_EQ(profileString("System Generation", "DefFileName", "none"), "C:\\RAKFEL\\RAKFEL.DEF");

  ASSERT_NE(sysKrnlWriteProfileInt("General", "DbCountMax", -42), 0);
  EXPECT_EQ(sysKrnlGetProfileInt("General", "DbCountMax", 64), -42);
  EXPECT_EQ(profileString("General", "DbCountMax", ""), "-42");  // kept as decimal text

  ASSERT_NE(sysKrnlWriteProfileString("Window", "Position", "1 20 300"), 0);
  EXPECT_EQ(sysKrnlGetStringIntValue(profileString("Window", "Position", "").c_str(), 3, 0), 300);
}

TEST(ProfileForwarders, MissingKeysGiveTheDefault) {
  EXPECT_EQ(profileString("Nowhere", "Nothing", "fallback"), "fallback");
  EXPECT_EQ(sysKrnlGetProfileInt("Nowhere", "Nothing", 15), 15);
}

TEST(ProfileForwarders, ALongValueIsCutToTheBuffer) {
  const std::string value(100, 'v');
  ASSERT_NE(sysKrnlWriteProfileString("General", "Long", value.c_str()), 0);
  std::string shown = profileString("General", "Long", "", 10);
  EXPECT_LE(shown.size(), 9u);
  EXPECT_EQ(shown, value.substr(0, shown.size()));
}

}  // namespace
