// The program vantrel as its callers start it: a newer source goes through
// the real dconv and comes out as the work file; the export's work file is
// copied unchanged; DWG sources and destinations leave nothing; two runs at
// once share no files; a wrong command line converts nothing; the private
// folders of killed runs are removed by the next run, those of live ones kept.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "RkDxfEngine.h"
#include "RkPlatform.h"
#include "RkRunFiles.h"
#include "dxf_test_groups.h"
#include "rk_test_support.h"

namespace fs = std::filesystem;
using namespace rktest::dxf;

namespace {

bool startVantrel(const std::vector<std::string>& args, RkProcess& child) {
  std::string program = std::string(RK_BIN_DIR) + "/vantrel";
  std::vector<const char*> argv = {program.c_str()};
  for (const std::string& a : args) argv.push_back(a.c_str());
  argv.push_back(nullptr);
  return rkProcessStart(argv.data(), &child) == 1;
}

int runVantrel(const std::vector<std::string>& args) {
  RkProcess child;
  if (!startVantrel(args, child)) return -1;
  int code = -1;
  return rkProcessWait(&child, -1, &code) == 1 ? code : -1;
}

fs::path tempFolder() {
  char folder[MAX_PATH];
  EXPECT_TRUE(rkGetTempFolder(folder, sizeof folder));
  return folder;
}

// The run folder of this process: the temporary folder of the programs it starts.
fs::path runFolder() {
  char folder[MAX_PATH];
  EXPECT_TRUE(rkGetRunFolder(folder, sizeof folder));
  return folder;
}

std::vector<std::string> runFoldersLeft() {
  std::vector<std::string> left;
  for (const fs::path& folder : {tempFolder(), runFolder()})
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().rfind("vantrel-", 0) == 0) left.push_back(e.path().string());
  return left;
}

// A run folder in `parent` made by a process that then ended without its
// clean-up, as a killed runner does.
fs::path folderOfAKilledRun(const fs::path& parent) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    char made[MAX_PATH] = "";
    if (rkCreateRunFolder(parent.c_str(), made, sizeof made)) {
      writeFile(fs::path(made) / "TEMP.DXF", "work");
      ssize_t ignored = write(pipeFds[1], made, std::strlen(made));
      (void)ignored;
    }
    _exit(0);
  }
  close(pipeFds[1]);
  char made[MAX_PATH] = "";
  ssize_t n = read(pipeFds[0], made, sizeof made - 1);
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return n > 0 ? fs::path(std::string(made, static_cast<size_t>(n))) : fs::path();
}

// The work file of a source of a version above AC1015, made in process.
std::string expectedWork(const fs::path& source) {
  std::string down, work, error;
  EXPECT_TRUE(rk::dxf::downConvert(readFile(source), down, error)) << error;
  EXPECT_TRUE(rk::dxf::convertToWork(down, work, error)) << error;
  return work;
}

const fs::path kAc1018 = "acadsharp/sample_AC1018_ascii.dxf";
const fs::path kAc1032 = "acadsharp/sample_AC1032_ascii.dxf";

}  // namespace

TEST(VantrelProgram, ConvertsANewerSourceThroughDconv) {
  RK_SKIP_WITHOUT_CORPUS();
  fs::path dir = rktest::makeTempDir("vantrel_newer");
  fs::path source = rktest::corpusDir() / kAc1018, dest = dir / "WORK.DXF";
  ASSERT_EQ(runVantrel({source.string(), dest.string(), "0", "0", "1"}), 0);
  std::string work = readFile(dest);
  EXPECT_EQ(rk::dxf::checkWorkFile(work), "");
  EXPECT_EQ(work, expectedWork(source));
  EXPECT_EQ(section(parseAscii(work), "HEADER").at(1).value, "AC1015");
  EXPECT_TRUE(runFoldersLeft().empty());
}

TEST(VantrelProgram, CopiesTheExportsWorkFileUnchanged) {
  fs::path dir = rktest::makeTempDir("vantrel_export");
  fs::path work = dir / "WORK.TMP", dest = dir / "out.dxf";
  std::string bytes = asciiText(parseAscii(lines({"0", "SECTION", "2", "HEADER", "9", "$ACADVER", "1", "AC1009", "0",
                                                  "ENDSEC", "0", "SECTION", "2", "ENTITIES", "0", "LINE", "8", "0",
                                                  "10", "0.0000000000", "0", "ENDSEC", "0", "EOF"})));
  bytes += std::string(2000, ' ');  // whatever the export wrote, the copy keeps
  writeFile(work, bytes);
  ASSERT_EQ(runVantrel({work.string(), dest.string(), "0", "0", "-1"}), 0);
  EXPECT_EQ(readFile(dest), bytes);
  EXPECT_TRUE(runFoldersLeft().empty());
}

TEST(VantrelProgram, LeavesNothingForDwg) {
  fs::path dir = rktest::makeTempDir("vantrel_dwg");
  fs::path dwg = dir / "drawing.dwg", dxf = dir / "drawing.dxf";
  writeFile(dwg, std::string("AC1018", 6) + std::string(4000, '\0'));
  writeFile(dxf, lines({"0", "SECTION", "2", "ENTITIES", "0", "LINE", "10", "1", "0", "ENDSEC", "0", "EOF"}));
  struct Case {
    const char* why;
    fs::path source;
    fs::path dest;
    const char* mode;
  };
  const Case cases[] = {
      {"DWG source", dwg, dir / "WORK.DXF", "1"},
      {"DWG destination of the export", dxf, dir / "out.dwg", "-1"},
      {"DWG destination", dxf, dir / "OUT.DWG", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_EQ(runVantrel({c.source.string(), c.dest.string(), "0", "0", c.mode}), 0);
    EXPECT_FALSE(fs::exists(c.dest));
  }
  EXPECT_TRUE(runFoldersLeft().empty());
}

TEST(VantrelProgram, TwoRunsAtOnceShareNoFiles) {
  RK_SKIP_WITHOUT_CORPUS();
  fs::path dir = rktest::makeTempDir("vantrel_twice");
  fs::path sources[2] = {rktest::corpusDir() / kAc1018, rktest::corpusDir() / kAc1032};
  fs::path dests[2] = {dir / "a.dxf", dir / "b.dxf"};
  RkProcess children[2];
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(startVantrel({sources[i].string(), dests[i].string(), "0", "0", "1"}, children[i]));
  for (RkProcess& child : children) {
    int code = -1;
    EXPECT_EQ(rkProcessWait(&child, -1, &code), 1);
  }
  for (int i = 0; i < 2; ++i) EXPECT_EQ(readFile(dests[i]), expectedWork(sources[i])) << sources[i];
  EXPECT_TRUE(runFoldersLeft().empty());
}

TEST(VantrelProgram, ConvertsNothingWithAWrongCommandLine) {
  RK_SKIP_WITHOUT_CORPUS();
  fs::path dir = rktest::makeTempDir("vantrel_args");
  fs::path source = rktest::corpusDir() / "ezdxf/integration_tests/data/small_r14.dxf", dest = dir / "WORK.DXF";
  ASSERT_EQ(runVantrel({source.string(), dest.string(), "0", "0"}), 0);
  ASSERT_EQ(runVantrel({source.string(), dest.string(), "0", "0", "1", "1"}), 0);
  EXPECT_FALSE(fs::exists(dest));
  ASSERT_EQ(runVantrel({source.string(), dest.string(), "0", "0", "1"}), 0);
  EXPECT_TRUE(fs::exists(dest));
}

TEST(VantrelProgram, RemovesTheFoldersOfRunsThatWereKilledOnly) {
  RK_SKIP_WITHOUT_CORPUS();
  fs::path dir = rktest::makeTempDir("vantrel_stale");
  pid_t child = fork();
  if (child == 0) _exit(0);
  int status = 0;
  waitpid(child, &status, 0);
  // The runner's temporary folder is the run folder of the process that starts it.
  fs::path parent = runFolder();
  fs::path killed = folderOfAKilledRun(parent);
  ASSERT_FALSE(killed.empty());
  char made[MAX_PATH] = "";
  ASSERT_TRUE(rkCreateRunFolder(parent.c_str(), made, sizeof made));
  fs::path live = made;
  fs::path lookalike = parent / ("vantrel-" + std::to_string(child) + "-aB3dE9");  // no marker: a user's
  fs::create_directories(lookalike);
  writeFile(lookalike / "dxfcv.chg", "settings");
  writeFile(live / "dxfcv.chg", "settings");
  fs::path source = rktest::corpusDir() / "ezdxf/integration_tests/data/small_r14.dxf", dest = dir / "out.dxf";
  ASSERT_EQ(runVantrel({source.string(), dest.string(), "0", "0", "1"}), 0);
  EXPECT_TRUE(fs::exists(dest));
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(live / "dxfcv.chg"));
  EXPECT_TRUE(fs::exists(lookalike / "dxfcv.chg"));
  rkRemoveRunFolder(live.c_str());
  fs::remove_all(lookalike);
}
