// Main of every test program: runs the tests in a private settings,
// configuration and temporary folder (removed at the end), with the program
// folder set to the build's program folder and the message-box sink quiet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "RkPlatform.h"
#include "rk_test_support.h"

namespace {
std::filesystem::path g_root;
}

namespace rktest {

const std::filesystem::path& privateRoot() { return g_root; }

std::filesystem::path makeTempDir(const std::string& name) {
  std::filesystem::path dir = g_root / "t" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::filesystem::path corpusDir() {
  if (const char* env = std::getenv("RK_CORPUS_DIR")) return env;
  // A worktree lies one folder deeper than the main tree.
  std::filesystem::path beside = std::filesystem::path(RK_SOURCE_DIR) / ".." / "shared" / "corpus";
  std::filesystem::path above = std::filesystem::path(RK_SOURCE_DIR) / ".." / ".." / "shared" / "corpus";
  return std::filesystem::exists(beside) || !std::filesystem::exists(above) ? beside : above;
}

}  // namespace rktest

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::string pattern = (std::filesystem::temp_directory_path() / "rktest-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return 2;
  g_root = pattern;
  for (const char* sub : {"settings", "conf", "tmp"}) std::filesystem::create_directories(g_root / sub);
  setenv("RAKFEL_SETTINGS_HOME", (g_root / "settings").c_str(), 1);
  setenv("RAKFEL_CONF_DIR", (g_root / "conf").c_str(), 1);
  setenv("TMPDIR", (g_root / "tmp").c_str(), 1);
  rkSetProgramFolder(RK_BIN_DIR);
  rkSinkSetEcho(0);
  int result = RUN_ALL_TESTS();
  std::error_code ec;
  if (!std::getenv("RK_KEEP_TEST_DIR")) std::filesystem::remove_all(g_root, ec);
  return result;
}
