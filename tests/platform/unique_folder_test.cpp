// Private folders: each call makes a new empty folder of its own; a name
// with a separator, a missing parent or a short buffer make none.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RkPlatform.h"
#include "rk_test_support.h"

namespace fs = std::filesystem;

TEST(UniqueFolder, EachCallMakesANewEmptyFolder) {
  fs::path parent = rktest::makeTempDir("unique");
  char a[512], b[512];
  ASSERT_EQ(rkCreateUniqueFolder(parent.c_str(), "run-", a, sizeof a), 1);
  ASSERT_EQ(rkCreateUniqueFolder((parent.string() + "/").c_str(), "run-", b, sizeof b), 1);
  EXPECT_NE(std::string(a), std::string(b));
  for (const char* made : {a, b}) {
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_TRUE(fs::is_empty(made));
    EXPECT_EQ(fs::path(made).parent_path(), parent);
    EXPECT_EQ(fs::path(made).filename().string().rfind("run-", 0), 0u);
  }
}

TEST(UniqueFolder, MakesNothingWhenItCannot) {
  fs::path parent = rktest::makeTempDir("unique_refused");
  char out[512];
  EXPECT_EQ(rkCreateUniqueFolder(parent.c_str(), "a/b", out, sizeof out), 0);
  EXPECT_EQ(rkCreateUniqueFolder((parent / "missing").c_str(), "run-", out, sizeof out), 0);
  EXPECT_EQ(rkCreateUniqueFolder(parent.c_str(), "run-", out, 8), 0);
  EXPECT_TRUE(fs::is_empty(parent));
}
