// The string helpers of code page 932: copies that never split a
// double-byte character, comparisons and case changes that leave trail
// bytes alone, character classes, stepping, and the wsprintf limit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "RkPlatform.h"
#include "RkWin.h"

namespace {

// "ャ" is 0x83 0x61 and "ア" 0x83 0x41: their trail bytes look like "a" and "A".
const char kSmallYa[] = "\x83\x61";
const char kA[] = "\x83\x41";

TEST(Strings, CopyNCopiesAtMostCountMinusOneAndKeepsCharactersWhole) {
  const char* src = "ab\x95\x5C" "c";  // ab表c
  struct Case {
    int maxCount;
    const char* expected;
  };
  const Case cases[] = {{10, "ab\x95\x5C" "c"}, {6, "ab\x95\x5C" "c"}, {5, "ab\x95\x5C"}, {4, "ab"}, {3, "ab"}, {1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maxCount);
    std::string dest(12, '\x7F');
    EXPECT_EQ(lstrcpynA(dest.data(), src, c.maxCount), dest.data());
    EXPECT_EQ(std::string(dest.c_str()), c.expected);
    EXPECT_EQ(dest[static_cast<size_t>(c.maxCount)], '\x7F');  // nothing past maxCount bytes
  }
  char untouched[2] = {'x', 'y'};
  lstrcpynA(untouched, "abc", 0);
  EXPECT_EQ(untouched[0], 'x');
}

TEST(Strings, CopyConcatenateAndLength) {
  char buffer[32];
  EXPECT_EQ(lstrcpyA(buffer, "Rak"), buffer);
  EXPECT_EQ(lstrcatA(buffer, "fel"), buffer);
  EXPECT_STREQ(buffer, "Rakfel");
  EXPECT_EQ(lstrlenA(buffer), 6);
  EXPECT_EQ(lstrlenA(nullptr), 0);
  EXPECT_EQ(lstrcpyA(nullptr, "x"), nullptr);
}

TEST(Strings, CompareOrdersAndFoldsOnlyAsciiLetters) {
  struct Case {
    std::string a, b;
    int exact;   // sign of lstrcmpA
    int folded;  // sign of lstrcmpiA
  };
  const Case cases[] = {
      {"abc", "abc", 0, 0},
      {"ABC", "abc", -1, 0},
      {"abc", "abd", -1, -1},
      {"ab", "abc", -1, -1},
      {"RAKFEL.DEF", "rakfel.def", -1, 0},
      {kA, kSmallYa, -1, -1},  // trail bytes are never folded
      {std::string("x") + kA, std::string("X") + kA, 1, 0},
      {"\x95\x5C", "a", 1, 1},  // bytes compare unsigned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    EXPECT_EQ(sign(lstrcmpA(c.a.c_str(), c.b.c_str())), c.exact);
    EXPECT_EQ(sign(lstrcmpiA(c.a.c_str(), c.b.c_str())), c.folded);
    EXPECT_EQ(sign(lstrcmpiA(c.b.c_str(), c.a.c_str())), -c.folded);
  }
}

TEST(Strings, CaseChangesLeaveDoubleByteCharactersAlone) {
  std::string text = std::string("a") + kSmallYa + "b" + kA + "z";
  std::string upper = text;
  CharUpperA(upper.data());
  EXPECT_EQ(upper, std::string("A") + kSmallYa + "B" + kA + "Z");
  CharLowerA(upper.data());
  EXPECT_EQ(upper, text);
  // A "string" below 0x10000 carries one character, as in Win32.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(CharUpperA(reinterpret_cast<char*>(static_cast<uintptr_t>('q')))),
            static_cast<uintptr_t>('Q'));
}

TEST(Strings, CharacterClasses) {
  struct Case {
    unsigned char c;
    bool alpha, alnum, upper, lower;
  };
  const Case cases[] = {
      {'A', true, true, true, false},     {'z', true, true, false, true},    {'5', false, true, false, false},
      {'_', false, false, false, false},  {0xB1, true, true, false, false},  // half-width katakana
      {0xDF, true, true, false, false},   // half-width semi-voiced mark
      {0xA1, false, false, false, false}, // half-width full stop
      {0x81, false, false, false, false}, // a lead byte alone
      {0, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.c));
    char ch = static_cast<char>(c.c);
    EXPECT_EQ(IsCharAlphaA(ch) != 0, c.alpha);
    EXPECT_EQ(IsCharAlphaNumericA(ch) != 0, c.alnum);
    EXPECT_EQ(IsCharUpperA(ch) != 0, c.upper);
    EXPECT_EQ(IsCharLowerA(ch) != 0, c.lower);
  }
}

TEST(Strings, NextAndPrevStepOverWholeCharacters) {
  const char* text = "a\x95\x5C\\b\x81";  // a 表 \ b and a lone lead byte at the end
  EXPECT_EQ(CharNextA(text), text + 1);
  EXPECT_EQ(CharNextA(text + 1), text + 3);
  EXPECT_EQ(CharNextA(text + 5), text + 6);  // a lone lead byte is one character
  EXPECT_EQ(CharNextA(text + 6), text + 6);  // stays at the end
  EXPECT_EQ(CharPrevA(text, text + 3), text + 1);  // from the "\" back to 表, not to its trail byte
  EXPECT_EQ(CharPrevA(text, text + 4), text + 3);
  EXPECT_EQ(CharPrevA(text, text + 1), text);
  EXPECT_EQ(CharPrevA(text, text), text);
  EXPECT_EQ(CharNextA(nullptr), nullptr);
}

TEST(Strings, DoubleByteLeadTestForCodePage932) {
  EXPECT_TRUE(IsDBCSLeadByte(0x81));
  EXPECT_TRUE(IsDBCSLeadByte(0xFC));
  EXPECT_FALSE(IsDBCSLeadByte(0xA0));
  EXPECT_FALSE(IsDBCSLeadByte(0xB1));
  EXPECT_TRUE(IsDBCSLeadByteEx(932, 0x95));
  EXPECT_TRUE(IsDBCSLeadByteEx(0, 0x95));  // the ANSI page is 932
  EXPECT_FALSE(IsDBCSLeadByteEx(1252, 0x95));
}

TEST(Strings, WsprintfFormatsAndStopsAt1024Bytes) {
  char buffer[1100];
  const char expected[] = "Count=-12 (00007) qff";
  EXPECT_EQ(wsprintfA(buffer, "%s=%d (%05u) %c%x", "Count", -12, 7u, 'q', 255u), static_cast<int>(sizeof expected - 1));
  EXPECT_STREQ(buffer, expected);
  std::string longText(2000, 'x');
  std::memset(buffer, 0x7F, sizeof buffer);
  EXPECT_EQ(wsprintfA(buffer, "%s", longText.c_str()), 1024);
  EXPECT_EQ(std::strlen(buffer), 1024u);
  EXPECT_EQ(buffer[1025], '\x7F');
  // A double-byte character across the limit is left out whole.
  std::string across = std::string(1023, 'y') + "\x95\x5C" + "tail";
  EXPECT_EQ(wsprintfA(buffer, "%s", across.c_str()), 1023);
  EXPECT_EQ(buffer[1023], '\0');
  std::string trailAtLimit = std::string(1022, 'y') + "\x95\x5C" + "tail";  // ends exactly at the limit
  EXPECT_EQ(wsprintfA(buffer, "%s", trailAtLimit.c_str()), 1024);
}

}  // namespace
