// The display shorteners of paths and file names: what fits comes back
// unchanged, longer texts are shortened without ever splitting a double-byte
// character (or taking its 0x5C trail byte for a separator), and a result
// that would not fit the buffer is refused. Buffers are exactly `size`
// bytes on the heap, so a write past them is caught.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RkPlatform.h"
#include "RkSys32.h"

namespace {

using Shortener = int (*)(const char*, char*, int, int);

// The text stays empty when the call was refused, so table rows with result 0 expect an empty
// string.
struct Outcome {
  int result;
  std::string text;
};

Outcome shorten(Shortener fn, const std::string& input, int size, int maxLength) {
  // Filled with 0x7F instead of zeros, so that a missing terminator is not hidden by a zero that
  // happened to be there.
  std::vector<char> buffer(static_cast<size_t>(size), '\x7F');
  int result = fn(input.c_str(), buffer.data(), size, maxLength);
  // The buffer is read only after a success; after a refusal nothing is assumed about its
  // contents.
  return {result, result ? std::string(buffer.data()) : std::string()};
}

// "表" is 0x95 0x5C and "亜" is 0x88 0x9F: a trail byte that looks like a
// backslash, and one that looks like a lead byte.
std::string hyo() { return rkSjis("表"); }
// The trail byte 0x9F also lies in the lead byte range, so code that steps back one byte and tests
// it alone would misjudge the character.
std::string a() { return rkSjis("亜"); }

// Sizes and lengths count bytes, not characters, so a double-byte character counts as two. `size`
// includes the terminating zero, `maxLength` does not.
struct Case {
  const char* why;
  std::string input;
  int size;
  int maxLength;
  int result;
  std::string expected;
};

// Runs a table against either function. The scoped trace names the row, because all rows fail at
// the same two expectations.
void runTable(Shortener fn, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Outcome o = shorten(fn, c.input, c.size, c.maxLength);
    EXPECT_EQ(o.result, c.result);
    EXPECT_EQ(o.text, c.expected);
  }
}

// maxLength decides whether to shorten but does not cap the result: the deep path of 31 bytes
// becomes 15 bytes with maxLength 10. With its zero that needs a buffer of 16, so size 15 is
// refused rather than cut.
TEST(CompPathName, ShortensToFirstComponentAndFileName) {
  const std::string deep = "C:\\aaaa\\bbbb\\cccc\\dddd\\plan.piw";
  runTable(sysKrnlGetCompPathName,
           {
               {"fits: unchanged", "C:\\a\\b.piw", 260, 20, 1, "C:\\a\\b.piw"},
               {"fits: trailing backslash kept", "C:\\data\\", 260, 20, 1, "C:\\data\\"},
               {"exactly maxLength", "C:\\ab\\c.piw", 260, 11, 1, "C:\\ab\\c.piw"},
               {"longer: drive, ellipsis, file", deep, 260, 10, 1, "C:\\...\\plan.piw"},
               {"longer, trailing backslash: last folder shows", "C:\\aaaa\\bbbb\\cccc\\", 260, 5, 1,
                "C:\\...\\cccc"},
               {"relative path: first folder kept", "proj\\aaaa\\bbbb\\plan.piw", 260, 8, 1,
                "proj\\...\\plan.piw"},
               {"no separator: nothing to leave out", "averyveryverylongname.piw", 260, 8, 0, ""},
               {"result fills the buffer exactly", deep, 16, 10, 1, "C:\\...\\plan.piw"},
               {"result one byte too long", deep, 15, 10, 0, ""},
               {"unchanged copy fills the buffer exactly", "C:\\a.piw", 9, 20, 1, "C:\\a.piw"},
               {"unchanged copy one byte too long", "C:\\a.piw", 8, 20, 0, ""},
           });
}

// A search for the byte 0x5C alone would split the character and take the rest for the file name
// or the first folder. The last row also shows that such an ending is not a closing backslash.
TEST(CompPathName, TrailBytesThatLookLikeBackslashesAreNoSeparators) {
  runTable(sysKrnlGetCompPathName,
           {
               {"file name with 0x5C trail byte", "C:\\aaaa\\bbbb\\" + hyo() + ".piw", 260, 8, 1,
                "C:\\...\\" + hyo() + ".piw"},
               {"first component with 0x5C trail byte", hyo() + "x\\aaaa\\bbbb\\plan.piw", 260, 8, 1,
                hyo() + "x\\...\\plan.piw"},
               {"last byte a 0x5C trail byte is kept", "C:\\aaaa\\bbbb\\" + hyo(), 260, 8, 1,
                "C:\\...\\" + hyo()},
               {"short path ending in a 0x5C trail byte", "C:\\" + hyo(), 260, 20, 1, "C:\\" + hyo()},
           });
}

TEST(CompPathName, AcceptsPathsUpTo260Bytes) {
  // Each round adds 7 bytes to the 2 of the drive, so the loop stops at exactly 240 after 34
  // folders.
  std::string folders = "C:";
  while (folders.size() < 240) folders += "\\folder";
  for (size_t length : {size_t{260}, size_t{261}}) {
    SCOPED_TRACE(length);
    std::string path = folders + "\\";
    // Pads the file name to hit the length exactly: for 260 that is 260 - 241 - 4 = 15 letters
    // before the extension.
    path += std::string(length - path.size() - 4, 'n') + ".piw";
    ASSERT_EQ(path.size(), length);
    // The buffer of 520 bytes has ample room, so the refusal at 261 can only come from the length
    // of the input.
    Outcome o = shorten(sysKrnlGetCompPathName, path, 520, 39);
    EXPECT_EQ(o.result, length == 260 ? 1 : 0);
    if (o.result) {
      EXPECT_EQ(o.text.substr(0, 7), "C:\\...\\");
    }
  }
}

TEST(CompPathName, RefusesNullArguments) {
  char buffer[32];
  EXPECT_EQ(sysKrnlGetCompPathName(nullptr, buffer, 32, 10), 0);
  EXPECT_EQ(sysKrnlGetCompPathName("C:\\a\\b", nullptr, 32, 10), 0);
  // Both pointers are valid here; a size of 0 leaves no room even for the terminator.
  EXPECT_EQ(sysKrnlGetCompPathName("C:\\a\\b", buffer, 0, 10), 0);
}

// With maxLength 8 a name of up to 12 bytes stays whole, and one of 13 becomes 8 bytes and three
// dots, 11 in all. If the cut would fall inside a double-byte character, the whole character is
// dropped, so \"abcdefg\" keeps only 7 bytes before the dots.
TEST(CompFileName, KeepsUpToMaxLengthPlusFourAndCutsLonger) {
  runTable(sysKrnlGetCompFileName,
           {
               {"maxLength + 4 bytes: whole", "abcdefghijkl", 260, 8, 1, "abcdefghijkl"},
               {"maxLength + 5 bytes: cut", "abcdefghijklm", 260, 8, 1, "abcdefgh..."},
               {"short name: whole", "plan.piw", 260, 8, 1, "plan.piw"},
               {"lead byte at maxLength - 1: one fewer", "abcdefg" + hyo() + "xyzw", 260, 8, 1, "abcdefg..."},
               {"trail byte at maxLength - 1 that looks like a lead byte", "abcdef" + a() + "xyzwv", 260, 8, 1,
                "abcdef" + a() + "..."},
               {"name ending in a 0x5C trail byte", "abcd" + hyo(), 260, 8, 1, "abcd" + hyo()},
               {"a folder (closing backslash) is refused", "C:\\data\\", 260, 8, 0, ""},
               {"a drive root of 3 bytes is kept", "C:\\", 260, 8, 1, "C:\\"},
               {"negative maxLength", "abc", 260, -1, 0, ""},
           });
}

// The buffer must hold maxLength + 5 bytes: a whole name of maxLength + 4
// bytes and its zero, or the cut name, "..." and the zero.
TEST(CompFileName, RefusesABufferSmallerThanMaxLengthPlusFive) {
  // The check goes by maxLength and not by the actual name: with maxLength 8 the buffer needs 13
  // bytes, so even \"abc\", which takes 4, is refused with 12.
  runTable(sysKrnlGetCompFileName,
           {
               {"whole name fills maxLength + 5 exactly", "abcdefghijkl", 13, 8, 1, "abcdefghijkl"},
               {"cut name in maxLength + 5", "abcdefghijklmnop", 13, 8, 1, "abcdefgh..."},
               {"maxLength + 4 refused though the name would fit", "abc", 12, 8, 0, ""},
               {"maxLength refused (the old rule let it overflow)", "abcdefghijkl", 8, 8, 0, ""},
           });
}

// The limit applies to the input, although the result would be the same 11 bytes for both lengths.
TEST(CompFileName, AcceptsNamesUpTo260Bytes) {
  for (size_t length : {size_t{260}, size_t{261}}) {
    SCOPED_TRACE(length);
    Outcome o = shorten(sysKrnlGetCompFileName, std::string(length, 'n'), 260, 8);
    EXPECT_EQ(o.result, length == 260 ? 1 : 0);
    if (o.result) {
      EXPECT_EQ(o.text, "nnnnnnnn...");
    }
  }
  char buffer[16];
  EXPECT_EQ(sysKrnlGetCompFileName(nullptr, buffer, 16, 8), 0);
  EXPECT_EQ(sysKrnlGetCompFileName("abc", nullptr, 16, 8), 0);
}

}  // namespace
