// Code page 932: the literals of the sources, the 0x5C trail byte, NEC
// special characters, replacement of bytes that do not convert, and the
// cut, copy and trail-byte tests at the edges.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "RkPlatform.h"

namespace {

TEST(Cp932, LiteralsBecomeTheirBytesAndComeBack) {
  struct Case {
    const char* utf8;
    const char* sjis;
  };
  const Case cases[] = {
      {"表", "\x95\x5C"},  // trail byte 0x5C
      {"ソ", "\x83\x5C"},
      {"①", "\x87\x40"},  // NEC special character
      {"日本語", "\x93\xFA\x96\x7B\x8C\xEA"},
      {"ｱｲ", "\xB1\xB2"},  // half-width katakana: one byte each
      {"C:\\図面\\a.piw", "C:\\\x90\x7D\x96\xCA\\a.piw"},
      {"~", "~"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(std::string(rkSjis(c.utf8)), c.sjis);
    bool ok = false;
    EXPECT_EQ(rk::sjisToUtf8(c.sjis, &ok), c.utf8);
    EXPECT_TRUE(ok);
    EXPECT_EQ(rk::utf8ToSjis(c.utf8, '?', &ok), c.sjis);
    EXPECT_TRUE(ok);
  }
  EXPECT_EQ(rkSjis("表"), rkSjis("表"));  // one lasting copy per literal
}

TEST(Cp932, BackslashStaysBackslashAndTheYenSignBecomesIt) {
  EXPECT_EQ(rk::sjisToUtf8("\x5C"), "\\");
  EXPECT_EQ(rk::utf8ToSjis("\\"), "\x5C");
  EXPECT_EQ(rk::utf8ToSjis("\xC2\xA5"), "\x5C");  // U+00A5 YEN SIGN
}

TEST(Cp932, BytesThatDoNotConvertAreReplacedAndNothingElseIsLost) {
  struct Case {
    const char* why;
    std::string sjis;
    const char* utf8;
  };
  const Case cases[] = {
      {"byte outside the code page", "a\xFF" "b", "a?b"},
      {"lead byte at the end", "ab\x81", "ab?"},
      {"lead byte before a byte that trails nothing", "\x81 x", "? x"},
      {"unassigned lead byte", "\x85\x40", "?@"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    bool ok = true;
    EXPECT_EQ(rk::sjisToUtf8(c.sjis, &ok), c.utf8);
    EXPECT_FALSE(ok);
  }
}

TEST(Cp932, Utf8ThatDoesNotConvertIsReplacedWithoutTakingTheNextCharacter) {
  struct Case {
    const char* why;
    std::string utf8;
    char replacement;
    std::string sjis;
  };
  const Case cases[] = {
      {"no such character in the code page", "a\xE2\x82\xAC" "b", '?', "a?b"},  // euro sign
      {"sequence broken off before a letter", "\xE3\x81" "A", '?', "?A"},
      {"sequence broken off at the end", "x\xE3\x81", '?', "x?"},
      {"stray continuation byte", "\x80" "z", '?', "?z"},
      {"no replacement", "a\xE2\x82\xAC" "b", '\0', "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    bool ok = true;
    EXPECT_EQ(rk::utf8ToSjis(c.utf8, c.replacement, &ok), c.sjis);
    EXPECT_FALSE(ok);
  }
}

TEST(Cp932, CutLengthNeverSplitsACharacter) {
  const std::string text = std::string("a") + "\x95\x5C" + "b" + "\x83\x5C";  // a表bソ
  struct Case {
    size_t length;
    size_t maxBytes;
    size_t expected;
  };
  const Case cases[] = {
      {6, 6, 6}, {6, 5, 4}, {6, 4, 4}, {6, 3, 3}, {6, 2, 1}, {6, 1, 1}, {6, 0, 0},
      {2, 6, 2},  // a length that ends after a lead byte keeps it as one byte
      {0, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " " + std::to_string(c.maxBytes));
    EXPECT_EQ(rkSjisCutLength(text.c_str(), c.length, c.maxBytes), c.expected);
  }
  EXPECT_EQ(rkSjisCutLength(nullptr, 4, 4), 0u);
}

TEST(Cp932, CopyTerminatesAndKeepsCharactersWhole) {
  struct Case {
    size_t size;
    const char* expected;
  };
  const Case cases[] = {{6, "a\x95\x5C" "b"}, {5, "a\x95\x5C" "b"}, {4, "a\x95\x5C"}, {3, "a"}, {2, "a"}, {1, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string dest(c.size + 2, '\x7F');
    size_t n = rkSjisCopy(dest.data(), c.size, "a\x95\x5C" "b\x83\x5C");
    EXPECT_EQ(std::string(dest.c_str()), c.expected);
    EXPECT_EQ(n, std::strlen(c.expected));
    EXPECT_EQ(dest.substr(c.size), "\x7F\x7F");
  }
  char dest[4] = "xyz";
  EXPECT_EQ(rkSjisCopy(dest, sizeof dest, nullptr), 0u);
  EXPECT_EQ(dest[0], '\0');
  EXPECT_EQ(rkSjisCopy(dest, 0, "abc"), 0u);
}

TEST(Cp932, TrailBytesAndSeparatorsAreToldApart) {
  const char* path = "C:\\\x95\x5C\\\x83\x5C/x\x81";  // C:\表\ソ/x and a lone lead byte
  struct Case {
    size_t pos;
    bool trail;
    bool separator;
  };
  const Case cases[] = {
      {2, false, true},   // "\" after the drive
      {3, false, false},  // lead byte of 表
      {4, true, false},   // its 0x5C trail byte is no separator
      {5, false, true},
      {7, true, false},   // the 0x5C of ソ
      {8, false, true},   // "/"
      {10, false, false}, // the lone lead byte
      {11, false, false}, // the terminator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pos);
    EXPECT_EQ(rkSjisIsTrailAt(path, c.pos) != 0, c.trail);
    EXPECT_EQ(rkIsPathSeparatorAt(path, c.pos) != 0, c.separator);
  }
  EXPECT_FALSE(rkSjisIsTrailAt("ab", 40));  // past the end of the text
  EXPECT_FALSE(rkSjisIsTrailAt(nullptr, 0));
  EXPECT_FALSE(rkIsPathSeparatorAt(nullptr, 0));
}

TEST(Cp932, SingleBytesWidenToTheirFullWidthForms) {
  struct Case {
    unsigned char byte;
    uint16_t wide;
  };
  const Case cases[] = {{' ', 0x8140}, {'A', 0x8260}, {'a', 0x8281}, {'0', 0x824F}, {'"', 0x8168},
                        {'~', 0x8160}, {0xA1, 0x8142}, {0xB6, 0x834A}, {0xDE, 0x814A}, {0xDF, 0x814B},
                        {0x1F, 0},     {0x7F, 0},      {0xA0, 0},      {0xE0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.byte);
    EXPECT_EQ(rkSjisWidenByte(c.byte), c.wide);
  }
}

}  // namespace
