// Child processes: exit codes, the argument vector without a shell, what the
// child inherits (standard input from /dev/null, descriptors 0-2 only), a
// child that outlives its deadline killed together with what it started.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "RkPlatform.h"
#include "rk_test_support.h"

namespace fs = std::filesystem;

namespace {

// Runs /bin/sh -c script with extra arguments; the exit code, or -1.
int runShell(const std::string& script, std::initializer_list<const char*> args = {}) {
  std::vector<const char*> argv = {"/bin/sh", "-c", script.c_str(), "sh"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(nullptr);
  RkProcess child;
  if (!rkProcessStart(argv.data(), &child)) return -1;
  int code = -1;
  if (rkProcessWait(&child, -1, &code) != 1) return -1;
  EXPECT_EQ(child.pid, 0);
  return code;
}

// Whether a process has ended (gone, or a zombie nobody reaped yet).
bool ended(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

}  // namespace

TEST(Process, ReportsExitCodes) {
  struct Case {
    const char* why;
    const char* script;
    int code;
  };
  const Case cases[] = {
      {"success", "exit 0", 0},
      {"failure code", "exit 3", 3},
      {"killed by a signal", "kill -TERM $$", 128 + SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(runShell(c.script), c.code);
  }
}

TEST(Process, PassesArgumentsWithoutAShell) {
  EXPECT_EQ(runShell("test \"$1\" = 'a b' && test \"$2\" = '*' && test \"$3\" = '$HOME'", {"a b", "*", "$HOME"}), 0);
  // Engine texts are code page 932; the child gets them in UTF-8.
  EXPECT_EQ(runShell(rkSjis("test \"$1\" = '表'"), {rkSjis("表")}), 0);
}

TEST(Process, ChildInheritsOnlyTheStandardDescriptors) {
  int fd = open("/dev/null", O_RDONLY);  // no close-on-exec: only the spawn may keep it out
  ASSERT_GE(fd, 3);
  std::string fdText = std::to_string(fd);
  EXPECT_EQ(runShell("test ! -e /proc/self/fd/$1", {fdText.c_str()}), 0);
  close(fd);
  EXPECT_EQ(runShell("test -z \"$(cat)\""), 0);  // standard input is /dev/null
}

TEST(Process, WaitsAgainstADeadlineAndKills) {
  fs::path pidFile = rktest::makeTempDir("process_kill") / "grandchild";
  std::string script = "sleep 30 & echo $! > '" + pidFile.string() + "'; wait";
  const char* argv[] = {"/bin/sh", "-c", script.c_str(), nullptr};
  RkProcess child;
  ASSERT_EQ(rkProcessStart(argv, &child), 1);
  int code = -7;
  rkClockSetVirtual(0);  // the deadline runs in real time whatever the test clock does
  EXPECT_EQ(rkProcessWait(&child, 100, &code), 0);
  rkClockUseReal();
  EXPECT_EQ(code, -7);
  EXPECT_NE(child.pid, 0);
  int grandchild = 0;
  for (int i = 0; i < 500 && grandchild == 0; ++i) {
    std::ifstream(pidFile) >> grandchild;
    if (grandchild == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GT(grandchild, 0);
  EXPECT_EQ(rkProcessKill(&child), 1);
  EXPECT_EQ(child.pid, 0);
  EXPECT_EQ(rkProcessWait(&child, 0, &code), -1);
  EXPECT_EQ(rkProcessKill(&child), 0);
  bool gone = false;
  for (int i = 0; i < 500 && !gone; ++i) {
    gone = ended(grandchild);
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone);  // what the child started went with it
}

TEST(Process, RefusesWhatCannotStart) {
  RkProcess child{123};
  const char* missing[] = {"/no/such/program", nullptr};
  EXPECT_EQ(rkProcessStart(missing, &child), 0);
  EXPECT_EQ(child.pid, 0);
  const char* empty[] = {nullptr};
  EXPECT_EQ(rkProcessStart(empty, &child), 0);
  EXPECT_EQ(rkProcessStart(nullptr, &child), 0);
  const char* ok[] = {"/bin/true", nullptr};
  EXPECT_EQ(rkProcessStart(ok, nullptr), 0);
  EXPECT_EQ(rkProcessWait(nullptr, 0, nullptr), -1);
}

TEST(Process, BareNameIsLookedUpAlongPath) {
  const char* argv[] = {"sh", "-c", "exit 5", nullptr};
  RkProcess child;
  ASSERT_EQ(rkProcessStart(argv, &child), 1);
  int code = -1;
  EXPECT_EQ(rkProcessWait(&child, 60000, &code), 1);
  EXPECT_EQ(code, 5);
}
