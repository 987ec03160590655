// The process's own values the launcher sets: the open-file limit raised
// and never lowered, the environment its children inherit, the instance
// mark in the configuration folder, and registered clipboard formats.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "RkPlatform.h"

namespace {

// Checks state that belongs to the whole process and so outlives a single test: limits,
// environment, locks and format ids. The tests therefore put the limit back, remove the variable
// and release the locks at their end. Results are compared with what getrlimit, getenv and flock
// say, so a wrapper that merely remembered its own answers would fail.
TEST(ProcessValues, TheOpenFileLimitIsRaisedNeverLowered) {
  struct rlimit was;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &was), 0);
  // The soft limits of 64 and 84 used below must fit under the hard limit.
  if (was.rlim_max != RLIM_INFINITY && was.rlim_max < 128) GTEST_SKIP() << "a hard limit below 128";
  struct rlimit lower = was;
  // Only the soft limit goes down; an unprivileged process could not raise a lowered hard limit
  // again.
  lower.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lower), 0);
  EXPECT_EQ(SetHandleCount(84), 84u);
  EXPECT_EQ(SetHandleCount(70), 84u) << "a smaller count keeps the limit";
  struct rlimit now;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &now), 0);
  EXPECT_EQ(now.rlim_cur, 84u);
  // The upper bound keeps the addition of 100 from wrapping around in a 32-bit UINT.
  if (was.rlim_max != RLIM_INFINITY && was.rlim_max < 0xFFFF0000u) {
    EXPECT_EQ(SetHandleCount(UINT(was.rlim_max) + 100), UINT(was.rlim_max)) << "never above the hard limit";
  }
  setrlimit(RLIMIT_NOFILE, &was);
}

TEST(ProcessValues, EnvironmentValuesAreSetReadAndRemoved) {
  // The character takes two bytes in code page 932 and three in UTF-8. Lengths count the code page
  // form: 7 bytes when copied, 8 with the closing zero when the buffer is too small.
  const std::string value = std::string("/tmp/") + rkSjis("表");
  ASSERT_TRUE(SetEnvironmentVariableA("RK_TEST_VALUE", value.c_str()));
  EXPECT_STREQ(std::getenv("RK_TEST_VALUE"), "/tmp/表") << "children read UTF-8";
  char buffer[64];
  EXPECT_EQ(GetEnvironmentVariableA("RK_TEST_VALUE", buffer, sizeof buffer), value.size());
  EXPECT_EQ(buffer, value);
  EXPECT_EQ(GetEnvironmentVariableA("RK_TEST_VALUE", buffer, 3), value.size() + 1) << "the size needed";
  EXPECT_EQ(GetEnvironmentVariableA("RK_TEST_VALUE", nullptr, 0), value.size() + 1);
  ASSERT_TRUE(SetEnvironmentVariableA("RK_TEST_VALUE", ""));
  EXPECT_EQ(GetEnvironmentVariableA("RK_TEST_VALUE", buffer, sizeof buffer), 0u) << "set and empty";
  EXPECT_STREQ(buffer, "");
  ASSERT_TRUE(SetEnvironmentVariableA("RK_TEST_VALUE", nullptr));
  EXPECT_EQ(std::getenv("RK_TEST_VALUE"), nullptr);
  // An equals sign ends the name in an environment entry, so it cannot be part of one.
  EXPECT_FALSE(SetEnvironmentVariableA("A=B", "x"));
  EXPECT_FALSE(SetEnvironmentVariableA("", "x"));
}

// The result is 1 when this process holds the mark, 0 when another holder has it and -1 for a name
// that is not accepted.
TEST(ProcessValues, AnInstanceMarkIsHeldByOneHolderAtATime) {
  char folder[4096];
  ASSERT_TRUE(rkGetConfFolder(folder, sizeof folder));
  EXPECT_EQ(rkInstanceLockAcquire("RkTestMark"), 1);
  EXPECT_EQ(rkInstanceLockAcquire("RkTestMark"), 1) << "held already";
  EXPECT_EQ(rkInstanceLockAcquire("RkOtherMark"), 1) << "another name of this process";
  rkInstanceLockRelease("RkOtherMark");
  // A flock belongs to the open file description, so this second opening of the folder counts as a
  // stranger even within one process. Its refusal also shows that releasing one name keeps the
  // lock while the other is held.
  int other = open(folder, O_RDONLY | O_DIRECTORY);
  ASSERT_GE(other, 0);
  EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0) << "another holder is refused";
  rkInstanceLockRelease("RkTestMark");
  EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(rkInstanceLockAcquire("RkTestMark"), 0) << "while another holds it";
  // Closing the descriptor gives up its flock, which lets the next acquire succeed.
  close(other);
  EXPECT_EQ(rkInstanceLockAcquire("RkTestMark"), 1);
  rkInstanceLockRelease("RkTestMark");
  EXPECT_FALSE(std::filesystem::exists(std::string(folder) + "/RkTestMark.lock")) << "no file is made";
  EXPECT_EQ(rkInstanceLockAcquire("a/b"), -1);
  EXPECT_EQ(rkInstanceLockAcquire(""), -1);
}

TEST(ProcessValues, AClipboardFormatKeepsItsIdForItsName) {
  UINT native = RegisterClipboardFormatA("RkTestNative");
  // Registered formats have ids from 0xC000 upward; 0 reports a refused name.
  EXPECT_GE(native, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormatA("rktestnative"), native) << "names match without regard to case";
  EXPECT_NE(RegisterClipboardFormatA("RkTestOwnerLink"), native);
  EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
  EXPECT_EQ(RegisterClipboardFormatA(nullptr), 0u);
}

}  // namespace
