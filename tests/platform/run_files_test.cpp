// Files named after the process that made them: a new one never opens an
// existing name, the leftovers of a process that is gone are removed while
// those of live processes and every other name stay, two paths of one file
// compare equal, and lines appended by several processes never mix.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "RkRunFiles.h"
#include "rk_test_support.h"

namespace fs = std::filesystem;

namespace {

void writeText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The id of a process that has ended and was reaped.
int deadPid() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  return static_cast<int>(child);
}

}  // namespace

TEST(RunFiles, StaleFilesOfProcessesGoneAreRemovedAndNothingElse) {
  fs::path dir = rktest::makeTempDir("run_files_stale");
  std::string dead = std::to_string(deadPid());
  std::string live = std::to_string(getppid());
  std::string own = std::to_string(getpid());
  struct Row {
    std::string name;
    bool folder;
    bool removed;
  } rows[] = {
      {"RKCNV" + dead + ".PIW", false, true},
      {"rkcnv" + dead + ".piw", false, true},  // the engine's paths find names in any case
      {"RKCNV" + dead + "-7.PIW", false, true},
      {"RKCNV" + live + ".PIW", false, false},
      {"RKCNV" + own + ".PIW", false, false},
      {"RKCNV.PIW", false, false},
      {"RKCNV0" + dead + ".PIW", false, false},
      {"RKCNV" + dead + "x.PIW", false, false},
      {"RKCNV" + dead + "-.PIW", false, false},
      {"RKCNV" + dead + ".PIW.bak", false, false},
      {"WORK.PIW", false, false},
      {"vantrel-" + dead + "-aB3dE9", true, false},  // another prefix than the one swept
  };
  for (const Row& row : rows) {
    if (row.folder) {
      fs::create_directories(dir / row.name);
      writeText(dir / row.name / "dxfcv.chg", "x");
    } else {
      writeText(dir / row.name, "user data");
    }
  }
  EXPECT_EQ(rkRemoveStaleRunFiles(dir.c_str(), "RKCNV", ".PIW"), 3);
  for (const Row& row : rows) EXPECT_EQ(fs::exists(dir / row.name), !row.removed) << row.name;
  EXPECT_EQ(readText(dir / ("RKCNV" + live + ".PIW")), "user data");
}

TEST(RunFiles, StaleFoldersGoWithTheirFiles) {
  fs::path dir = rktest::makeTempDir("run_files_folders");
  std::string dead = std::to_string(deadPid());
  fs::path stale = dir / ("vantrel-" + dead + "-aB3dE9"), kept = dir / ("vantrel-" + std::to_string(getppid()) + "-x1");
  for (const fs::path& f : {stale, kept}) {
    fs::create_directories(f);
    writeText(f / "dxfcv.chg", "settings");
    writeText(f / "TEMP$$$.DXF", "work");
  }
  EXPECT_EQ(rkRemoveStaleRunFiles(dir.c_str(), "vantrel-", ""), 1);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(kept / "dxfcv.chg"));
  EXPECT_EQ(rkProcessIsRunning(std::stoi(dead)), 0);
  EXPECT_EQ(rkProcessIsRunning(getpid()), 1);
  EXPECT_EQ(rkProcessIsRunning(0), 0);
}

TEST(RunFiles, ANewRunFileNeverOpensAnExistingName) {
  fs::path dir = rktest::makeTempDir("run_files_new");
  std::string first = "RKSAV" + std::to_string(getpid()) + "-0.TMP";
  writeText(dir / first, "a user's file");
  std::set<std::string> names;
  for (int i = 0; i < 3; ++i) {
    char made[512];
    ASSERT_EQ(rkCreateRunFile(dir.c_str(), "RKSAV", ".TMP", made, sizeof made), 1);
    EXPECT_TRUE(fs::exists(made));
    EXPECT_EQ(fs::file_size(made), 0u);
    EXPECT_EQ(fs::canonical(fs::path(made).parent_path()), fs::canonical(dir));
    names.insert(fs::path(made).filename().string());
  }
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(names.count(first), 0u);
  EXPECT_EQ(readText(dir / first), "a user's file");
  char made[512];
  EXPECT_EQ(rkCreateRunFile((dir / "missing").c_str(), "RKSAV", ".TMP", made, sizeof made), 0);
  EXPECT_EQ(rkCreateRunFile(dir.c_str(), "RKSAV", ".TMP", made, 8), 0);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4) << "a refused call leaves nothing";
}

TEST(RunFiles, PathsOfOneFileCompareEqual) {
  fs::path dir = rktest::makeTempDir("run_files_same");
  fs::create_directories(dir / "sub");
  writeText(dir / "work.dxf", "x");
  std::string d = dir.string();
  struct Row {
    std::string a, b;
    int same;
  } rows[] = {
      {d + "/work.dxf", d + "/WORK.DXF", 1},        // the engine's path finds the file in any case
      {d + "/sub/../work.dxf", d + "/work.dxf", 1},
      {d + "\\work.dxf", d + "/work.dxf", 1},
      {d + "/NEW.DXF", d + "/sub/../new.dxf", 1},   // neither exists: same folder, same name
      {d + "/new.dxf", d + "/sub/new.dxf", 0},
      {d + "/work.dxf", d + "/work.dx", 0},
      {d + "/work.dxf", "", 0},
  };
  for (const Row& row : rows) EXPECT_EQ(rkSamePath(row.a.c_str(), row.b.c_str()), row.same) << row.a << " / " << row.b;
}

TEST(RunFiles, LinesAppendedByManyProcessesStayWhole) {
  fs::path dir = rktest::makeTempDir("run_files_append");
  std::string log = (dir / "convert.log").string();
  constexpr int kProcesses = 8, kLines = 200;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t child = fork();
    if (child == 0) {
      std::string line = "source" + std::to_string(p) + ".dxf : " + std::string(100, static_cast<char>('a' + p)) + "\n";
      for (int i = 0; i < kLines; ++i)
        if (!rkAppendToFile(log.c_str(), line.data(), line.size())) _exit(1);
      _exit(0);
    }
    children.push_back(child);
  }
  for (pid_t c : children) {
    int status = 0;
    waitpid(c, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::istringstream in(readText(log));
  int count = 0;
  for (std::string line; std::getline(in, line); ++count) {
    ASSERT_EQ(line.size(), 114u) << line;
    char c = line.back();
    EXPECT_EQ(line, "source" + std::to_string(c - 'a') + ".dxf : " + std::string(100, c));
  }
  EXPECT_EQ(count, kProcesses * kLines);
  EXPECT_EQ(rkAppendToFile(dir.c_str(), "x", 1), 0) << "a folder is no log";
}
