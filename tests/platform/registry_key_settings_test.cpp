// The settings store under the registry's rules (what the launcher's
// exports do): the default when a value is missing or does not fit, the
// zero counted in a read value's length, integers from leading digits,
// every argument needed, and names too long for the registry's key
// buffers refused.
#include <gtest/gtest.h>

#include <string>

#include "RkPlatform.h"
#include "RkRtl32.h"

namespace {

// Pairs the returned count with the text up to the first zero, so a row can check that the two
// agree.
struct Read {
  int result;
  std::string text;
};

// Offers the call only `size` of the `size` + 4 bytes, all filled with 0x7F, so a write past the
// end changes one of the last four. The fill holds no zero, so an empty text means the call wrote
// a zero at the front.
Read query(const char* section, const char* key, const char* def, int size) {
  std::string buffer(static_cast<size_t>(size) + 4, '\x7F');
  Read r;
  r.result = rkRegKeyQueryString(section, key, def, buffer.data(), size);
  EXPECT_EQ(buffer.substr(static_cast<size_t>(size)), "\x7F\x7F\x7F\x7F") << "nothing past the buffer";
  r.text = buffer.c_str();
  return r;
}

TEST(RegistryKeySettings, StringsAreReadWholeOrTheDefaultIsUsed) {
  // With its zero "abcd" takes five bytes, and the sizes 5, 4 and 2 below lie around that need.
  ASSERT_EQ(rkRegKeySetString("General", "Name", "abcd"), 1);
  struct Case {
    const char* why;
    const char* section;
    const char* def;
    int size;
    int result;
    const char* text;
  };
  // At size 4 the stored "abcd" needs 5 bytes, so the default "x" is used and its length 1 comes
  // back without the zero. At size 3 the default "xyz" needs 4 as well, which leaves 0 and an
  // empty text.
  const Case cases[] = {
      {"missing section: the default and its length", "Nowhere", "abc", 10, 3, "abc"},
      {"a buffer one byte larger than the default", "Nowhere", "abc", 4, 3, "abc"},
      {"a default as long as the buffer", "Nowhere", "abc", 3, 0, ""},
      {"a stored value with room: the count with its zero", "General", "x", 5, 5, "abcd"},
      {"a stored value as long as the buffer: the default", "General", "x", 4, 1, "x"},
      {"a stored value longer than the buffer: the default", "General", "x", 2, 1, "x"},
      {"neither fits", "General", "xyz", 3, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Read r = query(c.section, "Name", c.def, c.size);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.text, c.text);
  }
}

TEST(RegistryKeySettings, IntegersAreTheValueOfLeadingDigits) {
  struct Case {
    const char* stored;  // null: no value
    int expected;
  };
  // "abc" and the empty text are stored values, so they give 0 and not the default 99. 2147483648
  // is one above the largest int and is held at 2147483647.
  const Case cases[] = {{"12abc", 12}, {"abc", 0}, {"", 0},      {" -7x", -7},
                        {"+15", 15},   {nullptr, 99}, {"2147483648", 2147483647}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "missing");
    // The rows overwrite one key, so the null row has to ask for another name; "K" still holds the
    // text of the row before.
    if (c.stored) {
      ASSERT_EQ(rkRegKeySetString("Int", "K", c.stored), 1);
    }
    EXPECT_EQ(rkRegKeyQueryInt("Int", c.stored ? "K" : "Missing", 99), c.expected);
  }
  // Forty digits and their zero need 41 bytes, so the default 5 comes back instead of a value held
  // at the largest int.
  ASSERT_EQ(rkRegKeySetString("Int", "Long", std::string(40, '7').c_str()), 1);
  EXPECT_EQ(rkRegKeyQueryInt("Int", "Long", 5), 5) << "a value that does not fit the 40-byte text gives the default";
  ASSERT_EQ(rkRegKeySetInt("Int", "Negative", -5), 1);
  char text[8] = "";
  // Reading through the other call shows that both share one store; its count, 2, leaves out the
  // zero.
  EXPECT_EQ(RegQueryStringValue("Int", "Negative", "", text, sizeof text), 2) << "stored as -5, one store";
  EXPECT_STREQ(text, "-5");
}

TEST(RegistryKeySettings, EveryArgumentIsNeeded) {
  // The "x" must outlast the five refused string reads below.
  char buffer[8] = "x";
  EXPECT_EQ(rkRegKeyQueryString(nullptr, "K", "d", buffer, sizeof buffer), 0);
  EXPECT_EQ(rkRegKeyQueryString("S", nullptr, "d", buffer, sizeof buffer), 0);
  EXPECT_EQ(rkRegKeyQueryString("S", "K", nullptr, buffer, sizeof buffer), 0);
  EXPECT_EQ(rkRegKeyQueryString("S", "K", "d", nullptr, sizeof buffer), 0);
  EXPECT_EQ(rkRegKeyQueryString("S", "K", "d", buffer, 0), 0);
  EXPECT_STREQ(buffer, "x") << "nothing written on a refusal";
  EXPECT_EQ(rkRegKeyQueryInt(nullptr, "K", 4), 4);
  EXPECT_EQ(rkRegKeySetString("S", "K", nullptr), 0);
  EXPECT_EQ(rkRegKeySetString(nullptr, "K", "v"), 0);
  EXPECT_EQ(rkRegKeySetInt("S", nullptr, 1), 0);
}

TEST(RegistryKeySettings, NamesTooLongForTheKeyBuffersAreRefused) {
  // Each pair lies on the two sides of a limit: 224 passes and 225 fails for a section, 252 and
  // 253 for a key.
  std::string section224(224, 's'), section225(225, 's');
  std::string key252(252, 'k'), key253(253, 'k');
  EXPECT_EQ(rkRegKeySetString(section224.c_str(), "K", "kept"), 1);
  EXPECT_EQ(query(section224.c_str(), "K", "d", 16).text, "kept");
  EXPECT_EQ(rkRegKeySetString(section225.c_str(), "K", "lost"), 0);
  // This call takes the long section, so a value does exist there. The defaults read next
  // therefore come from the refusal and not from a missing value.
  ASSERT_EQ(RegSetStringValue(section225.c_str(), "K", "stored elsewhere"), 1);
  EXPECT_EQ(query(section225.c_str(), "K", "d", 32).text, "d") << "refused: the default";
  EXPECT_EQ(rkRegKeyQueryInt(section225.c_str(), "K", 6), 6);
  EXPECT_EQ(rkRegKeySetString("S", key252.c_str(), "v"), 1);
  EXPECT_EQ(rkRegKeySetInt("S", key253.c_str(), 1), 0);
}

}  // namespace
