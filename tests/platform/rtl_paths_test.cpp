// The path-name calls of the run-time library stand-in: taking paths apart
// (roots, drives, no extension, a point in a folder, 0x5C trail bytes),
// joining names, the folders, buffers that fit exactly or one byte short,
// and the double-byte lead test.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "RkPlatform.h"
#include "RkRtl32.h"
#include "rk_test_support.h"

namespace {

// The second byte equals a backslash, so a search for separators byte by byte would cut this
// character in two.
const std::string kHyou = rkSjis("表");  // 0x95 0x5C

using PathCall = int (*)(const char*, char*, int);

// Turns a zero return into "<refused>", so that a successful empty result, such as the extension
// of "README", can be told from a refusal.
std::string call(PathCall f, const std::string& path) {
  char buf[512];
  std::memset(buf, 'z', sizeof buf);
  if (!f(path.c_str(), buf, sizeof buf)) return "<refused>";
  return buf;
}

}  // namespace

TEST(RtlPaths, TakesPathsApart) {
  struct Case {
    const char* why;
    std::string path, folder, name, base, ext;
  };
  // The extension starts after the last point of the name, so "b.tar.gz" gives "b.tar" and "gz",
  // while the point in "dir.d" counts for nothing. In the folder row with the trail byte the bytes
  // run 0x95 0x5C 0x5C: the first 0x5C belongs to the character and the second one separates.
  const Case cases[] = {
      {"drive and folder", "C:\\DATA\\A.piw", "C:\\DATA", "A.piw", "A", "piw"},
      {"drive root keeps its separator", "C:\\A.piw", "C:\\", "A.piw", "A", "piw"},
      {"root keeps its separator", "/x.piw", "/", "x.piw", "x", "piw"},
      {"bare name", "A.piw", "", "A.piw", "A", "piw"},
      {"drive without separator", "C:A.piw", "C:", "A.piw", "A", "piw"},
      {"slashes", "/home/u/plan.SYW", "/home/u", "plan.SYW", "plan", "SYW"},
      {"point in a folder, none in the name", "/data/dir.d/README", "/data/dir.d", "README", "README", ""},
      {"closing separator: no file name", "C:\\DATA\\", "C:\\DATA", "", "", ""},
      {"two points", "a/b.tar.gz", "a", "b.tar.gz", "b.tar", "gz"},
      {"doubled separator", "x\\\\y.txt", "x", "y.txt", "y", "txt"},
      {"trail byte 0x5C inside a folder", "d\\" + kHyou + "\\f.piw", "d\\" + kHyou, "f.piw", "f", "piw"},
      {"path ending in a trail byte 0x5C", "d\\" + kHyou, "d", kHyou, kHyou, ""},
      {"bare name with a trail byte 0x5C", kHyou + ".piw", "", kHyou + ".piw", kHyou, "piw"},
      {"name beginning with a point", "/h/.profile", "/h", ".profile", "", "profile"},
      {"empty", "", "", "", "", ""},
  };
  // All four calls see the same path, so they have to agree on where the folder ends and the name
  // begins.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(call(ExtractPathName, c.path), c.folder);
    EXPECT_EQ(call(ExtractFileName, c.path), c.name);
    EXPECT_EQ(call(ExtractFileBaseName, c.path), c.base);
    EXPECT_EQ(call(ExtractFileExtName, c.path), c.ext);
  }
}

TEST(RtlPaths, RefusesResultsThatDoNotFit) {
  const char* path = "C:\\DATA\\A.piw";
  struct Case {
    const char* why;
    PathCall f;
    const char* expected;
  };
  const Case cases[] = {
      {"folder", ExtractPathName, "C:\\DATA"},
      {"name", ExtractFileName, "A.piw"},
      {"base", ExtractFileBaseName, "A"},
      {"extension", ExtractFileExtName, "piw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // The size counts the zero: "A.piw" has five bytes, so 6 is accepted and 5 refused.
    int fit = static_cast<int>(std::strlen(c.expected)) + 1;
    char buf[32];
    std::memset(buf, 'z', sizeof buf);
    ASSERT_NE(c.f(path, buf, fit), 0);
    EXPECT_STREQ(buf, c.expected);
    // The accepted call left its text here; without a new fill the test for an untouched buffer
    // would look at old bytes.
    std::memset(buf, 'z', sizeof buf);
    EXPECT_EQ(c.f(path, buf, fit - 1), 0);
    EXPECT_EQ(buf[0], 'z');  // nothing written when refused
    EXPECT_EQ(c.f(path, nullptr, 32), 0);
    EXPECT_EQ(c.f(path, buf, 0), 0);
    EXPECT_EQ(c.f(path, buf, -1), 0);
    EXPECT_EQ(c.f(nullptr, buf, 32), 0);
  }
}

TEST(RtlPaths, WorksInPlace) {
  char buf[64] = "C:\\DATA\\A.piw";
  // Source and result are the same memory, so the call must not overwrite any part of the path
  // that it still has to read.
  ASSERT_NE(ExtractPathName(buf, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "C:\\DATA");
  // The first call cut the text to its folder, so the whole path is put back. The extension then
  // moves from the end of the buffer to its front.
  std::strcpy(buf, "C:\\DATA\\A.piw");
  ASSERT_NE(ExtractFileExtName(buf, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "piw");
}

TEST(RtlPaths, JoinsNames) {
  // Serves both tables below; in the second one `folder` holds the base name and `name` the
  // extension.
  struct Case {
    const char* why;
    std::string folder, name, expected;
  };
  // The separator added is a slash even when the folder uses backslashes. A drive alone gets none,
  // because "C:/A.piw" would name the root of the drive instead of its current folder. In the last
  // row the final 0x5C is half of a character, so a slash is still needed.
  const Case full[] = {
      {"plain folder gets a separator", "C:\\DATA", "A.piw", "C:\\DATA/A.piw"},
      {"folder ending in a separator", "C:\\DATA\\", "A.piw", "C:\\DATA\\A.piw"},
      {"drive alone", "C:", "A.piw", "C:A.piw"},
      {"root", "/", "a.piw", "/a.piw"},
      {"no folder", "", "a.piw", "a.piw"},
      {"folder ending in a trail byte 0x5C", "d\\" + kHyou, "a.piw", "d\\" + kHyou + "/a.piw"},
  };
  for (const Case& c : full) {
    SCOPED_TRACE(c.why);
    char buf[64];
    ASSERT_NE(MakeFullPathName(c.folder.c_str(), c.name.c_str(), buf, sizeof buf), 0);
    EXPECT_EQ(std::string(buf), c.expected);
    // "/a.piw" has six bytes, so a buffer of 7 holds it with its zero and 6 is refused.
    int fit = static_cast<int>(c.expected.size()) + 1;
    EXPECT_NE(MakeFullPathName(c.folder.c_str(), c.name.c_str(), buf, fit), 0);
    EXPECT_EQ(MakeFullPathName(c.folder.c_str(), c.name.c_str(), buf, fit - 1), 0);
  }
  // The point is put in when the extension lacks one, is not doubled when it is there, and is left
  // out for an empty extension.
  const Case names[] = {
      {"base and extension", "A", "piw", "A.piw"},
      {"extension with its point", "A", ".piw", "A.piw"},
      {"no extension", "A", "", "A"},
  };
  for (const Case& c : names) {
    SCOPED_TRACE(c.why);
    char buf[64];
    ASSERT_NE(MakeFileName(c.folder.c_str(), c.name.c_str(), buf, sizeof buf), 0);
    EXPECT_EQ(std::string(buf), c.expected);
    int fit = static_cast<int>(c.expected.size()) + 1;
    EXPECT_NE(MakeFileName(c.folder.c_str(), c.name.c_str(), buf, fit), 0);
    EXPECT_EQ(MakeFileName(c.folder.c_str(), c.name.c_str(), buf, fit - 1), 0);
  }
  char buf[8];
  EXPECT_EQ(MakeFileName(nullptr, "piw", buf, sizeof buf), 0);
  EXPECT_EQ(MakeFullPathName("C:", nullptr, buf, sizeof buf), 0);
}

TEST(RtlPaths, FoldersOfTheEngine) {
  char program[1024];
  // The two folders fetched here are the expected values for the table, so a failure must stop the
  // test before they are used.
  ASSERT_EQ(rkGetProgramFolder(program, sizeof program), 1);
  char conf[1024];
  ASSERT_EQ(rkGetConfFolder(conf, sizeof conf), 1);
  // Shows that the configuration folder lies under the private root of the tests; both sides are
  // compared in the engine's form of a path.
  ASSERT_EQ(std::string(conf), rk::enginePath((rktest::privateRoot() / "conf").string()));
  struct Case {
    const char* why;
    int (*f)(char*, int);
    std::string expected;
  };
  // Help and macros have no folder of their own: both calls must give the program folder.
  const Case cases[] = {
      {"program", GetExecPathName, program},
      {"configuration", GetConfPathName, conf},
      {"help", GetHelpPathName, program},
      {"macro", GetMacroPathName, program},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    char buf[1024];
    ASSERT_NE(c.f(buf, sizeof buf), 0);
    EXPECT_EQ(std::string(buf), c.expected);
    // The folders come without a closing slash, so a name cannot simply be appended to them.
    EXPECT_NE(c.expected.back(), '/');
    int fit = static_cast<int>(c.expected.size()) + 1;
    EXPECT_NE(c.f(buf, fit), 0);
    EXPECT_EQ(c.f(buf, fit - 1), 0);
    EXPECT_EQ(c.f(nullptr, 1024), 0);
  }
}

TEST(RtlDbcs, LeadByteAtAPosition) {
  const std::string text = "a" + kHyou + "b";  // a 95 5C b
  // One byte value stands in both roles, so the answer depends on counting pairs from the start of
  // the text: position 0 leads, 1 trails and 2 leads again, though only the zero follows it.
  const std::string pairs = "\x81\x81\x81";    // a pair, then a lone lead before the zero
  struct Case {
    const char* why;
    const std::string* text;
    int position;
    int expected;
  };
  const Case cases[] = {
      {"single byte", &text, 0, 0},
      {"lead byte", &text, 1, 1},
      {"trail byte 0x5C", &text, 2, 0},
      {"after the pair", &text, 3, 0},
      {"the terminating zero", &text, 4, 0},
      {"past the zero", &text, 9, 0},
      {"negative", &text, -1, 0},
      {"lead of a pair of lead-range bytes", &pairs, 0, 1},
      {"trail in the lead range", &pairs, 1, 0},
      {"lone lead before the zero", &pairs, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Both sides are reduced to zero or not zero, so the test does not depend on which nonzero
    // value the call returns.
    EXPECT_EQ(IsDBCSLeadByteIntoStringPoint(c.text->c_str(), c.position) != 0, c.expected != 0);
  }
  EXPECT_EQ(IsDBCSLeadByteIntoStringPoint(nullptr, 0), 0);
}
