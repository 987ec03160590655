// Engine paths onto the file system: both separators, the 0x5C trail byte of
// a double-byte character, the case-insensitive fallback, missing folders,
// UNC names refused, Japanese names as UTF-8 on disk; and folders whose
// names end in such a trail byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "RkPlatform.h"
#include "rk_test_support.h"

namespace fs = std::filesystem;

namespace {

void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

// "表" is 0x95 0x5C in code page 932: its trail byte is a backslash.
const char* hyou() { return rkSjis("表"); }

}  // namespace

TEST(NativePath, MapsEnginePathsOntoTheFileSystem) {
  fs::path dir = rktest::makeTempDir("native_map");
  touch(dir / "rakfel.def");
  touch(dir / "Sub" / "inner.txt");
  touch(dir / "表" / "x.piw");
  touch(dir / "ドキュメント.piw");
  std::string root = rk::enginePath(dir.string());
  struct Case {
    const char* why;
    std::string engine;
    fs::path native;
  };
  const Case cases[] = {
      {"backslash", root + "\\rakfel.def", dir / "rakfel.def"},
      {"other case finds the file", root + "/RAKFEL.DEF", dir / "rakfel.def"},
      {"folder and file in other case", root + "\\SUB\\Inner.TXT", dir / "Sub" / "inner.txt"},
      {"mixed separators", root + "/sub\\inner.txt", dir / "Sub" / "inner.txt"},
      {"doubled separators", root + "\\\\Sub//inner.txt", dir / "Sub" / "inner.txt"},
      {"0x5C trail byte inside a name", root + "\\" + hyou() + "\\x.piw", dir / "表" / "x.piw"},
      {"path ending in a 0x5C trail byte", root + "\\" + hyou(), dir / "表"},
      {"Japanese name in UTF-8", root + "\\" + rkSjis("ドキュメント.piw"), dir / "ドキュメント.piw"},
      {"new file keeps its spelling", root + "\\New.PIW", dir / "New.PIW"},
      {"missing folder keeps the rest", root + "\\missing\\RAKFEL.DEF", dir / "missing" / "RAKFEL.DEF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(rk::nativePath(c.engine), c.native.string());
  }
}

TEST(NativePath, SlashAfterALeadByteStillSeparates) {
  // "/" separates wherever it stands (rkIsPathSeparatorAt), so a stray lead
  // byte before it must not swallow it and hide the next component's folding.
  fs::path dir = rktest::makeTempDir("native_lead_slash");
  fs::path odd = dir / std::string("q\x81");
  touch(odd / "File.txt");
  std::string engine = rk::enginePath(dir.string()) + "/q\x81/FILE.TXT";
  ASSERT_EQ(rkIsPathSeparatorAt(engine.c_str(), engine.size() - 9), 1);
  EXPECT_EQ(rk::nativePath(engine), (odd / "File.txt").string());
}

TEST(NativePath, RefusesWhatCannotBeMapped) {
  struct Case {
    const char* why;
    std::string engine;
  };
  const Case cases[] = {
      {"empty", ""},
      {"UNC share", "\\\\server\\share\\a.piw"},
      {"embedded zero", std::string("a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(rk::nativePath(c.engine), "");
  }
  char buf[16];
  EXPECT_EQ(rkNativePath(nullptr, buf, sizeof buf), 0);
  EXPECT_EQ(rkNativePath("\\\\server\\x", buf, sizeof buf), 0);
}

TEST(NativePath, BufferMustHoldTheWholeResult) {
  const std::string engine = "C:\\abc";  // drive kept as text: "C:/abc"
  ASSERT_EQ(rk::nativePath(engine), "C:/abc");
  char exact[7];
  EXPECT_EQ(rkNativePath(engine.c_str(), exact, sizeof exact), 1);
  EXPECT_STREQ(exact, "C:/abc");
  char shortBuf[6] = "zzzzz";
  EXPECT_EQ(rkNativePath(engine.c_str(), shortBuf, sizeof shortBuf), 0);
  EXPECT_STREQ(shortBuf, "zzzzz");
}

TEST(NativePath, EnginePathOfAUtf8NameIsCodePage932) {
  EXPECT_EQ(rk::enginePath("/tmp/表.piw"), std::string("/tmp/") + hyou() + ".piw");
  EXPECT_EQ(rk::sjisToUtf8(rk::enginePath("/tmp/ドキュメント")), "/tmp/ドキュメント");
}

TEST(Folders, KeepAClosingTrailByteOfTheFolderName) {
  // A folder named "表" ends in 0x5C once in code page 932; only real
  // separators may be dropped from the end.
  fs::path dir = rktest::makeTempDir("folders_trail") / "表";
  fs::create_directories(dir);
  const char* saved = std::getenv("RAKFEL_CONF_DIR");
  std::string savedValue = saved ? saved : "";
  setenv("RAKFEL_CONF_DIR", (dir.string() + "/").c_str(), 1);
  char buf[1024];
  ASSERT_EQ(rkGetConfFolder(buf, sizeof buf), 1);
  EXPECT_EQ(std::string(buf), rk::enginePath(dir.string()));
  setenv("RAKFEL_CONF_DIR", savedValue.c_str(), 1);

  std::string program = std::string("C:\\data\\") + hyou();
  rkSetProgramFolder((program + "\\").c_str());
  ASSERT_EQ(rkGetProgramFolder(buf, sizeof buf), 1);
  EXPECT_EQ(std::string(buf), program);
  rkSetProgramFolder(RK_BIN_DIR);
}
