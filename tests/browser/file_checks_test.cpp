// The browser's file size and folder checks: sizes of files found by name
// or pattern, folders and roots, and the program folder as the fallback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RkFlBr32.h"
#include "RkPlatform.h"
#include "RkSys32.h"
#include "rk_test_support.h"

namespace {

std::string engine(const std::filesystem::path& p) { return rk::enginePath(p.string()); }

TEST(FileChecks, SizeOfTheFirstNormalFileMatching) {
  std::filesystem::path dir = rktest::makeTempDir("file_size");
  std::ofstream(dir / "a.prw", std::ios::binary) << std::string(1234, 'x');
  std::filesystem::create_directory(dir / "sub.prw");
  // The 7 is a marker that matches no file made here, so a call that finds nothing can be seen to
  // leave the caller's size alone.
  uint32_t size = 7;
  EXPECT_EQ(sysFilebGetFileSize(engine(dir / "a.prw").c_str(), &size), 1);
  EXPECT_EQ(size, 1234u);
  EXPECT_EQ(sysFilebGetFileSize(engine(dir / "A.PRW").c_str(), &size), 1);  // any case
  size = 7;
  EXPECT_EQ(sysFilebGetFileSize(engine(dir / "*.prw").c_str(), &size), 1);
  EXPECT_EQ(size, 1234u);  // the folder sub.prw is no normal file
  // Reset to the marker, because the calls below must fail: a folder named outright, a name that
  // matches nothing, and then a null name, which also gives 0.
  size = 7;
  EXPECT_EQ(sysFilebGetFileSize(engine(dir / "sub.prw").c_str(), &size), 0);
  EXPECT_EQ(sysFilebGetFileSize(engine(dir / "none.prw").c_str(), &size), 0);
  EXPECT_EQ(size, 7u);
  EXPECT_EQ(sysFilebGetFileSize(nullptr, &size), 0);
}

TEST(FileChecks, FoldersPassAndTheFallbackIsTheProgramFolder) {
  std::filesystem::path dir = rktest::makeTempDir("check_dir");
  std::ofstream(dir / "file.txt") << "x";
  std::string folder = engine(dir);
  // The buffer is both argument and result, so it is filled again before a check that needs
  // another path.
  char buffer[261];
  std::snprintf(buffer, sizeof buffer, "%s", folder.c_str());
  EXPECT_EQ(sysFilebCheckDirectory(buffer, sizeof buffer, 0), 1);
  std::snprintf(buffer, sizeof buffer, "%s", engine(dir / "file.txt").c_str());
  EXPECT_EQ(sysFilebCheckDirectory(buffer, sizeof buffer, 0), 0);
  // The buffer still names file.txt, which is no folder. With the last argument 1 the call counts
  // as a success and puts the program folder in the buffer instead; with 0, just above, the same
  // path gave 0.
  EXPECT_EQ(sysFilebCheckDirectory(buffer, sizeof buffer, 1), 1);
  char program[261];
  ASSERT_TRUE(sysKrnlGetModulePathName(program, sizeof program));
  EXPECT_STREQ(buffer, program);
  std::snprintf(buffer, sizeof buffer, "%s", engine(dir / "missing").c_str());
  EXPECT_EQ(sysFilebCheckDirectory(buffer, sizeof buffer, 0), 0);
  EXPECT_STREQ(buffer, engine(dir / "missing").c_str());  // no fallback: untouched
}

}  // namespace
